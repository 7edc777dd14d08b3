// The real levels of theme 1, loaded from assets: every car starts on the road and stays there.
#include <gtest/gtest.h>

#include "game/levelplay/GameManager.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace rw;

namespace {
std::unique_ptr<Engine> startLevel(int level, int car) {
    return rw::test::startLevel("Game_Theme_1", level, car);
}
}  // namespace

TEST(ThemeOneLevelsTest, TheCarRestsOnTheRoadAtTheStartOfEveryLevel) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        auto e = startLevel(level, 1);
        e->runFor(3.2, 0.02);
        ASSERT_NE(GameManager::staticscript, nullptr);
        GameObject* car = GameManager::staticscript->myPlayer;
        ASSERT_NE(car, nullptr);
        Vector3 p = car->transform().position();
        EXPECT_GT(p.y, 19.0f) << "the car fell: " << p.x << ", " << p.y << ", " << p.z;
        EXPECT_LT(p.y, 22.0f);
        EXPECT_FALSE(e->findIncludingInactive("Canvas/PreFail")->activeSelf());
        EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    }
}

// A continue puts the car at the last save point's own place: that place must be just above the road,
// not up in the gate (the car would drop from there when it is let go). Every level of every theme.
TEST(ThemeOneLevelsTest, EverySavePointPutsTheCarBackJustAboveTheRoad) {
    for (const auto& [scene, levels] : {std::pair{"Game_Theme_1", 25}, std::pair{"Game_Theme_2", 3}}) {
        for (int level = 1; level <= levels; ++level) {
            SCOPED_TRACE(std::string(scene) + " level " + std::to_string(level));
            auto e = rw::test::startLevel(scene, level, 1);
            e->runFor(0.1, 0.02);
            GameObject* root = e->findIncludingInactive("Levels/Level" + std::to_string(level));
            ASSERT_NE(root, nullptr);
            int points = 0;
            for (const auto& child : root->children()) {
                if (child->name().rfind("SavePoint_", 0) != 0) continue;
                SCOPED_TRACE(child->name());
                ++points;
                RaycastHit hit;
                Vector3 at = child->transform().position();
                ASSERT_TRUE(e->system<PhysicsWorld>().raycast(Ray{at, Vector3{0, -1, 0}}, 10, hit));
                EXPECT_GT(hit.distance, 0.3f);
                EXPECT_LT(hit.distance, 1.2f);
            }
            EXPECT_GE(points, 2) << "every level has save points";
        }
    }
}
