/*
 * Turns the selected level number into one of the scene's level objects, switches that object on
 * when the manager is enabled, and hands it to GameManager at start. Both steps go through
 * selectedLevelObject, which writes 1 over a bad selection, so later readers of StaticVariables
 * see the corrected number. includeToBuildAhead reaches the same object but leaves the selection
 * as it is.
 */
#include "game/levelplay/LevelManager.h"

#include "game/levelplay/GameManager.h"
#include "game/state/StaticVariables.h"
#include "platform/core/GameObject.h"

LevelManager* LevelManager::staticscript = nullptr;

void LevelManager::onEnable() {
    if (!staticscript) staticscript = this;
    ActivateLevel();
}

void LevelManager::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void LevelManager::onStart() {
    SendLevelData();
}

// Levels count from 1 and the array from 0: with 5 entries, 1 to 5 pass if their slot is filled,
// while 0 and 6 fail.
bool LevelManager::isLevel(int level) const {
    int count = static_cast<int>(mg_levelDataArray.size());
    return level >= 1 && level <= count && mg_levelDataArray[static_cast<size_t>(level - 1)];
}

rw::GameObject* LevelManager::includeToBuildAhead() {
    // The level ActivateLevel will switch on, without its complaint about a bad selection.
    int level = isLevel(StaticVariables::sv_ilevelSelected) ? StaticVariables::sv_ilevelSelected : 1;
    return isLevel(level) ? mg_levelDataArray[static_cast<size_t>(level - 1)] : nullptr;
}

rw::GameObject* LevelManager::selectedLevelObject() {
    int level = StaticVariables::sv_ilevelSelected;
    int count = static_cast<int>(mg_levelDataArray.size());
    if (!isLevel(level)) {
        // A level started without a valid selection (a direct start, stale data) plays level 1.
        logError("sv_ilevelSelected " + std::to_string(level) + " is not a level of this scene (1–" +
                 std::to_string(count) + "); playing level 1");
        StaticVariables::sv_ilevelSelected = 1;
        level = 1;
    }
    // Null when the array is empty or the slot for level 1 is, so callers test the result.
    return count > 0 ? mg_levelDataArray[static_cast<size_t>(level - 1)] : nullptr;
}

void LevelManager::ActivateLevel() {
    if (rw::GameObject* level = selectedLevelObject()) level->setActive(true);
}

void LevelManager::SendLevelData() {
    rw::GameObject* level = selectedLevelObject();
    if (level && GameManager::staticscript) GameManager::staticscript->SetLevelData(level);
}

RW_COMPONENT(LevelManager) {
    r.field("mg_levelDataArray", &LevelManager::mg_levelDataArray)
        .field("mi_levelSelected", &LevelManager::mi_levelSelected)
        .field("mb_istestLevel", &LevelManager::mb_istestLevel)
        .op("ActivateLevel", &LevelManager::ActivateLevel)
        .op("SendLevelData", &LevelManager::SendLevelData);
}
