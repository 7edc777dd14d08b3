// The free-hand pivot: its touch band, the one-finger turn (the opposite way to the gameplay rig),
// the pinch zoom with its limits and coasting, and the Static mode.
#include <gtest/gtest.h>

#include "game/cameras/CameraMovementHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

using rw::TouchPhase;
using rw::Vector2;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct PivotFixture {
    rw::Engine engine;
    rw::GameObject* pivot = nullptr;
    rw::Camera* camera = nullptr;
    CameraMovementHandler* handler = nullptr;

    explicit PivotFixture(float fov = 50) {
        pivot = engine.createObject("LookPivot");
        pivot->transform().setEulerAngles({30, 100, 0});
        rw::GameObject* camObject = engine.createObject("Main Camera", pivot);
        camObject->setTag("MainCamera");
        camera = camObject->addComponent<rw::Camera>();
        camera->fieldOfView = fov;
        handler = pivot->addComponent<CameraMovementHandler>();
        engine.frame(kDt);  // start: reads the screen and the camera
    }
    void touch(int finger, TouchPhase phase, Vector2 at) {
        rw::InputSystem::of(engine).injectTouch(finger, phase, at);
    }
    void frame() { engine.frame(kDt); }
    float yaw() const { return pivot->transform().eulerAngles().y; }
    float pitch() const { return pivot->transform().eulerAngles().x; }
    // Two fingers `gap` pixels apart about the screen centre.
    void pinch(TouchPhase phase, float gap) {
        touch(0, phase, {640 - gap / 2, 360});
        touch(1, phase, {640 + gap / 2, 360});
    }
};

}  // namespace

TEST(CameraMovementHandler, TheTouchBandIsTheWholeWidthAndTheMiddleTwoThirdsOfTheHeight) {
    PivotFixture f;
    ASSERT_EQ(f.engine.screen().width, 1280);
    ASSERT_EQ(f.engine.screen().height, 720);
    EXPECT_FLOAT_EQ(f.handler->TouchLimit.x, 0);
    EXPECT_FLOAT_EQ(f.handler->TouchLimit.y, 120);
    EXPECT_FLOAT_EQ(f.handler->TouchLimit.width, 1280);
    EXPECT_FLOAT_EQ(f.handler->TouchLimit.height, 480);
    EXPECT_FLOAT_EQ(f.handler->RightLimit, 1280);
    EXPECT_FLOAT_EQ(f.handler->UpLimit, 600);
    EXPECT_FLOAT_EQ(f.handler->fieldOfView, 50);
}

TEST(CameraMovementHandler, ATouchOnTheEdgeOfTheBandCountsAsOutside) {
    struct Case {
        Vector2 at;
        bool inside;
    };
    for (const Case& c :
         {Case{{640, 120}, false}, Case{{640, 121}, true}, Case{{640, 600}, false}, Case{{640, 599}, true},
          Case{{0, 360}, false}, Case{{1, 360}, true}, Case{{640, 60}, false}}) {
        PivotFixture f;
        f.touch(0, TouchPhase::Began, c.at);
        f.frame();
        EXPECT_EQ(f.handler->isSingleTouchEnabled, c.inside) << "at " << c.at.x << ", " << c.at.y;
    }
}

TEST(CameraMovementHandler, ADragTurnsThePivotTheOppositeWayAndARestingFingerKeepsItTurning) {
    PivotFixture f;
    f.touch(0, TouchPhase::Began, {600, 300});
    f.frame();
    f.touch(0, TouchPhase::Moved, {620, 310});  // 20 px right, 10 px up
    f.frame();
    EXPECT_NEAR(f.yaw(), 100 - 2.0f, 1e-3f) << "a drag to the right lowers the yaw";
    EXPECT_NEAR(f.pitch(), 30 + 1.0f, 1e-3f) << "a drag upward raises the pitch";

    // The finger stays without moving: the last step is applied again every frame.
    f.frame();
    f.frame();
    EXPECT_NEAR(f.yaw(), 100 - 6.0f, 1e-3f);
    EXPECT_NEAR(f.pitch(), 30 + 3.0f, 1e-3f);

    // Lifted: the steps fade by 0.95 and 0.9 a frame.
    f.touch(0, TouchPhase::Ended, {620, 310});
    f.frame();
    EXPECT_FALSE(f.handler->isSingleTouchEnabled);
    EXPECT_NEAR(f.yaw(), 100 - 6.0f - 1.9f, 1e-3f);
    EXPECT_NEAR(f.pitch(), 30 + 3.0f + 0.9f, 1e-3f);
}

TEST(CameraMovementHandler, SpreadingZoomsInPinchingZoomsOutWithinTheLimits) {
    struct Case {
        float startFov;
        float fromGap, toGap;
        float expectedFov;
    };
    // A change of d pixels in the distance moves the field of view by d × 0.1 degrees.
    for (const Case& c :
         {Case{50, 200, 300, 40}, Case{50, 300, 200, 60}, Case{30, 100, 400, 25}, Case{70, 400, 100, 75}}) {
        PivotFixture f(c.startFov);
        f.pinch(TouchPhase::Began, c.fromGap);
        f.frame();
        EXPECT_TRUE(f.handler->isMultiTouchEnabled);
        EXPECT_NEAR(f.camera->fieldOfView, c.startFov, 1e-4f);
        f.pinch(TouchPhase::Moved, c.toGap);
        f.frame();
        EXPECT_NEAR(f.camera->fieldOfView, c.expectedFov, 1e-3f) << c.fromGap << " → " << c.toGap;
        EXPECT_NEAR(f.handler->fieldOfView, c.expectedFov, 1e-3f);
    }
}

TEST(CameraMovementHandler, TheZoomCoastsAfterTheFingersLift) {
    PivotFixture f(50);
    f.pinch(TouchPhase::Began, 200);
    f.frame();
    f.pinch(TouchPhase::Moved, 250);  // −5°
    f.frame();
    ASSERT_NEAR(f.camera->fieldOfView, 45, 1e-3f);
    f.pinch(TouchPhase::Ended, 300);  // lifted while still spreading: −5° in the lift frame
    f.frame();
    EXPECT_NEAR(f.camera->fieldOfView, 40, 1e-3f);
    f.frame();  // no touches: the step coasts down by 0.9 a frame
    EXPECT_FALSE(f.handler->isMultiTouchEnabled);
    EXPECT_NEAR(f.camera->fieldOfView, 40 - 4.5f, 1e-3f);
    f.frame();
    EXPECT_NEAR(f.camera->fieldOfView, 40 - 4.5f - 4.05f, 1e-3f);
}

TEST(CameraMovementHandler, WhileOneFingerOfAPinchStaysTheZoomHoldsStill) {
    PivotFixture f(50);
    f.pinch(TouchPhase::Began, 200);
    f.frame();
    f.pinch(TouchPhase::Moved, 250);
    f.frame();
    f.touch(1, TouchPhase::Ended, {515 + 275, 360});  // one finger lifts 25 px further out
    f.frame();
    ASSERT_NEAR(f.camera->fieldOfView, 42.5f, 1e-3f);

    // Only finger 0 is left: the pinch flag is still set but there is no second touch to read.
    f.touch(0, TouchPhase::Moved, {400, 360});
    f.frame();
    f.frame();
    EXPECT_TRUE(f.handler->isMultiTouchEnabled);
    EXPECT_FALSE(f.handler->isSingleTouchEnabled);
    EXPECT_NEAR(f.camera->fieldOfView, 42.5f, 1e-3f);

    // The last finger lifts; from the next frame on the held step (−2.5°) coasts.
    f.touch(0, TouchPhase::Ended, {400, 360});
    f.frame();
    EXPECT_NEAR(f.camera->fieldOfView, 42.5f, 1e-3f);
    f.frame();
    EXPECT_NEAR(f.camera->fieldOfView, 42.5f - 2.25f, 1e-3f);
}

TEST(CameraMovementHandler, TwoFingersOutsideTheWidthDoNotPinch) {
    PivotFixture f(50);
    f.touch(0, TouchPhase::Began, {0, 360});  // on the left edge
    f.touch(1, TouchPhase::Began, {640, 360});
    f.frame();
    EXPECT_FALSE(f.handler->isMultiTouchEnabled);
}

TEST(CameraMovementHandler, TheStaticModeIgnoresEveryTouch) {
    PivotFixture f(50);
    f.handler->CameraMode = CAMERA_MODE::Static;
    f.touch(0, TouchPhase::Began, {600, 300});
    f.frame();
    f.touch(0, TouchPhase::Moved, {700, 400});
    f.frame();
    f.touch(0, TouchPhase::Ended, {700, 400});
    f.pinch(TouchPhase::Began, 100);
    f.frame();
    f.pinch(TouchPhase::Moved, 400);
    f.frame();
    EXPECT_NEAR(f.yaw(), 100, 1e-3f);
    EXPECT_NEAR(f.pitch(), 30, 1e-3f);
    EXPECT_NEAR(f.camera->fieldOfView, 50, 1e-4f);
}

TEST(CameraMovementHandler, TheAccessorFindsTheComponentOnce) {
    PivotFixture f;
    EXPECT_EQ(CameraMovementHandler::Instance(f.engine), f.handler);
    f.engine.destroy(f.pivot);
    f.frame();
    EXPECT_EQ(CameraMovementHandler::Instance(f.engine), nullptr);
}
