// The level manager names the selected level so that a theme's scene made across frames (a window
// is open) makes that level's content before it activates: the level played is the same as one made
// on activation, and a selection changed while the scene is being made plays the new level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/levelplay/LevelData.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"

namespace {

// Every object under "Levels": path, active flag, pending include, world position and component
// types, and where the level's data points.
std::vector<std::string> describeLevels(rw::Engine& e) {
    std::vector<std::string> out;
    // A std::function rather than auto, because the lambda calls itself for the children. Each
    // parent is written before its children and in child order, so two lists are equal only if the
    // hierarchy and its order match too.
    std::function<void(rw::GameObject&)> walk = [&](rw::GameObject& o) {
        rw::Vector3 p = o.transform().position();
        // The pending include is part of the line, so a level whose content is still unmade reads
        // differently from the same level made.
        std::string line = o.path() + (o.activeSelf() ? "" : " (inactive)") + " " + o.pendingInclude() +
                           " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                           std::to_string(p.z);
        for (auto& c : o.components()) line += " " + c->typeInfo()->name;
        if (auto* data = o.getComponent<LevelData>())
            line += " start " +
                    (data->mt_startPosition ? data->mt_startPosition->gameObject().path() : "none") +
                    " fail " + (data->levelFailCollider ? data->levelFailCollider->path() : "none");
        out.push_back(line);
        for (auto& child : o.children()) walk(*child);
    };
    rw::GameObject* levels = e.findIncludingInactive("Levels");
    if (levels) walk(*levels);
    return out;
}

// The level set before loading, the one set while activation is held, and the one that must end up
// played. {99, 0, 1} starts out of range, never changes and must play level 1.
struct SelectionCase {
    const char* name;
    int selectedAtStart;
    int selectedWhileWaiting;  // 0: unchanged
    int played;
};

class LevelManagerAheadTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(LevelManagerAheadTest, TheSelectedLevelMadeAheadIsTheLevelMadeOnActivation) {
    const SelectionCase& c = GetParam();
    const int played = c.played;
    std::vector<std::string> reference;
    {
        // The reference is one frame old when described. The engine's handle ends with this block,
        // so only the strings are carried into the second run.
        auto e = rw::test::startLevel("Game_Theme_1", played, 1);
        e->frame(1.0 / 60);
        reference = describeLevels(*e);
    }
    // Without this, a missing "Levels" object in both runs would give two empty lists that compare
    // equal.
    ASSERT_GT(reference.size(), 50u) << "the level's content is there to compare";

    rw::EngineConfig config;
    config.sceneBuildBudgetMs = 8;
    rw::Engine e(config);
    e.system<rw::SettingsStore>().SetInt(StaticVariables::sv_ipreftutorial, 1);
    StaticVariables::sv_ilevelSelected = c.selectedAtStart;
    StaticVariables::sv_iselectedCar = 1;
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    ASSERT_TRUE(e.resources().instantiate("AdManager"));
    ASSERT_TRUE(e.scenes().loadBuildList());
    auto op = e.scenes().loadSceneAsync("Game_Theme_1");
    // Holding activation keeps the load in its prepared state, which is why the waiting below
    // looks for a progress of 0.9 and not for isDone().
    op->allowSceneActivation = false;
    auto levelsMade = [&] {
        int n = 0;
        // Components whose object is already destroyed are skipped, so a level dropped after a
        // change of selection does not count beside its replacement.
        for (rw::Component* comp : e.allComponents())
            if (dynamic_cast<LevelData*>(comp) && !comp->gameObject().isDestroyed()) ++n;
        return n;
    };
    auto runUntilReady = [&] {
        // The frame cap turns a load that never gets ready into a failed check instead of a hang.
        for (int i = 0; i < 100000 && op->progress() < 0.9f; ++i) e.frame(1.0 / 60);
    };
    runUntilReady();
    ASSERT_FALSE(op->isDone());
    EXPECT_EQ(levelsMade(), 1) << "one level's content is made before the scene activates";
    if (c.selectedWhileWaiting) {
        StaticVariables::sv_ilevelSelected = c.selectedWhileWaiting;
        // Progress has already reached 0.9 here, so runUntilReady() alone would return without
        // running a frame. This one lets the new selection be noticed first.
        e.frame(1.0 / 60);
        runUntilReady();
        EXPECT_EQ(levelsMade(), 1) << "the new level instead of the first";
    }
    op->allowSceneActivation = true;
    for (int i = 0; i < 100000 && e.scenes().activeSceneName() != "Game_Theme_1"; ++i) e.frame(1.0 / 60);
    ASSERT_EQ(e.scenes().activeSceneName(), "Game_Theme_1");
    e.frame(1.0 / 60);
    // Compares everything under "Levels", not just the played level, so a wrong active flag or an
    // extra level made elsewhere in the tree fails as well.
    EXPECT_EQ(describeLevels(e), reference);
    rw::GameObject* level = e.findIncludingInactive("Levels/Level" + std::to_string(played));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->activeInHierarchy());
    if (c.selectedWhileWaiting) {
        // For the case 3 then 5, Level3 must still exist, inactive and with its include pending,
        // while Level5 is the active one.
        rw::GameObject* first = e.findIncludingInactive("Levels/Level" + std::to_string(c.selectedAtStart));
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->pendingInclude().empty()) << "the level first selected is left unmade";
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Selections, LevelManagerAheadTest,
                         ::testing::Values(SelectionCase{"Level1", 1, 0, 1}, SelectionCase{"Level7", 7, 0, 7},
                                           SelectionCase{"Level3ThenLevel5", 3, 5, 5},
                                           // Out of range: level 1 is played (and made ahead).
                                           SelectionCase{"OutOfRange", 99, 0, 1}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

}  // namespace
