// The moving and rotating props: spinners and pendulums, the plain rotators, the pulsing scale,
// the scrolling textures, the spinner's switch volumes and the path follower.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/ArrowPanelAnimation.h"
#include "game/props/BezierController.h"
#include "game/props/MaterialOffsetChange.h"
#include "game/props/ObjectRotateTo.h"
#include "game/props/ObjectRotationHandler.h"
#include "game/props/PingPong.h"
#include "game/props/Rotate.h"
#include "game/props/RotateObject.h"
#include "game/props/StopObjRotation.h"
#include "game/screens/UiFixture.h"
#include "game/support/TriggerCollider.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

using uitest::UiScene;

namespace {

using gametest::colliderOn;

// The angle (−180, 180] the object is turned by about a local axis, from its rotation.
float turnedAbout(const rw::GameObject* o, rw::Vector3 axis) {
    // Reading a single Euler angle gives the turn only while the object is turned about that one
    // axis, which is how the scenes in these tests are set up.
    rw::Vector3 e = o->transform().localEulerAngles();
    // The first component of the axis that is not zero picks the angle, so {0, 1, 0} reads y.
    float a = axis.x != 0 ? e.x : axis.y != 0 ? e.y : e.z;
    // Euler angles may come back as 350 where −10 is meant. This turns 350 into −10 and leaves 180
    // as it is.
    return a > 180 ? a - 360 : a;
}

}  // namespace

TEST(RotateObject, ASpinnerTurnsItsSpeedPerFrameAt60FpsAndAsFastPerSecondAtOtherRates) {
    // The degrees follow from 1.5 per frame at 60 fps: 30 frames give 45. At 120 fps each frame
    // turns 0.75, so 60 frames give 45, and at 30 fps 15 frames of 3 do the same. At a time scale
    // of 0.2 the 30 frames give 9.
    struct Case {
        const char* name;
        double dt;
        int frames;
        float timeScale;
        float degrees;
    };
    // speed 1.5 degrees a frame about Z: 90 degrees a second at 60 fps.
    for (const Case& c : {Case{"60 fps", 1.0 / 60, 30, 1, 45}, Case{"120 fps", 1.0 / 120, 60, 1, 45},
                          Case{"30 fps", 1.0 / 30, 15, 1, 45}, Case{"slow motion", 1.0 / 60, 30, 0.2f, 9}}) {
        UiScene s;
        s.load(R"({"objects": [{"name": "Fan", "components": [{"type": "RotateObject", "speed": 1.5}]}]})");
        s.engine.runFrames(1, c.dt);  // starts
        // Measured after the first frame, so whatever the spinner turns while starting is left out
        // of the difference.
        float before = turnedAbout(s.obj("Fan"), {0, 0, 1});
        s.engine.time().setTimeScale(c.timeScale);
        s.engine.runFrames(c.frames, c.dt);
        EXPECT_NEAR(turnedAbout(s.obj("Fan"), {0, 0, 1}) - before, c.degrees, 1e-2f) << c.name;
    }
}

// Still gives no speed and must stay at its 10 degrees. Swing has a speed of 50, which as a
// spinner would turn it about 1500 degrees in half a second, 60 past whole turns, so any use of it
// would show.
TEST(RotateObject, SpeedZeroHoldsStillAndAPendulumIgnoresSpeed) {
    UiScene s;
    s.load(R"({"objects": [
      {"name": "Still", "rotation": [0, 0, 10], "components": [{"type": "RotateObject"}]},
      {"name": "Swing", "rotation": [0, 30, 0], "components": [{"type": "RotateObject", "r_type": "Pendulum",
        "axis": "Y", "pendulum_dist": 20, "pendumum_time": 1, "speed": 50}]}]})");
    s.engine.runFrames(1, uitest::kDt);
    s.run(0.5);
    EXPECT_NEAR(turnedAbout(s.obj("Still"), {0, 0, 1}), 10, 1e-3f);
    // Half way through its first swing the pendulum is back at the scene's angle, spin or no spin.
    EXPECT_NEAR(turnedAbout(s.obj("Swing"), {0, 1, 0}), 30, 0.2f);
}

// The distance is counted to each side of the scene's angle: 20 about 30 gives a swing between 10
// and 50. pendumum_time is the time of one crossing, so a full period here is 3 s.
TEST(RotateObject, APendulumSwingsFromMinusToPlusItsDistanceAboutTheScenesAngle) {
    UiScene s;
    s.load(R"({"objects": [{"name": "Swing", "rotation": [0, 0, 30], "components": [{"type": "RotateObject",
      "r_type": "Pendulum", "axis": "Z", "pendulum_dist": 20, "pendumum_time": 1.5}]}]})");
    s.engine.runFrames(1, uitest::kDt);
    // Taken after the first frame, when the swing begins. runUntil counts from this moment and not
    // from the previous call.
    double t0 = s.now();
    EXPECT_NEAR(turnedAbout(s.obj("Swing"), {0, 0, 1}), 10, 0.1f) << "starts on the negative side";
    s.runUntil(t0, 1.5);  // one swing: at the positive side
    EXPECT_NEAR(turnedAbout(s.obj("Swing"), {0, 0, 1}), 50, 0.1f);
    s.runUntil(t0, 3.0);
    EXPECT_NEAR(turnedAbout(s.obj("Swing"), {0, 0, 1}), 10, 0.1f);
    // Start beyond any real angle, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f;
    // Sampling each frame also catches a swing that goes too far between the moments checked
    // above.
    for (int i = 0; i < 600; ++i) {  // two more full periods
        s.engine.runFrames(1, uitest::kDt);
        float a = turnedAbout(s.obj("Swing"), {0, 0, 1});
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_NEAR(lo, 10, 0.05f);
    EXPECT_NEAR(hi, 50, 0.05f);
    // The other angles stay as they were.
    EXPECT_NEAR(s.obj("Swing")->transform().localEulerAngles().x, 0, 1e-2f);
}

// At 60 fps, 30 frames of 2 degrees give 60 for Rotate, and half a second at 90 degrees a second
// gives 45 for ObjectRotateTo.
TEST(Rotators, RotateTurnsPerFrameAndObjectRotateToPerSecondOfGameTime) {
    UiScene s;
    s.load(R"({"objects": [
      {"name": "PerFrame", "components": [{"type": "Rotate", "speed": [0, 2, 0]}]},
      {"name": "PerSecond", "components": [{"type": "ObjectRotateTo", "ySpeed": 90}]}]})");
    s.engine.runFrames(1, 1.0 / 60);
    float f0 = turnedAbout(s.obj("PerFrame"), {0, 1, 0}), s0 = turnedAbout(s.obj("PerSecond"), {0, 1, 0});
    s.engine.runFrames(30, 1.0 / 60);
    EXPECT_NEAR(turnedAbout(s.obj("PerFrame"), {0, 1, 0}) - f0, 60, 1e-2f);
    EXPECT_NEAR(turnedAbout(s.obj("PerSecond"), {0, 1, 0}) - s0, 45, 1e-2f);
    s.engine.time().setTimeScale(0);
    // Frames still run at a time scale of 0, so a rotation that only counted frames would go on
    // from 60 to 120 here.
    s.engine.runFrames(30, 1.0 / 60);
    EXPECT_NEAR(turnedAbout(s.obj("PerFrame"), {0, 1, 0}) - f0, 60, 1e-2f) << "time stopped";
    EXPECT_NEAR(turnedAbout(s.obj("PerSecond"), {0, 1, 0}) - s0, 45, 1e-2f) << "time stopped";
}

// The top is 1.3 times the scene's own scale, so X goes from 2 to 2.6 and Y from 1 to 1.3. After
// the delay of 1 s each way takes 0.5 s: top at 1.5 s, back at 2 s, top again at 2.5 s.
TEST(PingPongScale, PulsesXAndYAfterItsStartDelayAndLeavesZ) {
    UiScene s;
    s.load(R"({"objects": [{"name": "Sign", "scale": [2, 1, 1], "components": [{"type": "PingPong",
      "time": 0.5, "startAfter": 1, "effectType": "linear"}]}]})");
    s.engine.runFrames(1, uitest::kDt);
    double t0 = s.now();
    s.runUntil(t0, 0.99);
    uitest::expectVec(s.obj("Sign")->transform().localScale(), {2, 1, 1}, 1e-4f, "before the start");
    s.runUntil(t0, 1.25);  // half way up
    // Linear growth gives half of the 30 percent at this point: 2 × 1.15 is 2.3.
    uitest::expectVec(s.obj("Sign")->transform().localScale(), {2.3f, 1.15f, 1}, 0.02f, "growing");
    s.runUntil(t0, 1.5);
    uitest::expectVec(s.obj("Sign")->transform().localScale(), {2.6f, 1.3f, 1}, 0.02f, "top");
    s.runUntil(t0, 2.0);
    uitest::expectVec(s.obj("Sign")->transform().localScale(), {2, 1, 1}, 0.02f, "back");
    s.runUntil(t0, 2.5);
    uitest::expectVec(s.obj("Sign")->transform().localScale(), {2.6f, 1.3f, 1}, 0.02f, "again");
}

TEST(ScrollingTextures, TheOffsetFollowsTheGameClockOnTheChosenAxis) {
    // perSecond is the expected scroll for each second of game time. Cases that give no
    // scrollSpeed expect the default of 0.5. X wins when both axes are set, and with neither set
    // even a speed of 3 moves nothing.
    struct Case {
        const char* name;
        const char* fields;
        rw::Vector2 perSecond;
    };
    for (const Case& c : {Case{"x", R"("Xaxis": true)", {0.5f, 0}}, Case{"y", R"("Yaxis": true)", {0, 0.5f}},
                          Case{"down to top", R"("Yaxis": true, "DownToTop": true)", {0, -0.5f}},
                          Case{"both: only x", R"("Xaxis": true, "Yaxis": true)", {0.5f, 0}},
                          Case{"neither", R"("scrollSpeed": 3)", {0, 0}}}) {
        UiScene s;
        s.load(std::string(R"({"objects": [{"name": "Belt", "components": [
          {"type": "MeshRenderer", "mesh": "plane", "materials": ["Arrow"]},
          {"type": "MaterialOffsetChange", )") +
               c.fields + "}]}]}");
        s.run(2.0);
        // The expected offset uses the engine's clock instead of the 2 s just run, because the
        // offset follows the clock's total time.
        float t = s.engine.time().time();
        rw::Vector2 got = s.comp<rw::MeshRenderer>("Belt")->material(0).getTextureOffset("_MainTex");
        EXPECT_NEAR(got.x, c.perSecond.x * t, 1e-4f) << c.name;
        EXPECT_NEAR(got.y, c.perSecond.y * t, 1e-4f) << c.name;
        // Time stopped: the scroll stands still.
        s.engine.time().setTimeScale(0);
        s.run(1.0);
        rw::Vector2 still = s.comp<rw::MeshRenderer>("Belt")->material(0).getTextureOffset("_MainTex");
        // Exact equality is right here: with the clock stopped the offset has the same value on
        // every frame.
        EXPECT_EQ(still, got) << c.name;
    }
}

TEST(ScrollingTextures, AnArrowPanelScrollsOneMaterialAndKeepsTheFirstMaterialsOtherOffset) {
    // vertical tells which part of the offset scrolls, and sign in which direction. Without front
    // the scroll is along X, where ToLeft makes it negative. With front it is along Y, where
    // backward does.
    struct Case {
        const char* name;
        const char* fields;
        bool vertical;
        float sign;
    };
    for (const Case& c :
         {Case{"front", R"("front": true)", true, 1},
          Case{"backward", R"("front": true, "backward": true)", true, -1},
          Case{"right", R"("ToLeft": false)", false, 1}, Case{"left", R"("ToLeft": true)", false, -1}}) {
        UiScene s;
        s.load(std::string(R"({"objects": [{"name": "Panel", "components": [
          {"type": "MeshRenderer", "mesh": "box", "materials": ["Metal", "Arrow"]},
          {"type": "ArrowPanelAnimation", "AnimationSpeed": 2, "indexValue": 1, )") +
               c.fields + "}]}]}");
        auto* r = s.comp<rw::MeshRenderer>("Panel");
        // Two different values, so that the check below can tell which part was carried over to
        // the scrolling material.
        r->material(0).setTextureOffset("_MainTex", {0.25f, 0.75f});
        s.run(1.0);
        // At a speed of 2 the offset is about 2 after 1 s, or −2 for the reversed cases.
        float want = c.sign * 2 * s.engine.time().time();
        rw::Vector2 got = r->material(1).getTextureOffset("_MainTex");
        if (c.vertical) {
            // The part that does not scroll comes from material 0. Material 1 was never given an
            // offset by the test.
            EXPECT_NEAR(got.x, 0.25f, 1e-5f) << c.name;
            EXPECT_NEAR(got.y, want, 1e-4f) << c.name;
        } else {
            EXPECT_NEAR(got.x, want, 1e-4f) << c.name;
            EXPECT_NEAR(got.y, 0.75f, 1e-5f) << c.name;
        }
        // indexValue 1 picks the second material, so the first one must keep what the test set.
        EXPECT_EQ(r->material(0).getTextureOffset("_MainTex"), rw::Vector2(0.25f, 0.75f)) << c.name;
    }
}

// A spinner under an object whose volume starts it, with a second volume beside it that stops it.
// The tests call the trigger methods themselves, so the positions of the volumes do not matter.
class SpinnerSwitches : public ::testing::Test {
protected:
    UiScene s;
    RotateObject* spinner = nullptr;
    void SetUp() override {
        s.load(R"({"objects": [{"name": "Hazard", "components": [{"type": "BoxCollider", "isTrigger": true,
            "size": [10, 4, 10]}, {"type": "ObjectRotationHandler"}], "children": [
          {"name": "Blades", "components": [{"type": "RotateObject", "axis": "Y", "speed": 4}]},
          {"name": "Stop", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true},
            {"type": "StopObjRotation"}]}]}]})");
        s.run(0.2);  // past the stop volume's 0.1 s
        spinner = s.comp<RotateObject>("Hazard/Blades");
    }
    // The blades turn about Y only, so this one angle describes their whole rotation.
    float yaw() { return turnedAbout(s.obj("Hazard/Blades"), {0, 1, 0}); }
};

TEST_F(SpinnerSwitches, TheSpinnerStandsStillUntilThePlayerEntersAndStopsAtTheStopVolume) {
    // A RotateObject by itself starts turning at once, as the tests above show, but in this scene
    // it has to begin switched off.
    EXPECT_FALSE(spinner->enabled());
    // The scene text names no rotateScript, so the stop volume must have found the spinner for
    // itself.
    EXPECT_EQ(s.comp<StopObjRotation>("Hazard/Stop")->rotateScript, spinner);
    float still = yaw();
    s.run(0.3);
    // Compared exactly, since a disabled spinner applies no rotation at all.
    EXPECT_EQ(yaw(), still);
    auto* handler = s.comp<ObjectRotationHandler>("Hazard");
    auto* stop = s.comp<StopObjRotation>("Hazard/Stop");
    handler->onTriggerEnter(colliderOn(s.engine, "Traffic", "AICars"));
    EXPECT_FALSE(spinner->enabled()) << "only the player starts it";
    handler->onTriggerEnter(colliderOn(s.engine, "Car", "Player"));
    EXPECT_TRUE(spinner->enabled());
    s.run(0.3);
    // At 4 degrees a frame for 60 fps, 0.3 s turns about 72 degrees, well short of a full turn
    // that would look like standing still.
    EXPECT_NE(yaw(), still);
    stop->onTriggerEnter(colliderOn(s.engine, "Traffic2", "AICars"));
    EXPECT_TRUE(spinner->enabled()) << "only the player stops it";
    stop->onTriggerEnter(colliderOn(s.engine, "Car2", "Player"));
    EXPECT_FALSE(spinner->enabled());
    // Entering again after a stop must restart the spinner, so the handler does not work only
    // once.
    handler->onTriggerEnter(colliderOn(s.engine, "Car3", "Player"));
    ASSERT_TRUE(spinner->enabled());
    // Called directly, as the other way to stop the spinner without the stop volume.
    handler->DisableRotateObj();
    EXPECT_FALSE(spinner->enabled());
}

// The plane hangs under a carrier, so the tests can see whether the end of the path removes the
// parent too.
class PathFollower : public ::testing::Test {
protected:
    UiScene s;
    // Only the follower component differs between the tests. The frame at the end lets it start,
    // so a test can fetch it and set started afterwards.
    void load(const char* follower) {
        // A straight path 10 m long along +X (one segment), and a plane on a carrier object.
        s.load(std::string(R"({"objects": [
          {"name": "Path", "components": [{"type": "CurvePath", "controlPoints": [[0, 5, 0], [4, 5, 0], [6, 5, 0], [10, 5, 0]]}]},
          {"name": "Carrier", "children": [{"name": "Plane", "position": [0, 5, 0], "components": [)") +
               follower + "]}]}]}");
        s.engine.runFrames(1, uitest::kDt);
    }
    // Looked up anew each time, because the follower can remove the plane. A pointer kept by a
    // test would then be dangling, while this returns null.
    rw::GameObject* plane() { return s.engine.findIncludingInactive("Carrier/Plane"); }
};

TEST_F(PathFollower, NeverStartedItStaysWhereTheScenePutIt) {
    load(R"({"type": "BezierController", "path": "Path", "speed": 5, "byDist": true})");
    // 5 s at 5 m/s would be 25 m on a path of 10 m, so a follower that had started would be long
    // gone.
    s.run(5);
    ASSERT_NE(plane(), nullptr);
    uitest::expectVec(plane()->transform().position(), {0, 5, 0}, 1e-5f);
}

TEST_F(PathFollower, StartedItFliesAlongFacingItsWayAndIsRemovedWithItsParentAtTheEnd) {
    load(R"({"type": "BezierController", "path": "Path", "speed": 4, "byDist": true})");
    auto* f = plane()->getComponent<BezierController>();
    rw::LogCapture log;
    // The follower waits for this flag, which the test sets itself.
    f->started = true;
    s.run(1.0);
    uitest::expectVec(plane()->transform().position(), {4, 5, 0}, 0.05f);
    uitest::expectVec(plane()->transform().forward(), {1, 0, 0}, 1e-3f);
    // Time stopped does not count as the end of the path.
    s.engine.time().setTimeScale(0);
    s.run(0.5);
    ASSERT_NE(plane(), nullptr);
    s.engine.time().setTimeScale(1);
    // With the first second this makes 2.4 s of game time, or 9.6 m of the 10 m at 4 m/s. The 0.2
    // s that follow bring it to 10.4 m, past the end.
    s.run(1.4);
    ASSERT_NE(plane(), nullptr) << "still short of the end";
    EXPECT_FALSE(log.contains("PATH ENDED.."));
    s.run(0.2);
    // The search is for the carrier, not just the plane: the whole parent has to be gone.
    EXPECT_EQ(s.engine.findIncludingInactive("Carrier"), nullptr);
    EXPECT_TRUE(log.contains("PATH ENDED.."));
}

TEST_F(PathFollower, ByParameterTheWholePartIsTheSegment) {
    // Without byDist the speed counts in curve parameter per second, so 1 s at 0.5 gives 0.5:
    // segment 0, half way. Its X is (0 + 3 × 4 + 3 × 6 + 10) / 8 = 5. Taken as a distance, the
    // same speed would have brought the plane only to 0.5.
    load(R"({"type": "BezierController", "path": "Path", "speed": 0.5})");
    plane()->getComponent<BezierController>()->started = true;
    s.run(1.0);
    // Half way through the single segment by parameter: the Bézier's middle point.
    uitest::expectVec(plane()->transform().position(), {5, 5, 0}, 0.05f);
}
