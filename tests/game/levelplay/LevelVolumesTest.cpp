// The volumes a car drives through in a level, with real physics contacts: the route markers, the
// finish, the save points and the parking zones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/levelplay/CollisionTriggerHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/LevelData.h"
#include "game/levelplay/NumberedSavePoint.h"
#include "game/levelplay/PathIndicator.h"
#include "game/levelplay/PathIndicatorTrigger.h"
#include "game/levelplay/SavePointHandler.h"
#include "game/state/StaticVariables.h"
#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using namespace rw;

namespace {

// At the 10 m/s used by driveTo() a step moves a body 0.2 units, so it spends several steps inside
// even the thinnest volume, which is 2 deep.
constexpr double kDt = 0.02;

// A straight road along +z: the markers, the finish, the save points and a parking zone lie across it;
// a car (two colliders, tag "Player") and a traffic box (no tag) start behind them.
const char* kScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "GameManager"}, {"type": "SavePointHandler"}]},
  {"name": "Level", "components": [{"type": "LevelData", "enum_missionType": "Crash",
       "levelFailCollider": "Level/Fail"}], "children": [
     {"name": "Fail"},
     {"name": "Route", "components": [{"type": "PathIndicator",
        "script_pathArray": ["Level/Route/1", "Level/Route/2", "Level/Route/3"]}], "children": [
        {"name": "1", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]},
           {"type": "MeshRenderer", "mesh": {"generator": "box"}, "materials": ["Marker"]}, {"type": "PathIndicatorTrigger"}]},
        {"name": "2", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]},
           {"type": "MeshRenderer", "mesh": {"generator": "box"}, "materials": ["Marker"]}, {"type": "PathIndicatorTrigger"}]},
        {"name": "3", "position": [0, 0, 30], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]},
           {"type": "MeshRenderer", "mesh": {"generator": "box"}, "materials": ["Marker"]}, {"type": "PathIndicatorTrigger"}]}]},
     {"name": "SavePoint1", "position": [0, 0, 40], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]},
        {"type": "NumberedSavePoint"}]},
     {"name": "Park", "tag": "ParkTrigger", "position": [0, 0, 50], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 6]}]},
     {"name": "Finish", "position": [0, 0, 60], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]},
        {"type": "LevelComplete"}]}]},
  {"name": "Car", "tag": "Player", "position": [0, 0, 0], "components": [
     {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [2, 1, 2]},
     {"type": "CollisionTriggerHandler"}],
   "children": [{"name": "Rear", "tag": "Player", "position": [0, 0, -3], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]}]},
  {"name": "Traffic", "tag": "AICars", "position": [3, 0, 0], "components": [
     {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
]})";

// Each test gets a new fixture and so a new engine and scene, but the StaticVariables outlive it.
// SetUp therefore sets the ones the tests rely on again.
class LevelVolumesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        DataValue scene;
        std::string err;
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use find()
        // results without checking that the scene loaded.
        ASSERT_TRUE(DataValue::parseJson(kScene, scene, err)) << err;
        ASSERT_TRUE(engine->scenes().loadSceneFromData("Game_Theme_1", scene, &err)) << err;
        StaticVariables::sv_ilevelSelected = 3;
        engine->frame(kDt);
        // Set after the first frame, so the test begins in Gameplay whatever that frame did to the
        // state.
        StaticVariables::enum_GameState = e_GameState::Gameplay;
    }
    // The lookup has to include inactive objects, since the tests ask about markers and a fail
    // volume that have been switched off.
    GameObject* find(std::string_view path) { return engine->findIncludingInactive(path); }
    PathIndicatorTrigger* marker(int name) {
        return find("Level/Route/" + std::to_string(name))->getComponent<PathIndicatorTrigger>();
    }
    // A marker counts as live only if both its object is active and its collider is enabled;
    // either one being off makes it not live.
    bool live(int name) {
        GameObject* o = find("Level/Route/" + std::to_string(name));
        return o->activeSelf() && o->getComponent<BoxCollider>()->enabled();
    }
    /// Drives `who` along +z at 10 m/s until its front reaches `z`.
    void driveTo(const char* who, float z) {
        auto* body = find(who)->getComponent<Rigidbody>();
        body->setVelocity({0, 0, 10});
        // The distance is measured at the object's position. The car's boxes reach from 1 ahead of
        // it to 4 behind, so driveTo("Car", 14) leaves them between about z 10 and 15, short of
        // marker 2, which begins at 19. The step cap ends the loop if the body is blocked.
        for (int i = 0; i < 2000 && find(who)->transform().position().z < z; ++i) engine->frame(kDt);
        body->setVelocity({0, 0, 0});
        // One more frame with the velocity at zero, so the checks that follow see the body at
        // rest.
        engine->frame(kDt);
    }
    void run(double s) { engine->runFor(s, kDt); }

    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(LevelVolumesTest, OneRouteMarkerIsLiveAtATimeAndDrivingThroughItWakesTheNext) {
    PathIndicator& route = *find("Level/Route")->getComponent<PathIndicator>();
    EXPECT_TRUE(live(1));
    EXPECT_FALSE(live(2));
    EXPECT_FALSE(live(3));
    for (int m = 1; m <= 3; ++m) {
        auto& mat = find("Level/Route/" + std::to_string(m))->getComponent<MeshRenderer>()->material();
        EXPECT_EQ(mat.getColor("_SpecColor"), (Color{1, 0, 0, 1})) << m;
        // Comparing the colour test with m == 1 checks both directions: marker 1 must be green,
        // and markers 2 and 3 must not be.
        EXPECT_EQ(mat.getColor("_Color") == (Color{0, 1, 0, 1}), m == 1) << "only the live marker is green";
    }
    EXPECT_FALSE(route.CheckIfAllPathSCrossed());

    // The traffic box spans x 2.5 to 3.5, inside the 12 wide volumes, so it really passes through
    // them. It also stays clear of the car, which spans x -1 to 1, and can be left standing at z
    // 35.
    driveTo("Traffic", 35);  // a car without the player's tag passes nothing
    EXPECT_TRUE(live(1));

    driveTo("Car", 14);
    EXPECT_FALSE(find("Level/Route/1")->activeSelf());
    EXPECT_TRUE(live(2));
    EXPECT_EQ(marker(2)->gameObject().getComponent<MeshRenderer>()->material().getColor("_Color"),
              (Color{0, 1, 0, 1}));
    EXPECT_FALSE(route.CheckIfAllPathSCrossed());
    // From 14 to 34 the car crosses markers 2 and 3 in one drive, so marker 3 must have been woken
    // in time to be crossed. Its front stops near 35, before the save point that begins at 39.
    driveTo("Car", 34);
    EXPECT_FALSE(find("Level/Route/2")->activeSelf());
    EXPECT_FALSE(find("Level/Route/3")->activeSelf()) << "the last marker's name is past the end";
    EXPECT_TRUE(route.CheckIfAllPathSCrossed());
}

TEST_F(LevelVolumesTest, AnEmptyRouteReportsItsPreviousResult) {
    PathIndicator& route = *find("Level/Route")->getComponent<PathIndicator>();
    // A copy of the list, needed to switch the markers off and to put the route back after it is
    // cleared.
    auto markers = route.script_pathArray;
    route.script_pathArray.clear();
    EXPECT_FALSE(route.CheckIfAllPathSCrossed()) << "false at start";
    for (PathIndicatorTrigger* m : markers) m->gameObject().setActive(false);
    route.script_pathArray = markers;
    // This call matters beyond its own check: it makes true the previous result, which the emptied
    // route must then report. Without it the last result would still be the false from above.
    EXPECT_TRUE(route.CheckIfAllPathSCrossed());
    route.script_pathArray.clear();
    EXPECT_TRUE(route.CheckIfAllPathSCrossed());
}

TEST_F(LevelVolumesTest, TheNumberedSavePointAndTheParkingZoneRecordThePlayersCar) {
    auto* park = find("Car")->getComponent<CollisionTriggerHandler>();
    driveTo("Car", 41);
    EXPECT_EQ(NumberedSavePoint::savePointNum, 2) << "\"SavePoint1\" is the second";
    // The recorded position is that of the save point's own object, z 40, not that of the car,
    // which has been driven to 41.
    EXPECT_EQ(NumberedSavePoint::mee->savePointPos, (Vector3{0, 0, 40}));
    EXPECT_FALSE(park->ParkCheck());
    driveTo("Car", 50);
    EXPECT_TRUE(park->ParkCheck());
    // The zone covers z 47 to 53. At 57 the rear box spans 53 to 55 and has just left it, while
    // the front at 58 has not reached the finish, which begins at 59.
    driveTo("Car", 57);
    EXPECT_FALSE(park->ParkCheck()) << "out of the zone again";
}

TEST_F(LevelVolumesTest, TheFinishWinsOnceOneSecondAfterTheCarDrivesIn) {
    driveTo("Traffic", 62);
    // Longer than the finish's one second delay, so a win wrongly started by the traffic box would
    // have shown by now.
    run(1.2);
    EXPECT_TRUE(find("Level/Fail")->activeSelf()) << "only the player's car counts";
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);

    LogCapture log;
    // Moved straight to 57, the car has its front at 58, just before the finish, and skips the
    // markers, save point and parking zone on the way.
    find("Car")->transform().setPosition({0, 0, 57});
    // The front box enters when the car is at 58 and the rear one at 61, about 0.3 s later. The
    // drive ends about 0.5 s after the first entry, so the win is still pending in the next
    // checks.
    driveTo("Car", 63);  // both of the car's colliders enter
    EXPECT_FALSE(find("Level/Fail")->activeSelf()) << "the fail volume goes off at once";
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    EXPECT_TRUE(GameManager::staticscript->IsCallScheduled("LevelComplete"));
    run(1.1);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelComplete);
    // No call may be left over, although two colliders entered; a second one would complete the
    // level again.
    EXPECT_FALSE(GameManager::staticscript->IsCallScheduled("LevelComplete"));
}
