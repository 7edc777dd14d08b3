/*
 * Makes an engine and loads one scene from the game's build list into it. The tutorial flag,
 * level, car and menu state are set before loading, and a failed step is reported while the engine
 * is still returned.
 */
#include "game/support/LevelStart.h"

#include <gtest/gtest.h>

#include "game/state/StaticVariables.h"
#include "platform/store/SettingsStore.h"

namespace rw::test {

std::unique_ptr<Engine> startLevel(const std::string& scene, int level, int car, bool tutorialDone) {
    auto e = std::make_unique<Engine>();
    e->system<SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, tutorialDone ? 1 : 0);
    StaticVariables::sv_ilevelSelected = level;
    StaticVariables::sv_iselectedCar = car;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    EXPECT_TRUE(e->resources().instantiate("AdManager"));
    std::string err;
    EXPECT_TRUE(e->scenes().loadBuildList(&err)) << err;
    EXPECT_TRUE(e->scenes().loadSceneNow(scene, &err)) << err;
    return e;
}

}  // namespace rw::test
