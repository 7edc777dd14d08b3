#pragma once
// A small gameplay scene built in code for level-play tests: the managers, one level of each kind,
// a stand-in car prefab, the pre-fail pop-up and the clock text. Steps at 50 frames a second (one
// physics step a frame).

#include <gtest/gtest.h>

#include <memory>

#include "game/levelplay/GameManager.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

namespace rw::test {

class LevelFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 0.02;

    /// Builds the scene for `level` (1: TimerBased 90 s, 2: Crash, 3: TimerBased 90 s, no sky) with the
    /// tutorial already done unless `tutorialDone` is false; `carPrefab` (JSON) replaces the stand-in car.
    void build(int level, bool tutorialDone = true, int car = 1, const char* carPrefab = nullptr);
    SettingsStore& store() { return engine->system<SettingsStore>(); }
    GameManager& gm() { return *GameManager::staticscript; }
    GameObject* find(std::string_view path) { return engine->findIncludingInactive(path); }
    /// Runs until play has started (the state is Gameplay).
    void startPlay();
    void run(double seconds) { engine->runFor(seconds, kDt); }

    std::unique_ptr<Engine> engine;
    /// Written under the help-picture key before the scene loads when not 0 (the first-run value).
    int helpFlag = 0;
    /// Creates the advert manager (the real prefab) before the scene loads, as the splash would.
    bool withAdverts = false;
};

}  // namespace rw::test
