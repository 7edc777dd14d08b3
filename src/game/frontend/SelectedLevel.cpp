/*
 * Ties a level tile to the stored progress: at start it takes its level from the object's name,
 * pops in, and sets its video button, collider and lock icon. Press, drag and release cooperate
 * through isDraged, and a tap on an open level records it in StaticVariables and hands over to
 * LevelSelectionManager. UnLockThisLevel raises the progress and runs the same set-up again.
 */
#include "game/frontend/SelectedLevel.h"

#include <charconv>

#include "game/frontend/LevelSelectionManager.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"

int SelectedLevel::levelFromName(const std::string& name) {
    const size_t first = name.find('_');
    if (first == std::string::npos) return 0;
    const size_t end = name.find('_', first + 1);
    const char* b = name.data() + first + 1;
    const char* e = end == std::string::npos ? name.data() + name.size() : name.data() + end;
    int value = 0;
    auto [ptr, ec] = std::from_chars(b, e, value);
    // The digits must fill the whole stretch: "Tile_7" and "Tile_7_b" give 7, while "Tile_7a",
    // "Tile_" and a number too big for int give 0.
    return ec == std::errc() && ptr == e ? value : 0;
}

void SelectedLevel::onStart() {
    ValidationOfUnlock();
}

void SelectedLevel::ValidationOfUnlock() {
    CurrentLevel = levelFromName(gameObject().name());
    if (CurrentLevel == 0)
        logError(fmt::format("tile \"{}\": no level number in its name", gameObject().name()));
    rw::Tween::scaleFrom(&gameObject(), {.x = 0, .y = 0},
                         {.time = 0.5f, .delay = 0.2f, .ease = rw::Ease::OutBack, .space = rw::Space::Self});
    rw::SettingsStore& s = Progress::store(engine());
    Temporary = s.GetString(StaticVariables::sv_LevelSelectionArray);
    rw::Collider* collider = getComponent<rw::Collider>();
    // Level 7 reads flag 6. A tile with no number gives -1 and fails the range check, as does a
    // level past the end of the string.
    const int at = CurrentLevel - 1;
    if (at >= 0 && at < static_cast<int>(Temporary.size()) && Temporary[at] == '1') {
        if (VideoButton) VideoButton->setActive(false);
        if (collider) collider->setEnabled(true);
        // Raises the stored level but never lowers it: with 5 stored, flagged tile 7 writes 7 and
        // flagged tile 3 leaves 5.
        if (CurrentLevel >= s.GetInt(StaticVariables::sv_iprefLevels))
            s.SetInt(StaticVariables::sv_iprefLevels, CurrentLevel);
    } else if (collider) {
        // Tiles without the flag take presses too; onPointerUp decides by the unlocked level.
        collider->setEnabled(true);
    }
    showLock();
}

void SelectedLevel::showLock() {
    if (mg_lockIcon) mg_lockIcon->setActive(Progress::unlockedLevel(engine()) < CurrentLevel);
}

void SelectedLevel::onPointerDown(const rw::PointerEvent& e) {
    lastMousePosition = rw::Vector3(e.position.x, e.position.y, 0);
}

void SelectedLevel::onPointerDrag(const rw::PointerEvent& e) {
    const rw::Vector3 now(e.position.x, e.position.y, 0);
    // Measured from the press point, which dragging does not move. Once set, the flag stays until
    // release, even if the pointer comes back.
    if ((now - lastMousePosition).magnitude() > kDragPixels) isDraged = true;
}

void SelectedLevel::onPointerUp(const rw::PointerEvent& /*e*/) {
    if (!isDraged) {
        if (Progress::unlockedLevel(engine()) < CurrentLevel) {
            logInfo("Click");
        } else {
            StaticVariables::sv_iInitialLevel = CurrentLevel;
            if (LevelSelectionManager* manager = LevelSelectionManager::staticscript) manager->ThemeLoad();
        }
    }
    // Cleared after the test on each release, so a swipe does not block the next tap.
    isDraged = false;
}

void SelectedLevel::UnLockThisLevel() {
    Progress::raiseUnlockedLevel(engine(), CurrentLevel);
    ValidationOfUnlock();
}

RW_COMPONENT(SelectedLevel) {
    r.field("CurrentLevel", &SelectedLevel::CurrentLevel)
        .field("isDraged", &SelectedLevel::isDraged)
        .field("VideoButton", &SelectedLevel::VideoButton)
        .field("mg_lockIcon", &SelectedLevel::mg_lockIcon)
        .op("ValidationOfUnlock", &SelectedLevel::ValidationOfUnlock)
        .op("UnLockThisLevel", &SelectedLevel::UnLockThisLevel);
}
