// CarControlCS: the speed caps, reversing, pedal visibility, the two input modes, the gear table and
// the engine pitch, the wheel models, and the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/hud/CarControlCS.h"
#include "game/screens/UiFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

using namespace rw;
using uitest::UiScene;

namespace {

constexpr double kStep = 0.02;  // one frame = one physics step

// A car floating without gravity (so nothing but the controller changes its speed), four wheels,
// four tyre models, an engine sound and the four pedal images of the HUD.
const char* kScene = R"({"objects": [
  {"name": "Car", "position": [0, 5, 0], "components": [
     {"type": "Rigidbody", "mass": 1200, "useGravity": false, "angularDrag": 0},
     {"type": "BoxCollider", "size": [2, 1, 4]},
     {"type": "AudioSource", "clip": "engine_loop", "loop": true, "playOnCreate": false},
     {"type": "CarControlCS", "wheels": ["Car/FL", "Car/FR", "Car/RL", "Car/RR"],
      "tires": ["TyreFL", "TyreFR", "TyreRL", "TyreRR"], "centerOfGravity": [0, -0.4, 0.2],
      "GearRatio": [20, 40, 60]}],
   "children": [
     {"name": "FL", "position": [-0.9, 0, 1.4], "components": [{"type": "WheelCollider", "radius": 0.35}]},
     {"name": "FR", "position": [0.9, 0, 1.4], "components": [{"type": "WheelCollider", "radius": 0.35}]},
     {"name": "RL", "position": [-0.9, 0, -1.4], "components": [{"type": "WheelCollider", "radius": 0.35}]},
     {"name": "RR", "position": [0.9, 0, -1.4], "components": [{"type": "WheelCollider", "radius": 0.35}]}]},
  {"name": "TyreFL"}, {"name": "TyreFR"}, {"name": "TyreRL"}, {"name": "TyreRR"},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
     {"name": "GasPedal", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"name": "BrakePedal", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"name": "LeftPedal", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"name": "RightPedal", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
]})";

// Loads the scene anew for each test, so speeds, torques and the gear start from the same state.
// The tests set a velocity or an input, run whole steps and read the result from the body, the
// wheels or the controller.
class CarControlCSTest : public ::testing::Test {
protected:
    UiScene s;
    CarControlCS* car = nullptr;
    Rigidbody* body = nullptr;
    // One frame runs before the pointers are taken, so the controller has already found its pedals
    // and set the centre of mass when a test begins.
    void SetUp() override {
        s.load(kScene);
        s.engine.runFrames(1, kStep);
        car = s.comp<CarControlCS>("Car");
        body = s.comp<Rigidbody>("Car");
    }
    void steps(int n) { s.engine.runFrames(n, kStep); }
    // Sets the car going at `mph` along its own forward axis (negative: backwards).
    void drive(float mph) { body->setVelocity(Vector3(0, 0, mph / CarControlCS::kMphPerMps)); }
    // Built from the length of the velocity, so it has no sign: a car set to -60 reads 60 here.
    float mph() const { return body->velocity().magnitude() * CarControlCS::kMphPerMps; }
    // The wheels are children of the car, hence the path prefix; callers pass only the short name
    // such as FL.
    WheelCollider* wheel(const char* name) { return s.comp<WheelCollider>(std::string("Car/") + name); }
};

TEST_F(CarControlCSTest, StartFindsThePedalsAndSetsTheCentreOfMass) {
    EXPECT_EQ(car->gasPedal, s.comp<Image>("Canvas/GasPedal"));
    EXPECT_EQ(car->brakePedal, s.comp<Image>("Canvas/BrakePedal"));
    EXPECT_EQ(car->leftPedal, s.comp<Image>("Canvas/LeftPedal"));  // found while hidden too
    EXPECT_EQ(car->rightPedal, s.comp<Image>("Canvas/RightPedal"));
    // The same three numbers as centerOfGravity in the scene data, now on the body.
    uitest::expectVec(body->centerOfMass, {0, -0.4f, 0.2f}, 1e-6f);
}

// The cap is a gradual pull and not a clamp: each step that finds the car above 150 mph multiplies
// the velocity by 0.99, so the last such step may land a little below the limit.
TEST_F(CarControlCSTest, AboveTheTopSpeedTheVelocityShrinksOnePercentAStep) {
    drive(160);
    // 160 × 0.99^6 = 150.6 is still above 150; the seventh step brings it to 149.1 and it stays there.
    for (int n = 1; n <= 10; ++n) {
        steps(1);
        // The exponent stops growing at seven. Step 3 expects 160 × 0.9703 = 155.2, while steps 7
        // to 10 all expect 149.1.
        float want = 160.0f * std::pow(0.99f, static_cast<float>(std::min(n, 7)));
        EXPECT_NEAR(mph(), want, 0.01f) << "after step " << n;
    }
    EXPECT_LE(mph(), 150.0f);
    EXPECT_NEAR(car->speedMph(), 149.12f, 0.02f);
    // All three components shrink alike.
    body->setVelocity(Vector3(40, 30, 60));
    // This velocity is about 78 m/s, or 175 mph, so it lies above the cap and is due for exactly
    // one shrink.
    float before = body->velocity().magnitude();
    steps(1);
    uitest::expectVec(body->velocity(), Vector3(40, 30, 60) * 0.99f, 1e-3f);
    EXPECT_NEAR(body->velocity().magnitude(), before * 0.99f, 1e-3f);
}

TEST_F(CarControlCSTest, BackingUpFasterThanTheReverseCapShrinksTheSameWay) {
    drive(-60);
    steps(1);
    EXPECT_NEAR(mph(), 60 * 0.99f, 0.01f);
    EXPECT_TRUE(car->isReversing());
    // Makes 31 steps in all, but only the first 19 find the car above 50 mph and shrink it; the
    // others leave it alone.
    steps(30);
    // 60 × 0.99^18 = 50.07, × 0.99^19 = 49.57.
    EXPECT_NEAR(mph(), 60 * std::pow(0.99f, 19.0f), 0.01f);
    drive(-45);  // under the cap: kept
    steps(5);
    EXPECT_NEAR(mph(), 45, 0.01f);
}

// The threshold is taken from both sides: -0.099 m/s is still not reversing and -0.11 is. The
// small margin keeps a car that is almost at rest from counting as reversing.
TEST_F(CarControlCSTest, ReversingStartsBelowMinusPointOneMetresPerSecond) {
    struct Row {
        float forwardMps;
        bool reversing;
    };
    for (Row r :
         {Row{-0.05f, false}, Row{-0.099f, false}, Row{-0.11f, true}, Row{-3.0f, true}, Row{2.0f, false}}) {
        // The car is not rotated in the scene, so world z is its forward axis.
        body->setVelocity({0, 0, r.forwardMps});
        steps(1);
        EXPECT_EQ(car->isReversing(), r.reversing) << r.forwardMps;
    }
    // Sideways motion is not reversing, however fast.
    body->setVelocity({-10, 0, 0});
    steps(1);
    EXPECT_FALSE(car->isReversing());
}

// The scene starts with the left pedal hidden and the other three shown. The first pass therefore
// needs the controller to hide pedals and the second needs it to show them, the left one included.
TEST_F(CarControlCSTest, ThePedalsShowExactlyInPedalMode) {
    const char* pedals[] = {"Canvas/GasPedal", "Canvas/BrakePedal", "Canvas/LeftPedal", "Canvas/RightPedal"};
    steps(1);
    for (const char* p : pedals) EXPECT_FALSE(s.obj(p)->activeSelf()) << p;
    car->mobileInput = true;
    steps(1);
    for (const char* p : pedals) EXPECT_TRUE(s.obj(p)->activeSelf()) << p;
}

TEST_F(CarControlCSTest, AxisModeDrivesSteersAndBrakesFromTheInputs) {
    auto& input = s.engine.system<InputSystem>();
    input.injectKey("Up", true);
    input.injectKey("Right", true);
    // The axes build up over time, so 60 steps, 1.2 s, are run before any torque is compared.
    steps(60);  // the axes have settled at 1
    // Stops the test if the axis is not yet full, because the expected torque of 1000 belongs to
    // an input of exactly 1.
    ASSERT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
        EXPECT_FLOAT_EQ(wheel(w)->motorTorque, 1000.0f) << w;
        EXPECT_FLOAT_EQ(wheel(w)->brakeTorque, 0.0f) << w;
    }
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, 25.0f);
    EXPECT_FLOAT_EQ(wheel("FR")->steerAngle, 25.0f);
    EXPECT_FLOAT_EQ(wheel("RL")->steerAngle, 0.0f);  // the rear wheels never steer
    EXPECT_FLOAT_EQ(wheel("RR")->steerAngle, 0.0f);

    // Up is still held here, so the brake is applied while the drive input is on.
    input.injectKey("Space", true);  // the handbrake button
    steps(1);
    for (const char* w : {"FL", "FR", "RL", "RR"}) EXPECT_FLOAT_EQ(wheel(w)->brakeTorque, 500.0f) << w;
    input.injectKey("Space", false);
    input.injectKey("Up", false);
    input.injectKey("Right", false);
    // Full reverse gives -1000 on all four wheels and no brake torque: the down key drives the car
    // backwards and does not brake it.
    input.injectKey("Down", true);
    steps(60);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
        EXPECT_FLOAT_EQ(wheel(w)->motorTorque, -1000.0f) << w;
        EXPECT_FLOAT_EQ(wheel(w)->brakeTorque, 0.0f) << w;
    }
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, 0.0f);
}

TEST_F(CarControlCSTest, PedalModeActsOnlyWhileAFingerIsOnTheScreen) {
    car->mobileInput = true;
    // The values 123 and 7 are ones the controller does not produce in these tests, so finding
    // them again proves that it wrote nothing.
    for (const char* w : {"FL", "FR", "RL", "RR"}) wheel(w)->motorTorque = 123.0f;
    wheel("FL")->steerAngle = 7.0f;
    auto& input = s.engine.system<InputSystem>();
    input.injectKey("Up", true);  // the axes are not read in pedal mode
    steps(30);
    EXPECT_FLOAT_EQ(wheel("RR")->motorTorque, 123.0f);  // no finger: the wheels keep what they had
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, 7.0f);
    // From the first step with a finger down the controller writes to the wheels again, and the
    // planted values are replaced by zero.
    input.injectTouch(0, TouchPhase::Began, {100, 100});
    steps(1);
    // A finger on no pedal applies no torque and no steering.
    for (const char* w : {"FL", "FR", "RL", "RR"}) EXPECT_FLOAT_EQ(wheel(w)->motorTorque, 0.0f) << w;
    EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, 0.0f);
}

TEST_F(CarControlCSTest, InPedalModeAFingerOnAPedalDrivesBacksUpOrSteers) {
    car->mobileInput = true;
    steps(1);  // the pedals show
    // Spread the pedals over the screen: left, right, brake, gas from left to right.
    const char* names[] = {"Canvas/LeftPedal", "Canvas/RightPedal", "Canvas/BrakePedal", "Canvas/GasPedal"};
    // The scene gives the pedals no positions of their own, so they are moved apart here to let
    // one finger touch one pedal. The x values are -450, -150, 150 and 450.
    for (int i = 0; i < 4; ++i)
        s.obj(names[i])->transform().setLocalPosition({-450.0f + 300.0f * static_cast<float>(i), -200, 0});
    // Works out the screen point when it is called, so it has to be used after the pedals have
    // moved.
    auto centre = [&](const char* name) { return s.comp<Image>(name)->rectTransform()->screenCenter(); };
    struct Case {
        const char* name;
        std::vector<const char*> pedals;
        float torque, steer;
    };
    auto& input = s.engine.system<InputSystem>();
    // Each pedal adds its own share. Gas and brake together give 1000 - 1000 = 0, while gas with
    // left keeps the full 1000 and steers by -25.
    for (const Case& c :
         {Case{"gas", {"Canvas/GasPedal"}, 1000, 0}, Case{"brake", {"Canvas/BrakePedal"}, -1000, 0},
          Case{"gas and left", {"Canvas/GasPedal", "Canvas/LeftPedal"}, 1000, -25},
          Case{"right", {"Canvas/RightPedal"}, 0, 25},
          Case{"gas and brake", {"Canvas/GasPedal", "Canvas/BrakePedal"}, 0, 0}}) {
        // Every finger gets its own number and all go down before the single step, so that step
        // sees the whole combination at once.
        for (size_t f = 0; f < c.pedals.size(); ++f)
            input.injectTouch(static_cast<int>(f), TouchPhase::Began, centre(c.pedals[f]));
        steps(1);
        for (const char* w : {"FL", "FR", "RL", "RR"})
            EXPECT_FLOAT_EQ(wheel(w)->motorTorque, c.torque) << c.name;
        EXPECT_FLOAT_EQ(wheel("FL")->steerAngle, c.steer) << c.name;
        EXPECT_FLOAT_EQ(wheel("RL")->steerAngle, 0) << c.name;
        // The fingers are lifted and two more steps run, so that no touch carries over into the
        // next case.
        for (size_t f = 0; f < c.pedals.size(); ++f)
            input.injectTouch(static_cast<int>(f), TouchPhase::Ended, centre(c.pedals[f]));
        steps(2);
    }
}

// The last entry of the table that the speed has reached sets the gear. The pitch is the distance
// above the entry before it, divided by the gap between the two, plus 0.8.
TEST_F(CarControlCSTest, TheGearTableSetsTheGearAndTheEnginePitch) {
    auto* sound = s.comp<AudioSource>("Car");
    struct Row {
        float mph;
        int gear;
        float pitch;
    };
    // The order of the rows is part of the test, as nothing is reset between them. The second row
    // at 10 mph keeps gear 1 and pitch 2.3 from the row at 50, where the first kept the starting
    // values.
    const Row rows[] = {
        {10, 0, 1.0f},                      // no entry reached: the gear and pitch keep their values
        {50, 1, (50 - 20) / 20.0f + 0.8f},  // entries 20 and 40 reached: 2.3
        {10, 1, (50 - 20) / 20.0f + 0.8f},  // kept
        {25, 0, 25 / 20.0f + 0.8f},         // only the first entry: (25 - 0) / (20 - 0) + 0.8
        {70, 2, (70 - 40) / 20.0f + 0.8f},  // above the last entry
        {45, 1, (45 - 20) / 20.0f + 0.8f},
    };
    for (const Row& r : rows) {
        drive(r.mph);
        steps(1);
        EXPECT_EQ(car->currentGear(), r.gear) << r.mph;
        EXPECT_NEAR(sound->pitch, r.pitch, 2e-3f) << r.mph;
    }
}

// With two entries of 20 the gap for the second is 0, and dividing by it would give an infinite
// pitch. The gear still moves to 1, while the pitch stays at the first entry's value, 1.5 + 0.8 =
// 2.3.
TEST_F(CarControlCSTest, AGearTableWithEqualEntriesDoesNotBreakThePitch) {
    car->GearRatio = {20, 20, 40};
    drive(30);
    steps(1);
    auto* sound = s.comp<AudioSource>("Car");
    EXPECT_TRUE(std::isfinite(sound->pitch));
    EXPECT_EQ(car->currentGear(), 1);
    EXPECT_NEAR(sound->pitch, 30 / 20.0f + 0.8f, 2e-3f);  // from the first entry; the repeated one sets none
}

TEST_F(CarControlCSTest, TheTyreModelsFollowTheirWheels) {
    drive(30);
    steps(5);
    for (auto [w, t] : {std::pair{"FL", "TyreFL"}, {"FR", "TyreFR"}, {"RL", "TyreRL"}, {"RR", "TyreRR"}}) {
        Vector3 pos;
        Quaternion rot;
        // Asks for the wheel's pose as it is now, after the last step, while the model holds the
        // pose it was given during that step.
        wheel(w)->GetWorldPose(pos, rot);
        // The pose the model got in the last step: the body moved on by one step's travel since.
        Vector3 tyre = s.obj(t)->transform().position();
        EXPECT_NEAR(tyre.x, pos.x, 1e-3f) << t;
        EXPECT_NEAR(tyre.y, pos.y, 1e-3f) << t;
        // At 30 mph the car covers about 13.4 m/s × 0.02 s = 0.27 m in a step, so the model may
        // trail by that much along z. Across and up it has to match closely, since the car moves
        // only forwards.
        EXPECT_NEAR(tyre.z, pos.z, 30 / CarControlCS::kMphPerMps * kStep + 1e-3f) << t;
    }
}

// A half goes to the even neighbour: 42.5 gives 42 but 43.5 gives 44, and 0.5 gives 0. Halves are
// exact in a float, so these rows do hit the tie.
TEST(CarControlCSText, SpeedRoundsHalvesToEvenAndGearShowsRWhileReversing) {
    struct Row {
        float mph;
        const char* text;
    };
    for (Row r : {Row{42.5f, "MPH: 42"}, Row{43.5f, "MPH: 44"}, Row{42.4f, "MPH: 42"}, Row{42.6f, "MPH: 43"},
                  Row{0.5f, "MPH: 0"}, Row{0.0f, "MPH: 0"}, Row{149.9f, "MPH: 150"}})
        EXPECT_EQ(CarControlCS::SpeedText(r.mph), r.text) << r.mph;
    EXPECT_EQ(CarControlCS::GearText(2, false), "Gear: 2");
    // The letter replaces the number, so the gear passed in does not matter while reversing.
    EXPECT_EQ(CarControlCS::GearText(2, true), "Gear: R");
}

TEST_F(CarControlCSTest, TheOverlayShowsSpeedAndGearInTwoBoxes) {
    // Reversing at 30 mph shows the speed without a minus sign; only the gear box tells the
    // direction.
    drive(-30);
    steps(2);
    const auto& boxes = UiSystem::of(s.engine).immediateBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, Rect(10, 10, 70, 30));
    EXPECT_EQ(boxes[0].text, "MPH: 30");
    EXPECT_EQ(boxes[1].rect, Rect(10, 70, 70, 30));
    EXPECT_EQ(boxes[1].text, "Gear: R");
    drive(50);
    steps(2);
    // The list is fetched again after the new steps, so the check does not depend on the earlier
    // reference. At 50 mph the table entries 20 and 40 are reached, which is gear 1.
    EXPECT_EQ(UiSystem::of(s.engine).immediateBoxes()[0].text, "MPH: 50");
    EXPECT_EQ(UiSystem::of(s.engine).immediateBoxes()[1].text, "Gear: 1");
}

}  // namespace
