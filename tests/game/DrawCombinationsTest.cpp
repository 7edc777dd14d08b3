// The game's warm-up list names every combination its scenes draw with: each scene of the build
// list, every level of both themes and every car, built from the assets and run for a moment, and
// every level seen from above (the map view turns the fog off).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/DrawCombinations.h"
#include "game/levelplay/LevelMapView.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"

using namespace rw;

namespace {

// The combinations `e` draws with now that the list leaves out, as "name, name" (empty when none).
std::string missing(Engine& e) {
    const std::vector<DrawCombination> listed = game::gameDrawCombinations();
    std::string out;
    for (const DrawCombination& c : e.system<RenderSystem>().combinationsInUse())
        if (std::find(listed.begin(), listed.end(), c) == listed.end())
            out += (out.empty() ? "" : ", ") + c.name();
    return out;
}

}  // namespace

TEST(DrawCombinationsTest, TheListHoldsWhatEveryScreenDrawsWith) {
    struct Screen {
        const char* scene;
        bool draws3d;  // the splash and the loading picture are screen widgets only
    };
    for (const auto& [scene, draws3d] :
         {Screen{"Splash", false}, Screen{"MenuScene", true}, Screen{"LoadScene", false},
          Screen{"CarSelection", true}, Screen{"LevelSelection", true}, Screen{"Showcase", true},
          Screen{"PropsTest", true}}) {
        SCOPED_TRACE(scene);
        Engine e;
        e.system<SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, 1);
        StaticVariables::enum_MenuState = e_MenuState::Gameplay;
        ASSERT_TRUE(e.resources().instantiate("AdManager"));
        std::string err;
        ASSERT_TRUE(e.scenes().loadBuildList(&err)) << err;
        ASSERT_TRUE(e.scenes().loadSceneNow(scene, &err)) << err;
        e.runFor(1.0, 0.02);
        EXPECT_EQ(e.system<RenderSystem>().combinationsInUse().empty(), !draws3d);
        EXPECT_EQ(missing(e), "") << "add these to gameDrawCombinations()";
    }
}

TEST(DrawCombinationsTest, TheListHoldsWhatEveryLevelAndCarDrawsWith) {
    for (const auto& [scene, levels] : {std::pair{"Game_Theme_1", 25}, std::pair{"Game_Theme_2", 3}}) {
        for (int level = 1; level <= levels; ++level) {
            SCOPED_TRACE(std::string(scene) + " level " + std::to_string(level));
            auto e = test::startLevel(scene, level, 1);
            e->runFor(0.5, 0.02);
            EXPECT_EQ(missing(*e), "") << "add these to gameDrawCombinations()";
            e->findIncludingInactive("Managers")->getComponent<LevelMapView>()->Show();
            e->runFor(0.1, 0.02);
            EXPECT_EQ(missing(*e), "") << "seen from above: add these to gameDrawCombinations()";
        }
    }
    for (int car = 2; car <= 15; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        auto e = test::startLevel("Game_Theme_1", 1, car);
        e->runFor(0.5, 0.02);
        EXPECT_EQ(missing(*e), "") << "add these to gameDrawCombinations()";
    }
}
