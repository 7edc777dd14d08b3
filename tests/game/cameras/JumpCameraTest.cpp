// The jump cameras: the cut, the slow motion and its end (also when the car is wrecked, a second
// jump comes in the middle, or the level goes away), the aim at the car, and the plain cut.
#include <gtest/gtest.h>

#include "game/cameras/CameraTouchMovementControl.h"
#include "game/cameras/JumpEffectHandler.h"
#include "game/cameras/RotatorJumpCollider.h"
#include "game/screens/UiFixture.h"
#include "game/settings/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarCameraRig.h"

using uitest::UiScene;

namespace {

// A main camera, two jump cameras around the ramp, the jump volume and a car driving past.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "JumpCam1", "active": false, "position": [20, 5, 0], "components": [{"type": "Camera"}]},
  {"name": "JumpCam2", "active": false, "position": [-20, 5, 0], "components": [{"type": "Camera"}]},
  {"name": "Jump", "components": [{"type": "BoxCollider", "isTrigger": true},
     {"type": "JumpEffectHandler", "cameras": ["JumpCam1", "JumpCam2"]},
     {"type": "RotatorJumpCollider", "enabled": false, "cameras": ["JumpCam1", "JumpCam2"]}]},
  {"name": "Car", "tag": "Player", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]}
]})";

// Each test gets a fresh copy of the scene. One frame runs before the handler is fetched, and by
// then it has already found the main camera. The tests call the trigger hook directly, so no
// physics contact is needed and the moment of entry is exact.
class JumpCamera : public ::testing::Test {
protected:
    UiScene s;
    JumpEffectHandler* jump = nullptr;
    void SetUp() override {
        s.load(kScene);
        s.engine.runFrames(1, uitest::kDt);
        jump = s.comp<JumpEffectHandler>("Jump");
    }
    // Dereferences the car's collider, so it must not be called once a test has destroyed the car.
    rw::Collider& car() { return *s.comp<rw::BoxCollider>("Car"); }
    bool mainOn() { return s.obj("Main Camera")->activeSelf(); }
    // Adds the two active flags, giving 0, 1 or 2. A cut must give exactly 1.
    int jumpCamsOn() { return s.obj("JumpCam1")->activeSelf() + s.obj("JumpCam2")->activeSelf(); }
    float scale() { return s.engine.time().timeScale(); }
    /// Runs frames until the game clock reads `t` seconds after `origin` (in slow motion too).
    void runUntil(double origin, double t) {
        while (s.now() < origin + t - 1e-9) s.engine.runFrames(1, uitest::kDt);
    }
};

}  // namespace

// A collider tagged "AICars" enters instead of the player. The 1.0 s run reaches past 0.5 s, where
// a player's jump would already be in slow motion, so a delayed reaction would show up as well.
TEST_F(JumpCamera, FindsTheMainCameraAndIgnoresAnythingButThePlayer) {
    EXPECT_EQ(jump->mainCarCamera, s.obj("Main Camera"));
    rw::GameObject* traffic = s.engine.createObject("Traffic");
    traffic->setTag("AICars");
    jump->onTriggerEnter(*traffic->addComponent<rw::BoxCollider>());
    s.run(1.0);
    EXPECT_TRUE(mainOn());
    EXPECT_EQ(jumpCamsOn(), 0);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(jump->jumpStarted);
}

TEST_F(JumpCamera, CutsSlowsToAFifthAndComesBackOnItsGameTimeTimeline) {
    rw::LogCapture log;
    // The unscaled clock is read before the entry so that the real length of the jump can be
    // compared with its game time at the end.
    double real0 = s.engine.time().unscaledTimeExact();
    double t0 = s.now();
    jump->onTriggerEnter(car());
    EXPECT_TRUE(log.contains("hit::Car"));
    EXPECT_TRUE(jump->jumpStarted);
    EXPECT_FALSE(mainOn());
    EXPECT_EQ(jumpCamsOn(), 1);
    // The camera is picked at random, so the test follows the handler's own index instead of
    // expecting a particular one.
    rw::GameObject* chosen = jump->cameras[static_cast<size_t>(jump->randomCameraInt)];
    EXPECT_TRUE(chosen->activeSelf());

    struct Mark {
        double gameTime;
        float scale;
        bool cut;
    };
    // The marks sit 0.05 s either side of the three changes: slow at 0.5 s, full speed at 1.2 s
    // and main camera back at 2.0 s. All are measured from the same t0 in game time, so slow
    // motion stretches the wait but not the marks.
    for (Mark m : {Mark{0.45, 1, true}, Mark{0.55, 0.2f, true}, Mark{1.15, 0.2f, true}, Mark{1.25, 1, true},
                   Mark{1.95, 1, true}, Mark{2.05, 1, false}}) {
        runUntil(t0, m.gameTime);
        EXPECT_FLOAT_EQ(scale(), m.scale) << "at " << m.gameTime << " s of game time";
        EXPECT_EQ(!mainOn(), m.cut) << "at " << m.gameTime;
        EXPECT_EQ(jumpCamsOn(), m.cut ? 1 : 0) << "at " << m.gameTime;
    }
    // The loop stopped at the 2.05 mark, so the last full-speed stretch counts 0.85 s: 0.5 + 0.7 /
    // 0.2 + 0.85 = 4.85 s of real time. The tolerance covers the frames that overshoot a mark.
    EXPECT_FALSE(jump->jumpStarted);
    // 0.5 s at full speed, 0.7 s of game time at a fifth (3.5 s), 0.8 s at full speed.
    EXPECT_NEAR(s.engine.time().unscaledTimeExact() - real0, 4.85, 0.03);
}

TEST_F(JumpCamera, TheChosenCameraKeepsAimingAtTheCarDuringTheCut) {
    jump->onTriggerEnter(car());
    rw::GameObject* cam = jump->cameras[static_cast<size_t>(jump->randomCameraInt)];
    // The car is moved twice after the entry, so an aim taken only once at the cut would fail.
    // From JumpCam1 at (20, 5, 0) to the car at (0, 2, 10) the offset is (-20, -3, 10), which
    // normalizes to about (-0.89, -0.13, 0.44).
    for (rw::Vector3 at : {rw::Vector3{0, 2, 10}, rw::Vector3{3, 6, 25}}) {
        s.obj("Car")->transform().setPosition(at);
        s.run(0.05);
        rw::Vector3 want = (at - cam->transform().position()).normalized();
        uitest::expectVec(cam->transform().forward(), want, 1e-3f);
    }
}

// The car disappears at 0.8 s, between the slowdown at 0.5 s and the return at 1.2 s. Both
// remaining steps, full speed and the camera reset at 2.0 s, must therefore run without the car
// that started them.
TEST_F(JumpCamera, FullSpeedComesBackEvenWhenTheCarIsWreckedDuringTheCut) {
    double t0 = s.now();
    jump->onTriggerEnter(car());
    runUntil(t0, 0.8);
    ASSERT_FLOAT_EQ(scale(), 0.2f);
    s.engine.destroy(s.obj("Car"));  // wrecked and removed in slow motion
    runUntil(t0, 2.1);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_TRUE(mainOn());
}

// The second entry at 0.8 s starts its own timeline on top of the first, which still returns to
// full speed at 1.2 s and resets at 2.0 s. Whatever the overlap, the last change of scale has to
// be back to 1.
TEST_F(JumpCamera, TwoJumpsInARowNeverLeaveTheGameInSlowMotion) {
    double t0 = s.now();
    jump->onTriggerEnter(car());
    runUntil(t0, 0.8);  // the second entry in the first one's slow motion
    jump->onTriggerEnter(car());
    // Just past the first reset at 2.0 s. It ends the second cut too, which then lasted 1.2 s
    // instead of 2.
    runUntil(t0, 2.05);
    EXPECT_TRUE(mainOn()) << "the first reset brings the main camera back";
    EXPECT_EQ(jumpCamsOn(), 0) << "and puts every jump camera away";
    runUntil(t0, 2.5);  // the second set goes on: 0.2 at 1.3, 1 at 2.0, reset at 2.8
    runUntil(t0, 3.0);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_TRUE(mainOn());
    s.run(5.0);
    EXPECT_FLOAT_EQ(scale(), 1);
    // With no call left pending, nothing can change the scale or the cameras later on.
    EXPECT_FALSE(jump->IsCallScheduled());
}

// No jump has started and 0.5 is not the jump's own scale, so the reset must set 1 outright.
// Undoing the slowdown by dividing by 0.2 would give 2.5.
TEST_F(JumpCamera, TimeResetPutsFullSpeedBackWhateverTheScaleWas) {
    s.engine.time().setTimeScale(0.5f);
    jump->TimeReset();
    EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(JumpCamera, TheSoundsSlowDownWithTheGameAndComeBackWithIt) {
    auto& audio = s.engine.system<rw::AudioSystem>();
    double t0 = s.now();
    jump->onTriggerEnter(car());
    // 0.6 s lies inside the slow stretch and 1.25 s just after it, so the audio factor is read
    // once in each state.
    runUntil(t0, 0.6);
    EXPECT_FLOAT_EQ(audio.slowMotion(), 0.2f);
    runUntil(t0, 1.25);
    EXPECT_FLOAT_EQ(audio.slowMotion(), 1.0f);
}

TEST_F(JumpCamera, AJumpVolumeRemovedInSlowMotionPutsFullSpeedBack) {
    double t0 = s.now();
    jump->onTriggerEnter(car());
    runUntil(t0, 0.7);
    ASSERT_FLOAT_EQ(scale(), 0.2f);
    // The handler goes away before its own return to full speed at 1.2 s. The scale is checked
    // only 0.05 s later, so it must be restored by the removal and not by the timeline.
    s.engine.destroy(s.obj("Jump"));
    s.run(0.05);
    EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(JumpCamera, ThePlainJumpCutsForTwoSecondsOfGameTimeWithoutSlowMotion) {
    // Both handlers sit on the same object and share the jump cameras, so only one is left
    // enabled. The short run after the switch lets the plain one find the main camera before the
    // entry.
    jump->setEnabled(false);
    auto* plain = s.comp<RotatorJumpCollider>("Jump");
    plain->setEnabled(true);
    s.run(0.05);
    EXPECT_EQ(plain->mainCarCamera, s.obj("Main Camera"));
    double t0 = s.now();
    plain->onTriggerEnter(car());
    EXPECT_FALSE(mainOn());
    EXPECT_EQ(jumpCamsOn(), 1);
    // 1.0 s is inside the stretch where the other handler would have slowed the game.
    runUntil(t0, 1.0);
    EXPECT_FLOAT_EQ(scale(), 1);
    runUntil(t0, 1.95);
    EXPECT_FALSE(mainOn());
    runUntil(t0, 2.05);
    EXPECT_TRUE(mainOn());
    EXPECT_EQ(jumpCamsOn(), 0);
}

// Uses a scene of its own, because the real follow rig with its orbit pivot has to stand above the
// main camera. The cut switches off only the camera object, so the rig and pivot must go on
// working meanwhile.
TEST(JumpCameraHandBack, TheFollowCameraAndTheOrbitRigTakeOverWhereTheCarIsAfterTheCut) {
    UiScene s;
    s.load(R"({"objects": [
      {"prefab": "CarCameraRig", "name": "Car Camera Rig",
       "overrides": [{"path": "Pivot", "components": [{"type": "CameraTouchMovementControl"}]}]},
      {"name": "JumpCam1", "active": false, "position": [20, 5, 0], "components": [{"type": "Camera"}]},
      {"name": "Jump", "components": [{"type": "BoxCollider", "isTrigger": true},
         {"type": "JumpEffectHandler", "cameras": ["JumpCam1"]}]},
      {"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody", "useGravity": false},
         {"type": "BoxCollider", "size": [2, 1, 4]}]}]})");
    s.engine.runFrames(1, uitest::kDt);
    auto* rig = s.comp<rw::CarCameraRig>("Car Camera Rig");
    // The rig needs its target before the car sets off; the 0.5 s run then has it following before
    // the cut.
    rig->SetTargetCar(s.obj("Car"));
    auto* orbit = s.comp<CameraTouchMovementControl>("Car Camera Rig/Pivot");
    auto* body = s.comp<rw::Rigidbody>("Car");
    body->setVelocity({0, 0, 15});  // the car flies on through the cut
    s.run(0.5);
    auto* jump = s.comp<JumpEffectHandler>("Jump");
    double t0 = s.now();
    jump->onTriggerEnter(*s.comp<rw::BoxCollider>("Car"));
    ASSERT_FALSE(s.obj("Car Camera Rig/Pivot/Main Camera")->activeSelf());
    while (s.now() < t0 + 2.0 + 1e-9) s.engine.runFrames(1, uitest::kDt);
    rw::GameObject* main = s.obj("Car Camera Rig/Pivot/Main Camera");
    ASSERT_TRUE(main->activeSelf());
    EXPECT_EQ(CameraTouchMovementControl::Instance, orbit) << "the same orbit rig";
    EXPECT_EQ(rw::Camera::main(s.engine), main->getComponent<rw::Camera>());
    // The rig kept following while the jump camera was on: it is over the car, the camera behind it.
    rw::Vector3 car = s.obj("Car")->transform().position();
    // At 15 units per second for 0.5 s before the cut and 2 s during it, the car is near z = 37.5.
    // A rig that had stopped at the cut would be left about 30 units behind.
    EXPECT_GT(car.z, 30.0f);
    rw::Vector3 pivot = s.obj("Car Camera Rig")->transform().position();
    EXPECT_NEAR(pivot.z, car.z, 1.0f);
    EXPECT_NEAR(pivot.y, car.y + rig->wantedHeight(), 0.2f);
    EXPECT_LT(main->transform().position().z, car.z - 3.0f);
}

TEST_F(JumpCamera, WithReducedMotionTheCameraStillCutsButTheGameNeverSlows) {
    // The setting is changed before the entry, so the whole jump runs under it.
    ASSERT_TRUE(PlayerSettings::of(s.engine).set(Setting::ReducedMotion, 1));
    jump->onTriggerEnter(car());
    EXPECT_EQ(jumpCamsOn(), 1) << "the cut stays";
    // The scale is checked after every frame, so even a brief slowdown fails. At full speed the
    // 250 frames of 0.01 s are also 2.5 s of game time, past the camera reset at 2.0 s.
    for (int i = 0; i < 250; ++i) {  // 2.5 s
        s.engine.runFrames(1, uitest::kDt);
        ASSERT_FLOAT_EQ(scale(), 1) << "slowed at frame " << i;
    }
    EXPECT_TRUE(mainOn()) << "the cut ends at 2 s as before";
}
