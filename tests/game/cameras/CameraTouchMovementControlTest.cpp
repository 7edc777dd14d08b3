// The gameplay camera rig and its drag region: which finger turns the camera, the turn and its
// glide, the pitch clamp, the level-end spin, the settling of the pivot and the culling distances.
#include <gtest/gtest.h>

#include <string>

#include "game/cameras/CameraTouchMovementControl.h"
#include "game/cameras/TouchRegion.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

using rw::TouchPhase;
using rw::Vector2;

namespace {

constexpr double kDt = 1.0 / 60.0;

// "Car Camera Rig" → pivot (the rig) → "Main Camera"; a drag region elsewhere. Pointer events on the
// region are delivered the way the screen widgets deliver them: in the input phase, before the
// rig's frame step, so the tests call the region's hooks right before stepping the frame.
struct RigFixture {
    rw::Engine engine;
    rw::GameObject* pivot = nullptr;
    rw::Camera* camera = nullptr;
    CameraTouchMovementControl* rig = nullptr;
    TouchRegion* region = nullptr;

    explicit RigFixture(rw::Vector3 pivotEuler = {30, 0, 0}) {
        rw::GameObject* rigRoot = engine.createObject("Car Camera Rig");
        pivot = engine.createObject("Pivot", rigRoot);
        pivot->transform().setEulerAngles(pivotEuler);
        rw::GameObject* camObject = engine.createObject("Main Camera", pivot);
        camObject->setTag("MainCamera");
        camera = camObject->addComponent<rw::Camera>();
        camObject->transform().setLocalPosition({0, 0, -8});
        region = engine.createObject("DragArea")->addComponent<TouchRegion>();
        rig = pivot->addComponent<CameraTouchMovementControl>();
    }
    rw::InputSystem& input() { return rw::InputSystem::of(engine); }
    void touch(int finger, TouchPhase phase, Vector2 at) { input().injectTouch(finger, phase, at); }
    void pressRegion() { region->onPointerDown(rw::PointerEvent{}); }
    void releaseRegion() { region->onPointerUp(rw::PointerEvent{}); }
    void frame() { engine.frame(kDt); }
    float yaw() const { return pivot->transform().eulerAngles().y; }
    float pitch() const { return pivot->transform().eulerAngles().x; }
    float roll() const {
        float z = pivot->transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

// Layers 13, 19 and 28 are not drawn beyond 50 units; every other layer keeps the far plane.
void expectNearLayersCulled(const rw::Camera& camera) {
    ASSERT_EQ(camera.layerCullDistances.size(), 32u);
    for (int layer = 0; layer < 32; ++layer) {
        float expected = (layer == 13 || layer == 19 || layer == 28) ? 50.0f : 0.0f;
        EXPECT_EQ(camera.layerCullDistance(layer), expected) << "layer " << layer;
    }
}

// The rig with its camera, and a driving screen: the drag region over the whole screen and the gas
// pedal bottom right on top of it, both under the play area that pause and result screens hide.
void loadDrivingScreen(rw::Engine& engine) {
    rw::DataValue scene;
    std::string err;
    ASSERT_TRUE(rw::DataValue::parseJson(R"({"objects": [
        {"name": "Car Camera Rig", "children": [
            {"name": "Pivot", "rotation": [30, 0, 0], "components": [{"type": "CameraTouchMovementControl"}], "children": [
                {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -8], "components": [{"type": "Camera"}]}]}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"name": "PlayArea", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
                {"name": "TouchRegion", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "color": [1, 1, 1, 0], "hitTestable": true}, {"type": "TouchRegion"}]},
                {"name": "GasPedal", "components": [
                    {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 200],
                     "anchoredPosition": [-150, 150]},
                    {"type": "Image", "hitTestable": true}]}]}]}]})",
                                         scene, err))
        << err;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("Rig", scene, &err)) << err;
}

}  // namespace

TEST(CameraTouchMovementControl, RegistersItselfAndLimitsTheDrawingDistanceOfThreeLayers) {
    {
        RigFixture f;
        EXPECT_EQ(CameraTouchMovementControl::Instance, f.rig);
        EXPECT_EQ(TouchRegion::Instance, f.region);
        expectNearLayersCulled(*f.camera);
    }
    EXPECT_EQ(CameraTouchMovementControl::Instance, nullptr) << "a finished engine leaves no rig registered";
    EXPECT_EQ(TouchRegion::Instance, nullptr);
}

// Loaded with its scene, the rig is created before the camera below it is active.
TEST(CameraTouchMovementControl, LoadedWithItsSceneTheRigLimitsTheDrawingDistanceOfTheCameraBelowIt) {
    rw::Engine engine;
    rw::DataValue scene;
    std::string err;
    ASSERT_TRUE(rw::DataValue::parseJson(R"({"objects": [
        {"name": "Car Camera Rig", "children": [
            {"name": "Pivot", "components": [{"type": "CameraTouchMovementControl"}], "children": [
                {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]}]})",
                                         scene, err))
        << err;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("Rig", scene, &err)) << err;
    engine.frame(kDt);
    rw::Camera* camera = rw::Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    expectNearLayersCulled(*camera);
}

TEST(CameraTouchMovementControl, AFingerThatGoesDownOnTheRegionTurnsTheCamera) {
    RigFixture f;
    f.pressRegion();
    f.touch(0, TouchPhase::Began, {100, 100});
    f.frame();
    EXPECT_EQ(f.rig->rotationFingerId, 0);
    EXPECT_FALSE(f.rig->StoreFingerID);
    EXPECT_NEAR(f.yaw(), 0, 1e-4f);

    // 10 px to the right: the yaw step is 10 × 0.1 = 1°, × 0.95 for the finger, applied, then × 0.95
    // again for the glide and applied once more: 0.95 + 0.9025.
    f.touch(0, TouchPhase::Moved, {110, 100});
    f.frame();
    EXPECT_NEAR(f.yaw(), 0.95f + 0.9025f, 1e-3f);
    EXPECT_NEAR(f.pitch(), 30, 1e-3f);

    // 20 px up lowers the pitch: 2° × 0.9 = 1.8, then 1.62 for the glide.
    f.touch(0, TouchPhase::Moved, {110, 120});
    f.frame();
    EXPECT_NEAR(f.pitch(), 30 - 1.8f - 1.62f, 1e-3f);
    EXPECT_NEAR(f.roll(), 0, 1e-3f);
}

TEST(CameraTouchMovementControl, AFingerThatWentDownElsewhereNeverTurnsTheCamera) {
    RigFixture f;
    f.touch(0, TouchPhase::Began, {1100, 100});  // on the gas pedal: the region is not pressed
    f.frame();
    EXPECT_EQ(f.rig->positionFingerId, 0);
    EXPECT_EQ(f.rig->rotationFingerId, -1);
    f.pressRegion();  // even a later press of the region does not adopt a finger that is already down
    for (int i = 1; i <= 10; ++i) {
        f.touch(0, TouchPhase::Moved, {1100.0f - 30 * i, 100.0f + 10 * i});
        f.frame();
    }
    EXPECT_EQ(f.rig->rotationFingerId, -1);
    EXPECT_TRUE(f.rig->StoreFingerID);
    EXPECT_NEAR(f.yaw(), 0, 1e-4f);
    EXPECT_NEAR(f.pitch(), 30, 1e-4f);
}

TEST(CameraTouchMovementControl, ASecondFingerCannotTakeOverUntilTheFirstLifts) {
    RigFixture f;
    f.pressRegion();
    f.touch(0, TouchPhase::Began, {400, 300});
    f.frame();
    f.touch(1, TouchPhase::Began, {600, 300});  // also on the region
    f.frame();
    EXPECT_EQ(f.rig->rotationFingerId, 0);
    EXPECT_EQ(f.rig->positionFingerId, 1);

    // Moving only the second finger does not turn the camera.
    float yawBefore = f.yaw();
    f.touch(1, TouchPhase::Moved, {700, 300});
    f.frame();
    EXPECT_NEAR(f.yaw(), yawBefore, 1e-4f);

    // The camera finger lifts (the region saw its pointer-up while another finger stays): free again.
    f.releaseRegion();
    f.touch(0, TouchPhase::Ended, {400, 300});
    f.frame();
    EXPECT_EQ(f.rig->rotationFingerId, -1);
    EXPECT_TRUE(f.rig->StoreFingerID);
    f.frame();  // one touch left: the release flag clears

    // A new finger on the region becomes the camera finger.
    f.pressRegion();
    f.touch(2, TouchPhase::Began, {500, 300});
    f.frame();
    EXPECT_EQ(f.rig->rotationFingerId, 2);
}

TEST(CameraTouchMovementControl,
     LiftingAFingerFromTheRegionReleasesTheCameraFingerWhileSeveralTouchesRemain) {
    RigFixture f;
    f.pressRegion();
    f.touch(0, TouchPhase::Began, {400, 300});  // camera finger
    f.frame();
    f.touch(1, TouchPhase::Began, {1100, 100});  // pedal
    f.touch(2, TouchPhase::Began, {600, 300});   // a second finger on the region
    f.frame();
    ASSERT_EQ(f.rig->rotationFingerId, 0);

    f.releaseRegion();  // finger 2 comes up from the region
    f.touch(2, TouchPhase::Ended, {600, 300});
    f.frame();
    EXPECT_EQ(f.rig->rotationFingerId, -1) << "released at once although finger 0 is still down";
    EXPECT_TRUE(f.region->ControlsReleased);

    // Two touches remain: the release holds, so finger 0 moving does not turn the camera.
    float yawBefore = f.yaw();
    f.touch(0, TouchPhase::Moved, {500, 300});
    f.frame();
    EXPECT_TRUE(f.region->ControlsReleased);
    EXPECT_NEAR(f.yaw(), yawBefore, 0.01f) << "only the fading glide may still turn it";

    f.touch(1, TouchPhase::Ended, {1100, 100});
    f.frame();
    f.frame();
    EXPECT_FALSE(f.region->ControlsReleased) << "cleared once at most one touch is left";
}

TEST(CameraTouchMovementControl, AfterTheFingerLiftsTheTurnGlidesToAStop) {
    RigFixture f({30, 0, 0});
    f.pressRegion();
    f.touch(0, TouchPhase::Began, {100, 100});
    f.frame();
    f.touch(0, TouchPhase::Moved, {150, 80});  // right and down: yaw up, pitch up
    f.frame();
    f.releaseRegion();
    f.touch(0, TouchPhase::Ended, {150, 80});
    f.frame();

    // From here on every frame applies the steps once, each shrunk by its factor.
    std::vector<float> yawSteps, pitchSteps;
    float lastYaw = f.yaw(), lastPitch = f.pitch();
    for (int i = 0; i < 4; ++i) {
        f.frame();
        yawSteps.push_back(f.yaw() - lastYaw);
        pitchSteps.push_back(f.pitch() - lastPitch);
        lastYaw = f.yaw();
        lastPitch = f.pitch();
    }
    for (size_t i = 1; i < yawSteps.size(); ++i) {
        EXPECT_NEAR(yawSteps[i] / yawSteps[i - 1], 0.95f, 1e-3f);
        EXPECT_NEAR(pitchSteps[i] / pitchSteps[i - 1], 0.9f, 1e-3f);
    }
    EXPECT_GT(yawSteps[0], 0);
    EXPECT_GT(pitchSteps[0], 0);
    f.engine.runFor(5, kDt);
    float settled = f.yaw();
    f.engine.runFor(1, kDt);
    EXPECT_NEAR(f.yaw(), settled, 1e-3f) << "the glide comes to rest";
}

TEST(CameraTouchMovementControl, ThePitchIsClampedAsReportedAndTheRollForcedToZero) {
    struct Case {
        rw::Vector3 start;
        float pitch;
    };
    // 350 is −10 but reads 350, so it clamps to the upper limit.
    for (const Case& c : {Case{{350, 0, 0}, 80}, Case{{5, 0, 0}, 10}, Case{{85, 0, 0}, 80},
                          Case{{45, 0, 0}, 45}, Case{{45, 20, 30}, 45}}) {
        RigFixture f(c.start);
        f.frame();
        EXPECT_NEAR(f.pitch(), c.pitch, 1e-3f) << "start pitch " << c.start.x;
        EXPECT_NEAR(f.roll(), 0, 1e-3f);
        EXPECT_NEAR(f.yaw(), c.start.y, 1e-3f);
    }
}

TEST(CameraTouchMovementControl, OnceTheLevelIsOverTheViewSpinsByItselfDownToTheLowestPitch) {
    RigFixture f({40, 0, 0});
    f.rig->LevelFailRoateCam = true;
    f.frame();
    EXPECT_NEAR(f.yaw(), 0.55575f, 1e-4f);
    EXPECT_NEAR(f.pitch(), 40 - 0.513f, 1e-4f);
    f.frame();
    EXPECT_NEAR(f.yaw(), 2 * 0.55575f, 1e-3f);
    f.engine.runFrames(200, kDt);
    EXPECT_NEAR(f.pitch(), 10, 1e-3f);
    EXPECT_NEAR(f.yaw(), 202 * 0.55575f, 0.05f);

    // Touches do not stop it.
    f.pressRegion();
    f.touch(0, TouchPhase::Began, {100, 100});
    f.frame();
    float before = f.yaw();
    f.frame();
    EXPECT_GT(f.yaw(), before + 0.5f);
}

TEST(CameraTouchMovementControl, ThePivotSettlesTowardItsTargetPositionByGameTime) {
    RigFixture f;
    f.pivot->transform().setLocalPosition({4, 0, 0});
    f.engine.frame(0.1);  // fraction 0.1 × 2 = 0.2 of the way
    EXPECT_NEAR(f.pivot->transform().localPosition().x, 3.2f, 1e-4f);
    f.engine.frame(1.0);  // a long frame goes all the way, never past
    EXPECT_NEAR(f.pivot->transform().localPosition().x, 0, 1e-6f);
}

// With the real screen widgets: the drag region covers the screen under the pedal, and the widgets
// deliver its pointer-down in the input phase, before the rig's frame step of the same frame.
TEST(CameraTouchMovementControl, ThroughTheScreenWidgetsOnlyATouchOnTheDragRegionTurnsTheCamera) {
    rw::Engine engine;
    ASSERT_NO_FATAL_FAILURE(loadDrivingScreen(engine));
    rw::InputSystem& input = rw::InputSystem::of(engine);
    rw::Transform& pivot = engine.find("Car Camera Rig/Pivot")->transform();
    CameraTouchMovementControl* rig = CameraTouchMovementControl::Instance;
    ASSERT_NE(rig, nullptr);
    engine.frame(kDt);

    // A finger on the gas pedal (bottom right) never becomes the camera finger.
    input.injectTouch(0, TouchPhase::Began, {1130, 150});
    engine.frame(kDt);
    EXPECT_EQ(rig->rotationFingerId, -1);
    EXPECT_FALSE(TouchRegion::Instance->ControlsPressed);
    input.injectTouch(0, TouchPhase::Moved, {1000, 250});
    engine.frame(kDt);
    EXPECT_NEAR(pivot.eulerAngles().y, 0, 1e-4f);

    // A second finger in the middle of the screen is taken in the frame it goes down.
    input.injectTouch(1, TouchPhase::Began, {640, 360});
    engine.frame(kDt);
    EXPECT_TRUE(TouchRegion::Instance->ControlsPressed);
    EXPECT_EQ(rig->rotationFingerId, 1);
    input.injectTouch(1, TouchPhase::Moved, {700, 360});
    engine.frame(kDt);
    EXPECT_GT(pivot.eulerAngles().y, 5);

    // It lifts while the pedal finger stays: released, and the region reports the release.
    input.injectTouch(1, TouchPhase::Ended, {700, 360});
    engine.frame(kDt);
    EXPECT_EQ(rig->rotationFingerId, -1);
    EXPECT_FALSE(TouchRegion::Instance->ControlsPressed);
}

// The drag region is hidden with the driving screen (pause, result screens): a finger that lifts
// meanwhile never reports its pointer-up to the region, which must not stay pressed.
TEST(CameraTouchMovementControl, AFingerLiftedWhileTheDragRegionIsHiddenLeavesItUnpressed) {
    rw::Engine engine;
    ASSERT_NO_FATAL_FAILURE(loadDrivingScreen(engine));
    rw::InputSystem& input = rw::InputSystem::of(engine);
    rw::GameObject* playArea = engine.find("Canvas/PlayArea");
    rw::Transform& pivot = engine.find("Car Camera Rig/Pivot")->transform();
    CameraTouchMovementControl* rig = CameraTouchMovementControl::Instance;
    ASSERT_NE(rig, nullptr);
    engine.frame(kDt);

    input.injectTouch(0, TouchPhase::Began, {640, 360});  // the camera finger
    engine.frame(kDt);
    ASSERT_EQ(rig->rotationFingerId, 0);
    playArea->setActive(false);  // paused with the finger still down
    input.injectTouch(0, TouchPhase::Ended, {640, 360});
    engine.frame(kDt);
    engine.frame(kDt);
    playArea->setActive(true);  // resumed
    EXPECT_FALSE(TouchRegion::Instance->ControlsPressed);

    // A finger on the gas pedal is not the camera finger, however it slides.
    input.injectTouch(1, TouchPhase::Began, {1130, 150});
    engine.frame(kDt);
    float yaw = pivot.eulerAngles().y;
    input.injectTouch(1, TouchPhase::Moved, {1030, 250});
    engine.frame(kDt);
    EXPECT_EQ(rig->rotationFingerId, -1);
    EXPECT_NEAR(pivot.eulerAngles().y, yaw, 1e-3f);
}
