// The car controller on the real car prefabs, with the physics stepped headless.

#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/WheelState.h"
#include "platform/vehicle/VehicleSettings.h"

namespace rw::test {
namespace {

// Each test builds its own headless VehicleWorld, spawns a numbered car prefab and steps it in
// 0.02 s frames, usually letting it settle on its wheels before it is driven. Commands enter as
// injected keys, gamepad axes, touch input or fields on the controller, and they stay in force
// until the test changes them, so the order of inject, step and check matters. Results are read
// back from the controller, its wheels and the rigid body. The parameterised suites run one
// scenario over several cars, slopes, speeds or poses, with limits wide enough to fit them all.
float tiltDegrees(const GameObject* car) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
    // every comparison with the result is false.
    float c = std::clamp(Vector3::dot(car->transform().up(), Vector3::up()), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

// ---- the can-control flag -------------------------------------------------------------------

TEST(VehicleControllerTest, CanControlFalseIgnoresEveryInputAndTrueRestoresThem) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(3);
    auto& c = VehicleWorld::controllerOf(car);
    auto& rb = VehicleWorld::bodyOf(car);
    w.settle();

    // The flag drops before anything is pressed, so the keys and the touch input both have to be
    // ignored from the first frame on.
    c.canControl = false;
    w.input().injectKey("Up", true);
    w.input().injectKey("Right", true);
    c.setTouchInput({.throttle = 1, .brake = 0, .steer = 1, .handbrake = 1});
    w.seconds(2);
    EXPECT_LT(groundSpeedKmh(rb), 0.5f) << "no throttle reaches the wheels";
    EXPECT_EQ(c.throttleInput(), 0.0f);
    EXPECT_EQ(c.steerInput(), 0.0f);
    EXPECT_EQ(c.handbrakeAmount(), 0.0f);
    for (WheelCollider* wc : c.wheels) {
        EXPECT_EQ(wc->motorTorque, 0.0f);
        EXPECT_EQ(wc->steerAngle, 0.0f);
    }

    c.canControl = true;
    // Up and Right are still held from above. Clearing the touch input removes its full handbrake
    // as well, so what follows is driven by the keys alone.
    c.clearTouchInput();
    w.seconds(2);
    EXPECT_GT(c.speedKmh(), 15.0f) << "the gas works again";
    EXPECT_GT(c.steerInput(), 0.9f);
    EXPECT_GT(c.wheels[0]->steerAngle, 5.0f) << "and so does the steering";

    // Taken away while driving: the car coasts (no brake, no drive) and the wheels straighten.
    w.input().injectKey("Right", false);
    // Up stays down during this second. Only the steering key is released, so the car runs
    // straight and under power when its speed is sampled.
    w.seconds(1);
    float before = c.speedKmh();
    c.canControl = false;
    w.seconds(1);
    // The two bounds bracket a free roll: from 60 km/h the car must be between 51 and 60 a second
    // later.
    EXPECT_GT(c.speedKmh(), before * 0.85f) << "coasting, not braking";
    EXPECT_LT(c.speedKmh(), before) << "and not driven";
    EXPECT_NEAR(c.wheels[0]->steerAngle, 0.0f, 0.01f);
    for (WheelCollider* wc : c.wheels) EXPECT_EQ(wc->brakeTorque, 0.0f);
}

TEST(VehicleControllerTest, OneTouchDrivingAcceleratesWithNoKeyHeldAndTheBrakeStillStopsTheCar) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(3);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    // The setting is switched on a car that is already spawned and settled, so the controller has
    // to pick it up while running.
    VehicleSettings::load(*w.engine).autoAccelerate = true;
    w.seconds(3);
    EXPECT_GT(c.speedKmh(), 20.0f) << "driven with no key held";
    EXPECT_GT(c.throttleInput(), 0.9f);

    w.input().injectKey("Down", true);  // the brake
    w.seconds(3);
    EXPECT_EQ(c.throttleInput(), 0.0f) << "braking takes the gas away";
    // Only an upper bound, because speedKmh is signed and goes below zero when the car backs up.
    EXPECT_LT(c.speedKmh(), 5.0f);
    w.input().injectKey("Down", false);

    VehicleSettings::load(*w.engine).autoAccelerate = false;
    w.seconds(1);
    // The check is on the throttle and not on the speed, since the car may still be rolling from
    // the earlier drive.
    EXPECT_EQ(c.throttleInput(), 0.0f) << "off again: no gas without a key";
}

TEST(VehicleControllerTest, AGamepadDrivesItWithHalfLockOnAHalfPushedStick) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(10);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    w.input().injectGamepadConnected(0, true);
    w.input().injectGamepadAxis(0, GamepadAxis::LeftY, 1.0f);
    w.input().injectGamepadAxis(0, GamepadAxis::LeftX, -0.5f);
    w.seconds(1.5);
    EXPECT_EQ(c.rawInput().throttle, 1.0f);
    EXPECT_TRUE(c.rawInput().steerIsAnalog);
    // Steering is compared with the processed stick value and not with -0.5, which leaves the
    // input code free to shape the axis. The two checks after it only ask for a left turn clearly
    // between centre and full lock.
    EXPECT_NEAR(c.steerInput(), c.rawInput().steer, 1e-4f) << "the steering settles where the stick is";
    EXPECT_LT(c.steerInput(), -0.2f);
    EXPECT_GT(c.steerInput(), -0.8f);
    EXPECT_GT(c.speedKmh(), 20.0f);
    EXPECT_TRUE(w.input().injectGamepadButton(0, "GamepadA", true));
    // Two frames, 0.04 s, are all the handbrake gets to reach its full amount.
    w.frames(2);
    EXPECT_EQ(c.handbrakeAmount(), 1.0f) << "A is the handbrake";
}

TEST(VehicleControllerTest, TheGamepadsTriggersAreAnalogGasAndBrakePedals) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(3);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    w.input().injectGamepadConnected(0, true);
    w.input().injectGamepadAxis(0, GamepadAxis::TriggerRight, 0.5f);
    w.seconds(1);
    // The first 0.05 of trigger travel is a dead zone and the rest is stretched back to 0..1. Half
    // travel gives 0.45 / 0.95 = 0.474, and full travel still gives exactly 1.
    EXPECT_NEAR(c.rawInput().throttle, (0.5f - 0.05f) / 0.95f, 1e-4f)
        << "half the right trigger, half the gas";
    EXPECT_GT(c.speedKmh(), 2.0f);
    w.input().injectGamepadAxis(0, GamepadAxis::TriggerRight, 1.0f);
    w.seconds(2);
    EXPECT_EQ(c.rawInput().throttle, 1.0f);
    const float fast = c.speedKmh();
    EXPECT_GT(fast, 20.0f);

    // Both triggers change before the next frame, so the controller never sees gas and brake
    // pressed together.
    w.input().injectGamepadAxis(0, GamepadAxis::TriggerRight, 0.0f);
    w.input().injectGamepadAxis(0, GamepadAxis::TriggerLeft, 1.0f);
    w.seconds(1);
    EXPECT_EQ(c.rawInput().throttle, 0.0f) << "the released trigger gives the gas back";
    EXPECT_EQ(c.rawInput().brake, 1.0f);
    EXPECT_LT(c.speedKmh(), fast - 10.0f) << "the left trigger brakes";
}

// ---- the holding handbrake -------------------------------------------------------------------

struct HoldCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    int car;
    float slopeDegrees;
    float direction;  // +1 driving uphill, −1 downhill
};

class HandbrakeHoldTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HandbrakeHoldTest, AMillionBringsTheCarFrom20MetresASecondToRestAndHoldsIt) {
    const HoldCase& p = GetParam();
    VehicleWorld w;
    // The plank reaches 200 m either side of the origin. Starting 120 m back from the middle
    // leaves 320 m in the direction of travel, far more than the 80 m covered in 4 s at an
    // unbraked 20 m/s.
    w.addSlope(p.slopeDegrees, 400, 60);
    Quaternion along = Quaternion::euler(-p.slopeDegrees, 0, 0);  // the car pointing up the slope
    Vector3 up = along * Vector3::up(), ahead = along * Vector3::forward();
    // The 0.3 m clearance is measured along the slope's normal, so all wheels start equally far
    // from the surface.
    Vector3 start = ahead * (p.direction > 0 ? -120.0f : 120.0f) + up * 0.3f;
    GameObject* car = w.spawnCar(p.car, start, along);
    auto& c = VehicleWorld::controllerOf(car);
    auto& rb = VehicleWorld::bodyOf(car);
    c.handbrakeInput = 1000000;  // parked while it settles on the slope
    w.seconds(1.5);
    // The launch below assumes every wheel is on the road. A car still bouncing would make the
    // stopping time meaningless.
    ASSERT_EQ(c.groundedWheelCount(), static_cast<int>(c.wheels.size()));

    // Rolling at 20 m/s (wheels turning with the road), then the handbrake.
    c.handbrakeInput = 0;
    // The nose points up the slope in every case, so a downhill run is the car rolling backwards
    // at 20 m/s.
    rb.setVelocity(ahead * (20.0f * p.direction));
    // A wheel rolls without slip when omega = v / radius, for example 50 rad/s for a 0.4 m wheel
    // at 20 m/s. Left as they were, the parked wheels would skid from the first step and slow the
    // car before the handbrake does.
    for (WheelCollider* wc : c.wheels) detail::stateOf(*wc).omega = 20.0f * p.direction / wc->radius;
    // One free frame lets the released handbrake take effect before it is pulled again.
    w.frames(1);
    c.handbrakeInput = 1000000;
    w.seconds(4);
    // Stopping from 20 m/s in 4 s takes an average deceleration of about 5 m/s².
    EXPECT_LT(rb.velocity().magnitude(), 0.05f) << "at rest within 4 s";

    Vector3 parked = car->transform().position();
    w.seconds(10);
    // Tighter than the speed limit below: creeping at 0.01 m/s would pass that check but cover 0.1
    // m in these 10 s.
    EXPECT_LT(Vector3::distance(car->transform().position(), parked), 0.03f) << "held still on the slope";
    EXPECT_LT(rb.velocity().magnitude(), 0.01f);
    EXPECT_TRUE(c.isHolding());

    // Let go: on a slope it rolls away again (the hold was the handbrake's, not friction's).
    c.handbrakeInput = 0;
    w.seconds(2);
    // On 15° gravity pulls along the slope with about 2.5 m/s², so 2 s leaves ample margin over 1
    // m/s. The flat case has nothing to set it rolling.
    if (p.slopeDegrees > 0) {
        EXPECT_GT(rb.velocity().magnitude(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, HandbrakeHoldTest,
                         ::testing::Values(HoldCase{"hatchbackDownhill", 1, 15, -1},
                                           HoldCase{"hatchbackUphill", 1, 15, 1},
                                           HoldCase{"coupeDownhill", 11, 15, -1},
                                           HoldCase{"truckDownhill", 14, 15, -1},
                                           HoldCase{"buggyFlat", 8, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleControllerTest, TheContinueResetHoldsAWeightlessCarWhereItWasPut) {
    // What the game does when the player continues: repair, handbrake 1000000, zero velocity, move
    // the car to the save point and switch its gravity off; 1 s later undo it all.
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(5);
    auto& c = VehicleWorld::controllerOf(car);
    auto& rb = VehicleWorld::bodyOf(car);
    w.settle();
    // Three seconds of full gas first, so the reset has to deal with a moving car and not with one
    // already at rest.
    w.input().injectKey("Up", true);
    w.seconds(3);
    w.input().injectKey("Up", false);

    c.repairNow = true;
    c.handbrakeInput = 1000000;
    rb.setVelocity({});
    // At y = 1.2 the wheels hang clear of the ground, so tyre friction cannot be what keeps the
    // car in place.
    Vector3 savePoint{40, 1.2f, 80};
    car->transform().setPosition(savePoint);
    car->transform().setRotation(Quaternion::euler(0, 90, 0));
    rb.setUseGravity(false);
    w.seconds(1);
    EXPECT_LT(Vector3::distance(car->transform().position(), savePoint), 0.05f) << "stands where it was put";
    EXPECT_LT(rb.velocity().magnitude(), 0.01f);

    c.repairNow = false;
    c.handbrakeInput = 0;
    rb.setUseGravity(true);
    // A fall of 1.2 m takes about half a second, and the rest is for the suspension to settle.
    w.seconds(1.5);
    EXPECT_LT(car->transform().position().y, 0.2f) << "drops onto its wheels once released";
    EXPECT_EQ(c.groundedWheelCount(), 4);
}

// ---- engine, gearbox and steering ---------------------------------------------------------------

TEST(VehicleControllerTest, TheGearboxChangesUpWithinTheRevLimitAndBacksUpWhenBrakingAtRest) {
    VehicleWorld w;
    // The car starts in the middle with 6 km ahead of it. Even 300 km/h held for 40 s would use
    // only about 3.3 km.
    w.addGround(12000);
    GameObject* car = w.spawnCar(4);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    w.input().injectKey("Up", true);
    int highest = 1;
    float maxRpm = 0;
    for (int i = 0; i < 40 * 50; ++i) {
        w.frames(1);
        // Compared with the highest gear seen so far: once fourth has been reached, third is
        // accepted and second fails.
        EXPECT_GE(c.gear(), highest - 1) << "no hunting down more than one gear under full throttle";
        highest = std::max(highest, c.gear());
        maxRpm = std::max(maxRpm, c.engineRpm());
    }
    // Forward gears count from 1, so the number of ratios is also the number of the top gear.
    EXPECT_EQ(highest, static_cast<int>(c.ratios().size())) << "reaches top gear";
    EXPECT_LE(maxRpm, c.maxRpm * 1.05f);
    EXPECT_NEAR(c.speedKmh(), c.topSpeed, c.topSpeed * 0.03f) << "held at the top speed";

    // Brake to a stop, keep the brake pressed: reverse, up to the reverse limit.
    w.input().injectKey("Up", false);
    w.input().injectKey("Down", true);
    // Twelve seconds have to cover the whole stop from top speed, the change into reverse and the
    // run up to the reverse limit.
    w.seconds(12);
    EXPECT_EQ(c.gear(), -1);
    EXPECT_LT(c.speed(), -2.0f) << "moving backwards";
    // reverseSpeed is a positive figure while speedKmh is negative here, hence the minus sign. The
    // 2 km/h is tolerance for overshoot.
    EXPECT_GT(c.speedKmh(), -(c.reverseSpeed + 2.0f));

    // Gas while backing up brakes first, then drives forward.
    w.input().injectKey("Down", false);
    w.input().injectKey("Up", true);
    w.seconds(4);
    EXPECT_GE(c.gear(), 1);
    EXPECT_GT(c.speed(), 2.0f);
}

TEST(VehicleControllerTest, SteeringLockShrinksWithSpeedAndReturnsToCentre) {
    VehicleWorld w;
    w.addGround(12000);
    GameObject* car = w.spawnCar(6);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    w.input().injectKey("Right", true);
    w.seconds(1);
    float standing = c.wheels[0]->steerAngle;
    EXPECT_NEAR(standing, c.maxSteerAngle, 0.1f);
    w.input().injectKey("Right", false);
    w.seconds(0.5);
    EXPECT_EQ(c.wheels[0]->steerAngle, 0.0f) << "back to the centre on release";

    // The loop below has no frame limit, so the chosen car must be able to exceed
    // highSpeedSteerSpeed by 5 km/h.
    w.input().injectKey("Up", true);
    while (c.speedKmh() < c.highSpeedSteerSpeed + 5) w.frames(1);
    w.input().injectKey("Left", true);
    w.seconds(0.6);
    // Left is negative. With a high-speed lock of 6° the angle must lie between -6° and about -4°:
    // most of the reduced lock is reached in 0.6 s and none of it is exceeded.
    EXPECT_LE(c.wheels[0]->steerAngle, -c.highSpeedSteerAngle * 0.66f) << "little lock at speed";
    EXPECT_GE(c.wheels[0]->steerAngle, -c.highSpeedSteerAngle);
    EXPECT_LT(tiltDegrees(car), 12.0f) << "full lock at speed does not roll the car over";
}

struct CornerCase {
    int car;
    float kmh;
};

class FullLock : public ::testing::TestWithParam<CornerCase> {};

TEST_P(FullLock, TurnsWithoutSpinningOutOrRollingOver) {
    const CornerCase& p = GetParam();
    VehicleWorld w;
    w.addGround(12000);
    GameObject* car = w.spawnCar(p.car);
    auto& c = VehicleWorld::controllerOf(car);
    auto& rb = VehicleWorld::bodyOf(car);
    w.settle();
    // Stops at the target speed or after 60 s. The assertion that follows tells the two apart, so
    // a slow car is not judged on a corner it never took at speed.
    for (int i = 0; i < 60 * 50 && c.speedKmh() < p.kmh; ++i) {
        c.setTouchInput({.throttle = 1});
        w.frames(1);
    }
    ASSERT_GE(c.speedKmh(), p.kmh);
    float worstSlide = 0, worstTilt = 0, turned = 0, lastYaw = car->transform().eulerAngles().y;
    for (int i = 0; i < 3 * 50; ++i) {
        // Half gas below the target and none above it keeps the speed near the case's value while
        // the tyres scrub it off in the turn.
        c.setTouchInput({.throttle = c.speedKmh() < p.kmh ? 0.5f : 0.0f, .steer = 1});
        w.frames(1);
        Vector3 v = rb.velocity();
        // The angle between the direction of travel and the nose: 0° is tracking straight, 90° is
        // fully sideways.
        float cosSlide = Vector3::dot(v.normalized(), car->transform().forward());
        worstSlide = std::max(worstSlide, std::acos(std::clamp(cosSlide, -1.0f, 1.0f)) * kRad2Deg);
        worstTilt = std::max(worstTilt, tiltDegrees(car));
        float yaw = car->transform().eulerAngles().y;
        // Yaw wraps at 360°, so the turn is summed from signed shortest differences. Going from
        // 359° to 2° adds 3°, not -357°.
        turned += deltaAngle(lastYaw, yaw);
        lastYaw = yaw;
    }
    EXPECT_GT(turned, 45.0f) << "it turns";
    EXPECT_LT(worstSlide, 15.0f) << "the tail stays behind the nose";
    EXPECT_LT(worstTilt, 8.0f);
    EXPECT_GT(c.speed(), 0.0f) << "still going forwards";
}

INSTANTIATE_TEST_SUITE_P(Cars, FullLock,
                         ::testing::Values(CornerCase{1, 60}, CornerCase{1, 110}, CornerCase{5, 120},
                                           CornerCase{7, 60}, CornerCase{7, 120}, CornerCase{8, 120},
                                           CornerCase{11, 60}, CornerCase{11, 180}, CornerCase{14, 120},
                                           CornerCase{15, 200}),
                         [](const auto& info) {
                             // Gives names such as Car1At60. The speed is cut to a whole number,
                             // so two cases for one car must differ by more than a fraction.
                             return "Car" + std::to_string(info.param.car) + "At" +
                                    std::to_string(static_cast<int>(info.param.kmh));
                         });

// ---- arcade help ---------------------------------------------------------------------------------

struct FlipCase {
    const char* name;
    int car;
    Vector3 euler;
    float height;  // of the spawn: just clear of the ground
};

class SelfRighting : public ::testing::TestWithParam<FlipCase> {};

TEST_P(SelfRighting, ARolledOverCarRightsItselfGently) {
    const FlipCase& p = GetParam();
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(p.car, {0, p.height, 0}, Quaternion::euler(p.euler));
    auto& c = VehicleWorld::controllerOf(car);
    // Long enough to drop and come to rest, yet the car must still be on its roof: the assertions
    // below fail if righting has already begun.
    w.seconds(1.2);
    ASSERT_GT(tiltDegrees(car), 120.0f) << "lying on its roof";
    ASSERT_LT(VehicleWorld::bodyOf(car).velocity().magnitude(), 0.5f) << "at rest";
    float maxSpin = 0, highest = 0;
    int frames = 0;
    // The 12 s cap lies beyond the 10 s allowed, so a slow car still ends the loop and reports its
    // frame count. Low tilt alone is not enough, every wheel has to touch as well.
    while (!(tiltDegrees(car) < 5.0f && c.groundedWheelCount() == static_cast<int>(c.wheels.size())) &&
           frames < 12 * 50) {
        w.frames(1);
        ++frames;
        maxSpin = std::max(maxSpin, VehicleWorld::bodyOf(car).angularVelocity().magnitude());
        highest = std::max(highest, car->transform().position().y);
    }
    EXPECT_LT(frames, 10 * 50) << "back on its wheels within 10 s";
    // At 2.5 rad/s half a turn takes at least 1.25 s, which rules out a sudden flip.
    EXPECT_LT(maxSpin, 2.5f) << "turned over slowly";
    EXPECT_LT(highest, 4.0f) << "lifted no higher than it needs";
    w.seconds(2);
    EXPECT_LT(tiltDegrees(car), 3.0f) << "and it stays there";
    EXPECT_LT(Vector2(car->transform().position().x, car->transform().position().z).magnitude(), 3.0f)
        << "where it lay";
}

INSTANTIATE_TEST_SUITE_P(Poses, SelfRighting,
                         ::testing::Values(FlipCase{"hatchbackOnItsRoof", 2, {0, 30, 180}, 2.0f},
                                           FlipCase{"coupeOnItsRoofLeaning", 11, {0, -40, 165}, 1.6f},
                                           FlipCase{"buggyOnItsCage", 8, {0, 0, -175}, 2.0f},
                                           FlipCase{"truckOnItsRoof", 15, {0, 10, 178}, 3.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleControllerTest, AJumpFromARampLandsOnTheWheels) {
    VehicleWorld w;
    w.addGround(4000);
    // A 13° kicker 12 m long, its lip 2.7 m up, rising along +Z from z = 60.
    GameObject* ramp = w.engine->createObject("Ramp");
    const float deg = 13, length = 12;
    float a = deg * kDeg2Rad;
    // The position is that of the box centre, worked back from the foot of its top face at y = 0,
    // z = 60: half the length up the incline, then 0.25 (half the thickness) down along the
    // normal. That comes to about y = 1.11, z = 65.9.
    ramp->transform().setPosition({0, std::sin(a) * length / 2 - std::cos(a) * 0.25f,
                                   60 + std::cos(a) * length / 2 + std::sin(a) * 0.25f});
    ramp->transform().setEulerAngles({-deg, 0, 0});
    auto* box = ramp->addComponent<BoxCollider>();
    box->size = {10, 0.5f, length};
    box->friction = 1.0f;

    for (int n : {1, 8, 12}) {
        SCOPED_TRACE("car " + std::to_string(n));
        GameObject* car = w.spawnCar(n);
        auto& c = VehicleWorld::controllerOf(car);
        w.settle();
        bool flew = false, landed = false;
        float worstTilt = 0;
        for (int i = 0; i < 20 * 50 && !landed; ++i) {
            c.setTouchInput({.throttle = c.speedKmh() < 75 ? 1.0f : 0.0f});
            w.frames(1);
            float z = car->transform().position().z;
            // The lip is at z = 71.7, so only a car past 72 with no wheel down counts as flying. A
            // bounce on the run-up does not.
            if (z > 60 + length && c.groundedWheelCount() == 0) flew = true;
            if (flew) worstTilt = std::max(worstTilt, tiltDegrees(car));
            // Three wheels are enough to call it landed. It cannot trigger in the frame flew is
            // first set, since no wheel touches then.
            if (flew && c.groundedWheelCount() >= 3) landed = true;
        }
        ASSERT_TRUE(flew) << "left the ramp in the air";
        ASSERT_TRUE(landed);
        c.clearTouchInput();
        w.seconds(2);
        EXPECT_LT(tiltDegrees(car), 8.0f) << "lands on its wheels";
        EXPECT_EQ(c.groundedWheelCount(), 4);
        EXPECT_LT(worstTilt, 40.0f);
        // The next car spawns at the same spot in the same world, so this one has to be gone
        // first.
        w.engine->destroyImmediate(car);
    }
}

}  // namespace
}  // namespace rw::test
