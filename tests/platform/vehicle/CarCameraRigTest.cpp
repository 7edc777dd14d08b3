// The follow camera rig (prefab "CarCameraRig"): CarCameraRig with its automatic follow.

#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/AutoFollowCamera.h"
#include "platform/vehicle/CarCameraRig.h"

namespace rw::test {
namespace {

// Puts the camera rig prefab and one car on open ground, steps the world, and measures where the
// main camera ends up relative to the car. The constructor sets the order the tests rely on:
// ground, rig, car, then SetTargetCar. Tests step frames and call relative(), which reads the main
// camera rather than the rig, so they judge what would be seen on screen. The cases cover the
// first snap behind the car, steady following in a circle, following with the automatic part off,
// a wall in the way, a teleport and a change to a large truck.
struct RigWorld : VehicleWorld {
    RigWorld() {
        addGround();
        // The rig starts tens of metres from the car, and the car is turned 60°, so a camera found
        // behind the car must have been brought there by the rig and not by matching defaults.
        rigObject = engine->resources().instantiate("CarCameraRig", {0, 30, -40}, Quaternion{});
        rig = rigObject->getComponent<CarCameraRig>();
        automatic = rigObject->getComponent<AutoFollowCamera>();
        car = spawnCar(4, {30, 0.3f, 10}, Quaternion::euler(0, 60, 0));
        rig->SetTargetCar(car);
    }
    Transform& camera() const { return Camera::main(*engine)->transform(); }
    Vector2 flat(const Vector3& v) const { return {v.x, v.z}; }
    /// The camera's place relative to the car: horizontal distance, and the angle between the
    /// car's backward direction and the car-to-camera direction, degrees.
    void relative(float& distance, float& offAxis) const {
        // Height is dropped from both vectors, so the camera's pitch affects neither the distance
        // nor the angle.
        Vector3 d = camera().position() - car->transform().position();
        Vector3 back = -car->transform().forward();
        Vector2 dh = flat(d), bh = flat(back);
        distance = dh.magnitude();
        // The floor on the divisor covers a camera exactly above the car: the distance is 0, c
        // becomes 0 and the angle reads 90° instead of NaN.
        float c = (dh.x * bh.x + dh.y * bh.y) / std::max(distance * bh.magnitude(), 1e-6f);
        // Rounding can push the cosine a hair past 1 when the camera is dead behind the car, and
        // acos of that is NaN.
        offAxis = std::acos(std::clamp(c, -1.0f, 1.0f)) * kRad2Deg;
    }
    /// Circles at about `kmh` with the steering held at `steer`.
    void circle(float kmh, float steer) {
        auto& c = controllerOf(car);
        float v = c.speedKmh();
        // Throttle only, no brake: for a target of 40 km/h it is full up to 36, 0.5 at 38 and zero
        // from 40 on. The call also steps one frame, so it is made once per frame.
        c.setTouchInput({.throttle = std::clamp((kmh - v) * 0.25f, 0.0f, 1.0f), .steer = steer});
        frames(1);
    }

    GameObject* rigObject = nullptr;
    CarCameraRig* rig = nullptr;
    AutoFollowCamera* automatic = nullptr;
    GameObject* car = nullptr;
};

TEST(CarCameraRigTest, ThePrefabIsTheRigTheGameLooksFor) {
    RigWorld w;
    EXPECT_EQ(w.rigObject->name(), "Car Camera Rig");
    ASSERT_NE(w.rig, nullptr);
    ASSERT_NE(w.automatic, nullptr);
    Transform* pivot = w.rigObject->transform().find("Pivot");
    ASSERT_NE(pivot, nullptr);
    ASSERT_GT(pivot->childCount(), 0);
    GameObject& cam = pivot->getChild(0)->gameObject();
    EXPECT_EQ(cam.name(), "Main Camera");
    EXPECT_EQ(cam.tag(), "MainCamera");
    // Ties the prefab's camera to the one RigWorld::camera() measures; otherwise the other tests
    // could be watching a different camera.
    EXPECT_EQ(Camera::main(*w.engine), cam.getComponent<Camera>());
    EXPECT_EQ(cam.transform().childCount(), 0) << "the camera's first child is the scene's (the rain)";
    EXPECT_EQ(w.engine->findObjectOfType<CarCameraRig>(), w.rig);
    EXPECT_EQ(w.rig->targetCar(), w.car);
}

TEST(CarCameraRigTest, GivenACarItStandsBehindItAtOnce) {
    RigWorld w;
    // A single frame is allowed, so a rig that eased into place from its starting point would
    // fail.
    w.frames(1);
    float distance, offAxis;
    w.relative(distance, offAxis);
    // The wanted distance runs along the pitched line from pivot to camera, while relative()
    // measures on the ground. At a pitch of 20°, 10 m would show as 9.4 m.
    float pitch = w.rig->pivotTransform()->eulerAngles().x * kDeg2Rad;
    EXPECT_NEAR(distance, w.rig->wantedDistance() * std::cos(pitch), 0.3f);
    EXPECT_LT(offAxis, 2.0f);
}

TEST(CarCameraRigTest, KeepsItsDistanceBehindACarDrivingACircle) {
    RigWorld w;
    w.settle();
    for (int i = 0; i < 4 * 50; ++i) w.circle(40, 0.6f);  // into the circle
    float pitch = w.rig->pivotTransform()->eulerAngles().x * kDeg2Rad;
    // Fixed before the measured laps, so a distance that drifts slowly adds up against one
    // constant.
    const float expected = w.rig->wantedDistance() * std::cos(pitch);
    float worstDistance = 0, worstAngle = 0, lowest = 1e9f;
    float turned = 0, lastYaw = w.car->transform().eulerAngles().y;
    for (int i = 0; i < 12 * 50; ++i) {
        w.circle(40, 0.6f);
        float distance, offAxis;
        w.relative(distance, offAxis);
        worstDistance = std::max(worstDistance, std::fabs(distance - expected));
        worstAngle = std::max(worstAngle, offAxis);
        lowest = std::min(lowest, w.camera().position().y);
        float yaw = w.car->transform().eulerAngles().y;
        // deltaAngle takes the short way round, so a step from 359° to 1° adds 2° and not 358°.
        // The sum proves that the car really circled; a car standing still would pass the distance
        // checks below.
        turned += std::fabs(deltaAngle(lastYaw, yaw));
        lastYaw = yaw;
    }
    ASSERT_GT(turned, 360.0f) << "the car went round at least once";
    EXPECT_LT(worstDistance, 0.6f) << "the distance holds (" << expected << " m)";
    EXPECT_LT(worstAngle, 12.0f) << "the camera stays behind the car";
    EXPECT_GT(lowest, 1.0f) << "above the road";
}

TEST(CarCameraRigTest, WithoutTheAutomaticFollowTheRigFollowsThePositionAndKeepsTheHeading) {
    RigWorld w;
    w.settle();
    w.automatic->setEnabled(false);  // what the game does 5 s into a level
    // Read after the automatic follow is off and before the car turns, so that any later change of
    // heading comes from the rig itself.
    float yaw = w.rig->pivotTransform()->eulerAngles().y;
    for (int i = 0; i < 6 * 50; ++i) w.circle(40, 0.6f);
    EXPECT_NEAR(deltaAngle(yaw, w.rig->pivotTransform()->eulerAngles().y), 0.0f, 0.01f)
        << "the heading is the player's";
    Vector3 pivot = w.rig->pivotTransform()->position(), car = w.car->transform().position();
    // Horizontal offset and height are checked apart because the pivot rides above the car by
    // wantedHeight().
    EXPECT_LT(Vector2(pivot.x - car.x, pivot.z - car.z).magnitude(), 0.5f) << "the rig is still on the car";
    EXPECT_NEAR(pivot.y - car.y, w.rig->wantedHeight(), 0.3f);

    // The player's orbit turns the pivot; the rig leaves that alone.
    w.rig->pivotTransform()->setEulerAngles({30, 123, 0});
    // Ten frames give the rig the chance to overwrite the angles just set, in yaw as well as in
    // pitch.
    w.frames(10);
    EXPECT_NEAR(w.rig->pivotTransform()->eulerAngles().y, 123.0f, 0.01f);
    EXPECT_NEAR(w.rig->pivotTransform()->eulerAngles().x, 30.0f, 0.01f);
}

TEST(CarCameraRigTest, TheCameraIsPulledInRatherThanGoThroughAWall) {
    RigWorld w;
    w.settle();
    // A wall 4 m behind the car, across its path back to the camera.
    Vector3 back = -w.car->transform().forward();
    GameObject* wall = w.engine->createObject("Wall");
    wall->transform().setPosition(w.car->transform().position() + back * 4.0f + Vector3{0, 2, 0});
    // With the car's rotation, the box's thin local Z lies along the car's backward direction and
    // its 12 m width runs across the camera's path.
    wall->transform().setRotation(w.car->transform().rotation());
    auto* box = wall->addComponent<BoxCollider>();
    box->size = {12, 6, 0.4f};
    w.frames(2);
    EXPECT_LT(w.rig->currentDistance(), 4.0f);
    EXPECT_GT(w.rig->currentDistance(), w.rig->minDistance - 0.01f);
    Vector3 toCamera = w.camera().position() - w.car->transform().position();
    // The wall is centred 4 m back and is 0.4 m thick, so its near face is at 3.8 m. The dot
    // product measures the camera's position along that same backward line.
    EXPECT_LT(Vector3::dot(toCamera, back), 4.0f - 0.2f) << "on the car's side of the wall";

    // Gone before the next frame, so the whole two seconds are available for the camera to move
    // back out.
    w.engine->destroyImmediate(wall);
    w.seconds(2);
    EXPECT_NEAR(w.rig->currentDistance(), w.rig->wantedDistance(), 0.01f) << "back out once the way is clear";
}

TEST(CarCameraRigTest, FollowsTheCarWhenItIsMovedToItsStart) {
    RigWorld w;
    // The game gives the rig the car and then puts the car at the level's start.
    w.car->transform().setPosition({-300, 0.3f, 500});
    w.car->transform().setRotation(Quaternion::euler(0, 200, 0));
    // The car has jumped about 590 m, and one frame is all the rig gets to catch up, both in place
    // and in heading.
    w.frames(1);
    float distance, offAxis;
    w.relative(distance, offAxis);
    EXPECT_LT(distance, w.rig->wantedDistance() + 0.5f);
    EXPECT_LT(offAxis, 5.0f);
}

TEST(CarCameraRigTest, BigRigsAreSeenFromFartherBackAndHigherUp) {
    RigWorld w;
    // Kept before the target changes, because both values depend on the car being followed.
    float carDistance = w.rig->wantedDistance(), carHeight = w.rig->wantedHeight();
    EXPECT_NEAR(carDistance, w.rig->distance, w.rig->distance * 0.1f) << "a car of ordinary size";
    GameObject* truck = w.spawnCar(14, {-40, 0.3f, 0});
    w.rig->SetTargetCar(truck);
    EXPECT_GT(w.rig->wantedDistance(), carDistance * 1.8f) << "truck and trailer fit in the view";
    EXPECT_GT(w.rig->wantedHeight(), carHeight * 1.5f) << "over the cab";
    w.settle();
    // The camera stands behind the trailer, not inside its load.
    Transform* trailer = truck->transform().find("Trailer");
    ASSERT_NE(trailer, nullptr);
    Vector3 cam = truck->transform().inverseTransformPoint(w.camera().position());
    // Both points are taken into the truck's own space, where a smaller z is farther back whatever
    // way the truck faces. The tail is a point 3 m behind the trailer's origin.
    Vector3 tail = truck->transform().inverseTransformPoint(trailer->transformPoint({0, 0, -3.0f}));
    EXPECT_LT(cam.z, tail.z) << "behind the trailer's tail";
}

}  // namespace
}  // namespace rw::test
