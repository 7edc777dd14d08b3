// The triggered hazards, stepped with real physics: the sinking platform, the explosive, the doors,
// the helicopter, the collapsing and rolling stacks, the falling barrels, the crane and the
// breakable structure, and the plane.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/BarrelController.h"
#include "game/props/BezierController.h"
#include "game/props/BreakTrigger.h"
#include "game/props/ChopperGoUp.h"
#include "game/props/ColidBridge.h"
#include "game/props/CraneOperator.h"
#include "game/props/DoorOpen.h"
#include "game/props/Explosive.h"
#include "game/props/PlaneController.h"
#include "game/props/TrigForceFall.h"
#include "game/props/TrigRollObjects.h"
#include "game/screens/UiFixture.h"
#include "game/state/StaticVariables.h"
#include "game/support/TriggerCollider.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Animation.h"

using uitest::UiScene;

namespace {

constexpr double kStep = 0.02;  // one frame = one physics step

using gametest::colliderOn;

// This is world height, so a child such as Tower/High is measured from y = 0 and not from its
// parent.
float height(const UiScene& s, const char* path) {
    return s.obj(path)->transform().position().y;
}

}  // namespace

// A platform floating at height 0 (no gravity, a constant lift, damped) with a trigger volume
// over its deck, and a box "car" tagged "Player" that drops onto it.
static void loadBridge(UiScene& s) {
    // The freezes leave the platform only its vertical movement. Its deck is at 0.25, where the
    // volume begins, reaching up to 2.75. The car's box spans 0.7 to 1.7, so it is inside the
    // volume from the start. The lift alone accelerates the platform by 6000 / 800 = 7.5 m/s².
    s.load(R"({"objects": [
          {"name": "Bridge", "components": [
             {"type": "Rigidbody", "mass": 800, "useGravity": false, "drag": 2, "freezePositionX": true,
              "freezePositionZ": true, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
             {"type": "ConstantForce", "force": [0, 6000, 0]},
             {"type": "BoxCollider", "size": [8, 0.5, 8]},
             {"type": "ColidBridge", "max_down": -3}],
           "children": [{"name": "Volume", "position": [0, 1.5, 0],
                         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 2.5, 8]}]}]},
          {"name": "Car", "tag": "Player", "position": [0, 1.2, 0], "components": [
             {"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1, 4]}]}]})");
}

class SinkingPlatform : public ::testing::Test {
protected:
    UiScene s;
    // Car 1 leaves the platform at its loaded mass of 800. The write has to follow the
    // construction of the scene, because a new engine resets the shared record, and it comes
    // before load() so that the platform sees it.
    void SetUp() override { StaticVariables::sv_iselectedCar = 1; }
    void load() { loadBridge(s); }
    void steps(int n) { s.engine.runFrames(n, kStep); }
};

TEST_F(SinkingPlatform, SinksUnderTheCarToItsLowestHeightThenRisesAndIsPutBackTwoSecondsAfterTheLeave) {
    load();
    steps(1);
    auto* bridge = s.comp<ColidBridge>("Bridge");
    EXPECT_EQ(ColidBridge::_instance, bridge);
    EXPECT_FLOAT_EQ(bridge->pz_iniziale, 0);
    steps(25);  // the car lands in the volume: gravity pulls the platform down
    EXPECT_TRUE(s.comp<rw::Rigidbody>("Bridge")->useGravity);
    // Sinking takes both changes, gravity on and lift off; with the lift still pushing, most of
    // the pull would be cancelled.
    EXPECT_FALSE(s.comp<rw::ConstantForce>("Bridge")->enabled());
    float lowest = 0;
    // The lowest point is gathered over 4 s instead of reading the height at the end, so a
    // platform that dropped too far and came back would still be caught.
    for (int i = 0; i < 200; ++i) {
        steps(1);
        lowest = std::min(lowest, height(s, "Bridge"));
    }
    EXPECT_LT(lowest, -2.8f) << "it sank";
    EXPECT_GT(lowest, -3.1f) << "no lower than its lowest height";
    EXPECT_FALSE(s.comp<rw::Rigidbody>("Bridge")->useGravity) << "gravity off at the bottom";

    // The car drives off: the lift takes over, stops at the start height, and 2 s after the leave
    // the platform is back exactly where it started.
    s.obj("Car")->transform().setPosition({0, 1.2f, 40});
    // Moving the car is not enough by itself; physics has to step before the leave is reported.
    steps(2);
    EXPECT_TRUE(s.comp<rw::ConstantForce>("Bridge")->enabled());
    EXPECT_FALSE(s.comp<rw::Rigidbody>("Bridge")->useGravity);
    // The clock is read after those two steps, so the leave may lie up to 0.04 s earlier. Checking
    // until 1.9 s and again at 2.1 s leaves room for that on both sides of the 2 s reset.
    double left = s.now();
    // Starts below any height the platform reaches, so the first step replaces it.
    float risen = -10;
    // The loop ends before the reset is due, so the height gathered here comes from the lift alone
    // and not from the platform being put back.
    while (s.now() < left + 1.9) {
        steps(1);
        risen = std::max(risen, height(s, "Bridge"));
    }
    EXPECT_GT(risen, -0.05f) << "it rose back to its start height";
    EXPECT_FALSE(s.comp<rw::ConstantForce>("Bridge")->enabled()) << "the lift stops at the start height";
    s.runUntil(left, 2.1);
    // The tolerance is far tighter than the 0.05 allowed for the rise, since the reset places the
    // platform exactly and does not leave it where the lift stopped.
    uitest::expectVec(s.obj("Bridge")->transform().position(), {0, 0, 0}, 1e-4f, "put back");
}

TEST_F(SinkingPlatform, AnyColliderLeavingStartsTheRiseAndTheReset) {
    load();
    // Moved away before the first step, so the car never enters the volume and the hook calls
    // below are the only events.
    s.obj("Car")->transform().setPosition({0, 1.2f, 40});  // not on it
    steps(1);
    auto* bridge = s.comp<ColidBridge>("Bridge");
    bridge->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    EXPECT_FALSE(s.comp<rw::Rigidbody>("Bridge")->useGravity) << "only the player sinks it";
    bridge->onTriggerEnter(colliderOn(s.engine, "PlayerCar", "Player"));
    EXPECT_TRUE(s.comp<rw::Rigidbody>("Bridge")->useGravity);
    // This collider never entered, and its tag would not have sunk the platform. The leave is
    // neither matched to an earlier entry nor filtered by tag.
    bridge->onTriggerLeave(colliderOn(s.engine, "Traffic2", "AICars"));
    EXPECT_FALSE(s.comp<rw::Rigidbody>("Bridge")->useGravity);
    EXPECT_TRUE(s.comp<rw::ConstantForce>("Bridge")->enabled());
    // Only the scheduling is checked here; the sinking test above runs on until the reset has
    // happened.
    EXPECT_TRUE(bridge->IsCallScheduled("ResetPosition"));
}

TEST(SinkingPlatformMass, OnlyTheHeavyCarsMakeItHeavy) {
    struct Case {
        int car;
        float mass;
    };
    // Cars 14, 6 and 25 raise the mass to 2500, while 13 and 1 keep the 800 from the scene. The
    // neighbours 13 and 14 show that the choice is not a simple threshold, since 6 is heavy too.
    for (Case c : {Case{14, 2500}, Case{13, 800}, Case{6, 2500}, Case{1, 800}, Case{25, 2500}}) {
        UiScene fresh;  // a new engine puts the shared record back to its defaults
        StaticVariables::sv_iselectedCar = c.car;
        // Capturing starts before the scene is loaded, so the line is caught whether it is written
        // during the load or in the first frame.
        rw::LogCapture log;
        loadBridge(fresh);
        fresh.engine.runFrames(1, kStep);
        EXPECT_FLOAT_EQ(fresh.comp<rw::Rigidbody>("Bridge")->mass, c.mass) << "car " << c.car;
        EXPECT_EQ(log.contains("container mass::2500"), c.mass == 2500) << "car " << c.car;
    }
}

// A barrel on its volume, and a car 3 m from it floating without gravity.
class ExplosiveBarrel : public ::testing::Test {
protected:
    UiScene s;
    void SetUp() override {
        rw::DataValue effect;
        std::string err;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its effect.
        ASSERT_TRUE(rw::DataValue::parseJson(R"({"name": "Boom", "components": [{"type": "ParticleSystem",
            "preset": "Flash"}]})",
                                             effect, err))
            << err;
        // The barrel refers to the effect by the key TestBoom, but the spawned object carries the
        // name inside the prefab, Boom, and that is what the test searches for.
        s.engine.resources().definePrefab("TestBoom", effect);
        // The barrel's box reaches to x = 0.5 and the car's begins at x = 2, so they do not touch
        // and the explosion starts only when a test calls the hook.
        s.load(R"({"objects": [
          {"name": "Barrel", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
             {"type": "Explosive", "ExpEff": "TestBoom"}], "children": [
             {"name": "Drum", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["Hazard"]}]}]},
          {"name": "Car", "tag": "Player", "position": [3, 0, 0], "components": [
             {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [2, 1, 4]}]}]})");
        s.engine.runFrames(1, kStep);
    }
};

TEST_F(ExplosiveBarrel, GoesOffOnceThrowingTheCarAndIsRemovedTwoSecondsLater) {
    auto* barrel = s.comp<Explosive>("Barrel");
    auto* car = s.comp<rw::BoxCollider>("Car");
    auto* body = s.comp<rw::Rigidbody>("Car");
    rw::LogCapture log;
    barrel->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    EXPECT_FALSE(barrel->basted) << "only the player sets it off";
    // The car's real collider is passed, not one from colliderOn, because the blast has to reach
    // the body belonging to it.
    barrel->onTriggerEnter(*car);
    // The force becomes velocity only in a physics step, so one step has to pass before the speed
    // is read.
    s.engine.runFrames(1, kStep);
    EXPECT_TRUE(barrel->basted);
    EXPECT_TRUE(log.contains("Exp:Car"));
    // 1 000 000 N for one 0.02 s step, at 3 m of a 10 m radius: 14 m/s for a 1000 kg car, away from the
    // barrel.
    rw::Vector3 v = body->velocity();
    // The factor 0.7 is the falloff 1 - 3 / 10. With one step of 0.02 s and 1000 kg that gives 1e6
    // * 0.7 * 0.02 / 1000 = 14.
    EXPECT_NEAR(v.x, 1e6f * 0.7f * 0.02f / 1000, 0.5f);
    EXPECT_NEAR(v.z, 0, 0.1f);
    EXPECT_FALSE(s.comp<rw::MeshRenderer>("Barrel/Drum")->enabled()) << "the barrel vanishes at once";
    EXPECT_NE(s.engine.find("Boom"), nullptr) << "the explosion effect";

    // A second entry only writes the log line.
    body->setVelocity(rw::Vector3::zero());
    // Clearing the log makes the next match prove a new line, and the zeroed velocity would show
    // any second throw.
    log.clear();
    barrel->onTriggerEnter(*car);
    s.engine.runFrames(1, kStep);
    EXPECT_TRUE(log.contains("Exp:Car"));
    EXPECT_EQ(body->velocity(), rw::Vector3::zero());

    // Two steps of 0.02 s have passed since the explosion, so this stops at 1.94 s, just before
    // the removal, and the next run ends at 2.09 s, just after it.
    s.run(1.9);
    EXPECT_NE(s.engine.find("Barrel"), nullptr);
    s.run(0.15);
    EXPECT_EQ(s.engine.find("Barrel"), nullptr);
    EXPECT_EQ(s.engine.find("Boom"), nullptr);
}

TEST(DoorsAndHelicopter, TheDoorsOpenOnceAndTheHelicopterClimbsStraightUpInItsTime) {
    UiScene s;
    const char* clip =
        R"([{"name": "Open", "tracks": [{"path": "", "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]]}]}])";
    s.load(std::string(R"({"objects": [
      {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true},
         {"type": "DoorOpen", "door1": "DoorL", "door2": "DoorR"},
         {"type": "ChopperGoUp", "plane": "Heli", "moveY": 20, "moveTime": 10}]},
      {"name": "DoorL", "components": [{"type": "Animation", "enabled": false, "clips": )") +
           clip + R"(}]},
      {"name": "DoorR", "components": [{"type": "Animation", "enabled": false, "clips": )" +
           clip + R"(}]},
      {"name": "Heli", "position": [5, 2, 7]}]})");
    s.run(0.1);
    auto* left = s.comp<rw::Animation>("DoorL");
    auto* right = s.comp<rw::Animation>("DoorR");
    EXPECT_FALSE(left->isPlaying());
    s.comp<DoorOpen>("Gate")->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    // Both components sit on the same object, but each hook is called by hand, so each one's tag
    // test is checked separately.
    s.comp<ChopperGoUp>("Gate")->onTriggerEnter(colliderOn(s.engine, "Traffic2", "AICars"));
    s.run(0.5);
    EXPECT_FALSE(left->isPlaying()) << "only the player opens them";
    EXPECT_FLOAT_EQ(height(s, "Heli"), 2);

    rw::Collider& car = colliderOn(s.engine, "Car", "Player");
    s.comp<DoorOpen>("Gate")->onTriggerEnter(car);
    s.comp<ChopperGoUp>("Gate")->onTriggerEnter(car);
    EXPECT_TRUE(left->isPlaying());
    EXPECT_TRUE(right->isPlaying());
    s.run(1.0);
    double played = left->playTime();
    s.comp<DoorOpen>("Gate")->onTriggerEnter(car);  // a second entry does not start them over
    s.run(0.01);
    // The doors had played for about 1 s. A restart would leave the play time near 0.01, well
    // below the saved value.
    EXPECT_GT(left->playTime(), played);
    s.run(1.5);
    // By now 1.0 + 0.01 + 1.5 = 2.51 s have passed since the opening, beyond the clip's 2 s, and
    // the door stays at its final 90 degrees.
    EXPECT_NEAR(s.obj("DoorL")->transform().localEulerAngles().y, 90, 0.01f);

    s.run(2.49);  // 5 s into the climb: half way, straight up
    // The climb runs from y = 2 to y = 20, so half way is (2 + 20) / 2 = 11. moveY is therefore a
    // target height and not a distance, which would end at 22. The x and z of 5 and 7 must not
    // change.
    uitest::expectVec(s.obj("Heli")->transform().position(), {5, 11, 7}, 0.05f);
    s.run(5.1);
    uitest::expectVec(s.obj("Heli")->transform().position(), {5, 20, 7}, 1e-4f);
}

// Three crates stacked on the ground, held by the volume beside them.
static void loadStack(UiScene& s, const char* trigger, const char* list) {
    // The crates stand in a row at x = -1.2, 0 and 1.2, with 0.2 between them. They sit at z = 3
    // while the volume is at z = 0, so a push away from the volume points towards +z.
    std::string crates;
    for (int i = 0; i < 3; ++i)
        crates += std::string(i ? "," : "") + R"({"name": "Crate)" + std::to_string(i) +
                  R"(", "position": [)" + std::to_string(i * 1.2 - 1.2) +
                  R"(, 0.5, 3], "components": [{"type": "Rigidbody", "mass": 20},
                  {"type": "BoxCollider", "size": [1, 1, 1]}]})";
    // The component type and the name of its list field are spliced into the scene, so both stack
    // tests share one layout.
    s.load(std::string(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"name": "Volume", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
         {"type": ")") +
           trigger + R"(", ")" + list + R"(": ["Crate0", "Crate1", "Crate2"]}]},)" + crates + "]}");
    // The component holds the crates while the scene comes up, so one step runs before a test
    // looks at them.
    s.engine.runFrames(1, kStep);
}

TEST(CollapsingStack, HeldStillUntilAnythingEntersThenThrownUpAndOutEveryTime) {
    UiScene s;
    loadStack(s, "TrigForceFall", "Objects");
    // The scene does not mark the crates kinematic; the component does that.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.comp<rw::Rigidbody>("Crate" + std::to_string(i))->isKinematic);
    auto* volume = s.comp<TrigForceFall>("Volume");
    volume->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));  // any collider
    s.engine.runFrames(1, kStep);
    for (int i = 0; i < 3; ++i) {
        auto* body = s.comp<rw::Rigidbody>("Crate" + std::to_string(i));
        EXPECT_FALSE(body->isKinematic);
        // The entry also lowers the mass from the scene's 20 to 0.3, so the same force throws the
        // crates much harder.
        EXPECT_FLOAT_EQ(body->mass, 0.3f);
        EXPECT_GT(body->velocity().y, 1.0f) << "thrown up";
        EXPECT_GT(body->velocity().z, 0.5f) << "and away from the volume";
    }
    s.run(3.0);  // they land
    // The second throw is measured against this value, in case the crate is not fully at rest
    // after landing.
    float before = s.comp<rw::Rigidbody>("Crate1")->velocity().y;
    volume->onTriggerEnter(colliderOn(s.engine, "Car", "Player"));
    s.engine.runFrames(1, kStep);
    EXPECT_GT(s.comp<rw::Rigidbody>("Crate1")->velocity().y, before + 1.0f) << "thrown again";
}

TEST(RollingStack, HeldStillUntilAnythingEntersThenFallsUnderGravity) {
    UiScene s;
    loadStack(s, "TrigRollObjects", "Opponents");
    // Lift them into the air: held, they stay there.
    for (int i = 0; i < 3; ++i) s.obj("Crate" + std::to_string(i))->transform().setPosition({i * 2.0f, 6, 3});
    s.run(1.0);
    EXPECT_FLOAT_EQ(height(s, "Crate0"), 6);
    s.comp<TrigRollObjects>("Volume")->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    s.run(0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.comp<rw::Rigidbody>("Crate" + std::to_string(i))->isKinematic);
        // Half a second of free fall covers 0.5 * 9.81 * 0.25, about 1.23 m, which brings the
        // crates from 6 to about 4.77.
        EXPECT_LT(height(s, ("Crate" + std::to_string(i)).c_str()), 5.0f);
    }
}

TEST(FallingBarrels, OnlyThePlayerLetsThemFall) {
    UiScene s;
    // The two barrels are held differently: B1 is kinematic and without gravity, B2 only without
    // gravity. For both to fall, the entry has to undo both settings.
    s.load(R"({"objects": [
      {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true},
         {"type": "BarrelController", "allBarrels": ["B1", "B2"]}]},
      {"name": "B1", "position": [0, 8, 0], "components": [{"type": "Rigidbody", "useGravity": false, "isKinematic": true},
         {"type": "BoxCollider"}]},
      {"name": "B2", "position": [2, 8, 0], "components": [{"type": "Rigidbody", "useGravity": false},
         {"type": "BoxCollider"}]}]})");
    s.run(0.5);
    auto* volume = s.comp<BarrelController>("Volume");
    volume->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    s.run(0.5);
    EXPECT_FLOAT_EQ(height(s, "B1"), 8);
    EXPECT_FLOAT_EQ(height(s, "B2"), 8);
    // Capturing begins after the traffic entry, so the count of 3 belongs to the player's entry
    // alone.
    rw::LogCapture log;
    volume->onTriggerEnter(colliderOn(s.engine, "Car", "Player"));
    EXPECT_EQ(log.count("triggered"), 3) << "once for the volume, once a barrel";
    s.run(1.0);
    // There is no ground in this scene, so the barrels fall freely for 1 s, about 4.9 m. The
    // tolerance takes up the small error of stepping the fall in frames.
    EXPECT_NEAR(height(s, "B1"), 8 - 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(height(s, "B2"), 8 - 0.5f * 9.81f, 0.3f);
}

// A crane's hook pivot with its rope, and a tower of two parts beside it with its break volume.
class CraneAndStructure : public ::testing::Test {
protected:
    UiScene s;
    void SetUp() override {
        // The tower's parts have colliders but no bodies, so they stay in place until the break
        // adds them. Low reaches from y = 0 to 2 and High from 2.5 to 4.5.
        s.load(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "Crane", "components": [{"type": "CraneOperator", "axis": "X", "dist_from_center": 12,
             "rtime": 2, "RotObj": "Crane/Hook", "Rope": "Crane/Hook/Rope"}], "children": [
             {"name": "Hook", "position": [0, 12, 0], "rotation": [0, 0, 0], "children": [{"name": "Rope"}]}]},
          {"name": "Tower", "position": [6, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true,
             "size": [3, 6, 3], "center": [0, 3, 0]},
             {"type": "BreakTrigger", "Body": ["Tower/Low", "Tower/High"], "Mass": 4, "crane": "Crane"}], "children": [
             {"name": "Low", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
             {"name": "High", "position": [0, 3.5, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}]})");
        s.engine.runFrames(1, uitest::kDt);
    }
    // Euler angles read back as 0 to 360, so a swing to the negative side appears as 348.
    // Subtracting 360 gives -12, which can be compared with the positive side.
    float swing() {
        float a = s.obj("Crane/Hook")->transform().localEulerAngles().x;
        return a > 180 ? a - 360 : a;
    }
};

TEST_F(CraneAndStructure, TheLoadSwingsBetweenPlusAndMinusItsAngleInItsTime) {
    double t0 = s.now();
    EXPECT_NEAR(swing(), 12, 0.1f) << "starts on the positive side";
    s.runUntil(t0, 1.0);
    EXPECT_NEAR(swing(), 0, 0.2f);
    // rtime is the time for one side to the other: 12 to -12 in 2 s, through 0 after 1 s, and back
    // at 12 after 4 s.
    s.runUntil(t0, 2.0);
    EXPECT_NEAR(swing(), -12, 0.1f);
    s.runUntil(t0, 4.0);
    EXPECT_NEAR(swing(), 12, 0.1f);
    // Both start values lie outside the swing, so the first frame replaces them. The extremes then
    // show that the load reaches its full angle without passing it.
    float lo = 99, hi = -99;
    for (int i = 0; i < 400; ++i) {
        s.engine.runFrames(1, uitest::kDt);
        lo = std::min(lo, swing());
        hi = std::max(hi, swing());
    }
    EXPECT_NEAR(lo, -12, 0.05f);
    EXPECT_NEAR(hi, 12, 0.05f);
}

TEST_F(CraneAndStructure, OnlyCharAnimBreaksItThePartsGetTheirMassThenFallAndTheRopeGoes) {
    auto* breaker = s.comp<BreakTrigger>("Tower");
    breaker->onTriggerEnter(colliderOn(s.engine, "Car", "Player"));
    s.run(0.5);
    EXPECT_EQ(breaker->rb, nullptr);
    EXPECT_EQ(s.obj("Tower/High")->getComponent<rw::Rigidbody>(), nullptr) << "no mass before it breaks";
    EXPECT_TRUE(s.obj("Crane/Hook/Rope")->activeSelf());

    // This collider keeps the default tag, so it is the object's name that sets off the break.
    breaker->onTriggerEnter(colliderOn(s.engine, "char_anim"));
    auto* low = s.obj("Tower/Low")->getComponent<rw::Rigidbody>();
    auto* high = s.obj("Tower/High")->getComponent<rw::Rigidbody>();
    // The bodies are expected without any frame in between, and the test stops here if one is
    // absent because both pointers are used below.
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(breaker->rb, high) << "the last one added";
    EXPECT_FLOAT_EQ(low->mass, 4);
    EXPECT_TRUE(high->useGravity);
    EXPECT_FALSE(s.obj("Crane/Hook/Rope")->activeSelf());
    // The top part was resting on nothing but the bottom one: knocked off its place it falls to the ground.
    s.obj("Tower/High")->transform().setPosition({9, 3.5f, 0});
    s.run(1.5);
    // At x = 9 the part is clear of Low, whose edge is at x = 7, and it drops to the ground. Its
    // box is 2 high, so it rests with its centre at 1.
    EXPECT_NEAR(height(s, "Tower/High"), 1.0f, 0.1f);

    // A second entry breaks nothing more; the rope call repeats.
    s.obj("Crane/Hook/Rope")->setActive(true);
    breaker->onTriggerEnter(colliderOn(s.engine, "char_anim"));
    EXPECT_EQ(breaker->rb, high);
    EXPECT_FALSE(s.obj("Crane/Hook/Rope")->activeSelf());
    // 1.5 + 5.6 = 7.1 s after the break. The second entry came at 1.5 s, so a removal timer
    // restarted by it would have kept the parts until 8.5 s.
    s.run(5.6);  // 7 s after the break the parts are gone
    // The search covers inactive objects too, so parts that were merely hidden would not pass.
    EXPECT_EQ(s.engine.findIncludingInactive("Tower/Low"), nullptr);
    EXPECT_EQ(s.engine.findIncludingInactive("Tower/High"), nullptr);
}

TEST(PlaneTakeOff, ThePlayerStartsThePlaneAndItsEngineAndItFliesToTheEndOfItsPath) {
    UiScene s;
    s.load(R"({"objects": [
      {"name": "Path", "components": [{"type": "CurvePath", "controlPoints": [[0, 0, 0], [0, 0, 20], [0, 10, 40], [0, 30, 60]]}]},
      {"name": "Runway", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PlaneController"}],
       "children": [{"name": "AiCar", "components": [
          {"type": "AudioSource", "clip": "plane_loop", "loop": true, "enabled": false},
          {"type": "BezierController", "path": "Path", "speed": 30, "byDist": true}]}]}]})");
    s.run(0.1);
    auto* plane = s.comp<PlaneController>("Runway");
    // The scene names no plane for the controller; it finds the AiCar child itself.
    EXPECT_EQ(plane->plane, s.obj("Runway/AiCar"));
    plane->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    EXPECT_FALSE(s.comp<BezierController>("Runway/AiCar")->started);
    plane->onTriggerEnter(colliderOn(s.engine, "Car", "Player"));
    EXPECT_TRUE(s.comp<BezierController>("Runway/AiCar")->started);
    // The sound source is disabled in the scene, so the player's entry has to switch it on
    // together with the flight.
    EXPECT_TRUE(s.comp<rw::AudioSource>("Runway/AiCar")->enabled());
    s.run(1.0);
    EXPECT_GT(height(s, "Runway/AiCar"), 0.5f) << "climbing";
    s.run(4.0);
    // The straight line between the ends of the path is about 67 units and the speed is 30, so 5 s
    // leave ample time to arrive. The whole Runway object goes, not only the plane, so the pointer
    // taken above must not be used after this.
    EXPECT_EQ(s.engine.findIncludingInactive("Runway"), nullptr) << "gone at the end of its path";
}
