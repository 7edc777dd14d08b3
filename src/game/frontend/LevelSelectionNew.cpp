/*
 * Shows the level buttons on pages that slide sideways and starts a chosen level. Enabling it
 * switches the buttons' child objects by the stored progress and slides LevelsParent to the page
 * of the highest open level. lvlIndex is the shared x offset, 0 on the first page and more
 * negative on later ones; the opening and both arrow clicks set it and then call movePage.
 * SelectLevel checks the progress, records the level and loads the game scene, normally after a
 * two-second wait.
 */
#include "game/frontend/LevelSelectionNew.h"

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace {
constexpr const char* kGameScene = "Game_Theme_1";

// A null button or one with too few children is skipped; child 2, for example, needs at least
// three children.
void showChild(rw::GameObject* button, size_t child, bool on) {
    if (button && button->children().size() > child) button->children()[child]->setActive(on);
}
}  // namespace

int LevelSelectionNew::openLevels() const {
    return Progress::unlockedLevel(engine());
}

void LevelSelectionNew::onEnable() {
    // Done whatever the progress is, so the first button loses its child 1 even when no level is
    // open.
    if (!levels.empty()) showChild(levels[0], 1, false);
    UpdateMoneyText();
    logInfo("latest level unlock :" + std::to_string(openLevels()));
    LevelImagesUnlock();
}

void LevelSelectionNew::UpdateMoneyText() {
    if (playerMoney) playerMoney->setText(std::to_string(Progress::coins(engine())));
}

// Each page holds three levels and is 1280 wide: levels 1 to 3 sit at 0, 4 to 6 at -1280, and 13
// upwards at -5120. Progress 8 gives -2560.
int LevelSelectionNew::pageFor(int open) {
    if (open >= 13) return -5120;
    if (open >= 10) return -3840;
    if (open >= 7) return -2560;
    if (open >= 4) return -1280;
    return 0;
}

void LevelSelectionNew::CheckLevelImages() {
    const int open = openLevels();
    // Bounded by the list as well, because the progress can be higher than the number of buttons.
    for (int i = 0; i < open && i < static_cast<int>(levels.size()); ++i) showChild(levels[i], 1, false);
}

void LevelSelectionNew::LevelImagesUnlock() {
    const int open = openLevels();
    // Cleared on every button first, so that only the open levels end up with child 2 on.
    for (rw::GameObject* button : levels) showChild(button, 2, false);
    for (int i = 0; i < open && i < static_cast<int>(levels.size()); ++i) {
        showChild(levels[i], 1, false);
        showChild(levels[i], 2, true);
    }
    const int page = pageFor(open);
    if (page == 0) return;
    lvlIndex = page;
    movePage();
    if (page != -1280) logInfo("_______________");
}

// Slides to the absolute offset in lvlIndex, so callers have to update that before calling.
void LevelSelectionNew::movePage() {
    rw::Tween::moveTo(LevelsParent, {.x = static_cast<float>(lvlIndex), .y = 0},
                      {.time = 0.2f, .space = rw::Space::Self});
}

void LevelSelectionNew::NextClick() {
    // The + 1 makes the test refuse kLastPage itself, so the last page cannot be passed.
    if (lvlIndex < kLastPage + 1) return;
    if (SoundManager* sound = SoundManager::staticscript) sound->NextLevelSetClick();
    lvlIndex -= kPageWidth;
    movePage();
}

void LevelSelectionNew::PreviousClick() {
    // Offset 0 is the first page, with nothing before it.
    if (lvlIndex >= 0) return;
    if (SoundManager* sound = SoundManager::staticscript) sound->NextLevelSetClick();
    lvlIndex += kPageWidth;
    movePage();
}

void LevelSelectionNew::SelectLevel(int CurrentLevel) {
    // A level above the progress is ignored before any shared state changes.
    if (openLevels() < CurrentLevel) return;
    StaticVariables::sv_iInitialLevel = CurrentLevel;
    StaticVariables::sv_ilevelSelected = CurrentLevel;
    if (loading) loading->setActive(true);
    // Numbers of 0 or less pass the progress check and load at once, without the wait or the
    // advert.
    if (CurrentLevel <= 0) {
        engine().scenes().loadScene(kGameScene);
        return;
    }
    // The wait is started before the interstitial is requested, so the scene change does not
    // depend on an advert manager being present.
    StartSequence("gotoingame", gotoingame());
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

rw::TimedSequence LevelSelectionNew::gotoingame() {
    co_await rw::Wait(2.0f);
    engine().scenes().loadScene(kGameScene);
}

RW_COMPONENT(LevelSelectionNew) {
    r.field("playerMoney", &LevelSelectionNew::playerMoney)
        .field("LevelsParent", &LevelSelectionNew::LevelsParent)
        .field("lvlIndex", &LevelSelectionNew::lvlIndex)
        .field("levels", &LevelSelectionNew::levels)
        .field("loading", &LevelSelectionNew::loading)
        .op("UpdateMoneyText", &LevelSelectionNew::UpdateMoneyText)
        .op("NextClick", &LevelSelectionNew::NextClick)
        .op("PreviousClick", &LevelSelectionNew::PreviousClick)
        .op("SelectLevel", &LevelSelectionNew::SelectLevel);
}
