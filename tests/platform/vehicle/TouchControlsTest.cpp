// The on-screen driving controls (prefab "VehicleTouchControls"), the settings object that picks
// their style, and the keyboard: all feed the same controller inputs.

#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/TiltInput.h"
#include "platform/vehicle/TouchPedal.h"
#include "platform/vehicle/TouchSteeringWheel.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/VehicleTouchControls.h"

namespace rw::test {
namespace {

/// A driving world with a HUD canvas holding the touch controls, as the game's HUD has.
struct HudWorld : VehicleWorld {
    // Registers the HUD as a prefab and then instantiates it, so the touch controls arrive nested
    // inside a canvas instead of being created alone.
    HudWorld() {
        addGround();
        DataValue hud;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns from the function and can't be used in
        // a constructor.
        EXPECT_TRUE(DataValue::parseJson(R"({"name": "HUD", "components": [{"type": "RectTransform"},
            {"type": "Canvas", "matchWidthOrHeight": 1}], "children": [{"prefab": "VehicleTouchControls"}]})",
                                         hud, error))
            << error;
        engine->resources().definePrefab("TestHud", hud);
        GameObject* h = engine->resources().instantiate("TestHud");
        controls = h->getComponentInChildren<VehicleTouchControls>();
        car = spawnCar(3);
        car->setTag("Player");
        settle(0.5);
    }
    // Paths start at the controls' own object, for example "Pedals/GasPedal".
    GameObject* control(const char* path) const { return controls->gameObject().findChild(path); }
    Vector2 centreOf(const char* path) const {
        // Casting to a reference throws if the object has no RectTransform, so a wrong kind of
        // object ends the test instead of yielding a meaningless point.
        return dynamic_cast<RectTransform&>(control(path)->transform()).screenCenter();
    }
    // Only queues the touch; it takes effect when the test steps the next frame. The same finger
    // number must be used to release it.
    void press(int finger, const char* path) {
        input().injectTouch(finger, TouchPhase::Began, centreOf(path));
    }
    void release(int finger, const char* path) {
        input().injectTouch(finger, TouchPhase::Ended, centreOf(path));
    }
    VehicleController& controller() const { return controllerOf(car); }

    VehicleTouchControls* controls = nullptr;
    GameObject* car = nullptr;
};

// Holds both ends of the chain: the inputs the controller settled on, and the torque, steering
// angle and velocity that came out of them.
struct Sample {
    float throttle, brake, steer, handbrake, motor, steerAngle, brakeTorque;
    Vector3 velocity;
};

// Filled by position, so the order here must match the fields of Sample; a swap of two floats
// would compile without a word.
Sample sample(const VehicleController& c) {
    return {c.throttleInput(),        c.brakeInput(),           c.steerInput(),
            c.handbrakeAmount(),      c.wheels[2]->motorTorque, c.wheels[0]->steerAngle,
            c.wheels[0]->brakeTorque, c.body()->velocity()};
}

// The trace adds the frame number to every failure, which shows where in the script the two cars
// parted. Velocity gets a small tolerance, while the other values must match to within float
// rounding.
void expectSame(const Sample& key, const Sample& touch, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_FLOAT_EQ(key.throttle, touch.throttle);
    EXPECT_FLOAT_EQ(key.brake, touch.brake);
    EXPECT_FLOAT_EQ(key.steer, touch.steer);
    EXPECT_FLOAT_EQ(key.handbrake, touch.handbrake);
    EXPECT_FLOAT_EQ(key.motor, touch.motor);
    EXPECT_FLOAT_EQ(key.steerAngle, touch.steerAngle);
    EXPECT_FLOAT_EQ(key.brakeTorque, touch.brakeTorque);
    EXPECT_LT(Vector3::distance(key.velocity, touch.velocity), 1e-4f);
}

TEST(TouchControlsTest, KeyboardAndTouchButtonsDriveTheCarExactlyAlike) {
    // Two separate worlds run the same script, one by keys and one by fingers, and advance frame
    // by frame together.
    HudWorld keys, touch;
    struct Step {
        const char* key;
        const char* pedal;
        int finger;
        bool down;
        int frames;
    };
    // Gas and steer right with two thumbs at once, let go of the steering, brake into reverse,
    // steer left backing up, handbrake, let everything go.
    const Step steps[] = {
        {"Up", "Pedals/GasPedal", 0, true, 0},
        {"Right", "SteerButtons/RightPedal", 1, true, 90},
        {"Right", "SteerButtons/RightPedal", 1, false, 30},
        {"Up", "Pedals/GasPedal", 0, false, 10},
        {"Down", "Pedals/BrakePedal", 2, true, 150},
        {"Left", "SteerButtons/LeftPedal", 3, true, 40},
        {"Space", "Pedals/Handbrake", 4, true, 40},
        {"Down", "Pedals/BrakePedal", 2, false, 0},
        {"Left", "SteerButtons/LeftPedal", 3, false, 0},
        {"Space", "Pedals/Handbrake", 4, false, 40},
    };
    int frame = 0;
    bool movedAtAll = false, steeredAtAll = false, reversed = false;
    for (const Step& s : steps) {
        keys.input().injectKey(s.key, s.down);
        if (s.down)
            touch.press(s.finger, s.pedal);
        else
            touch.release(s.finger, s.pedal);
        // A step with 0 frames still runs one, so its event is taken in before the next is sent.
        // The gas is thus held for one frame before the steering begins.
        for (int i = 0; i < std::max(s.frames, 1); ++i) {
            keys.frames(1);
            touch.frames(1);
            Sample a = sample(keys.controller()), b = sample(touch.controller());
            // The counter runs on through the steps, so frame 95 lies in the third step, after 1 +
            // 90 frames.
            expectSame(a, b, frame++);
            // These flags show that the script did something. Without them two cars that ignored
            // all input would match perfectly and pass.
            movedAtAll |= b.throttle > 0.99f;
            steeredAtAll |= b.steerAngle > 5;
            reversed |= touch.controller().gear() < 0;
        }
    }
    EXPECT_TRUE(movedAtAll);
    EXPECT_TRUE(steeredAtAll);
    EXPECT_TRUE(reversed);
    EXPECT_GT(Vector3::distance(touch.car->transform().position(), {0, 0, 0}), 5.0f)
        << "the car went somewhere";
}

TEST(TouchControlsTest, APedalStaysHeldWhileAnyOfItsFingersIsDownWhereverItMoves) {
    HudWorld w;
    auto* gas = w.control("Pedals/GasPedal")->getComponent<TouchPedal>();
    w.press(0, "Pedals/GasPedal");
    w.frames(2);
    EXPECT_TRUE(gas->isPressed());
    // Looks past the pedal's own state to the controller, so the whole path from finger to
    // throttle is covered.
    EXPECT_EQ(w.controller().touchInput().throttle, 1.0f);
    // The thumb slides off the pedal: still gas.
    w.input().injectTouch(0, TouchPhase::Moved, w.centreOf("Pedals/GasPedal") + Vector2{-300, 150});
    w.frames(2);
    EXPECT_TRUE(gas->isPressed());
    // A second finger on it, the first lifts: still gas; the second lifts: released.
    w.press(1, "Pedals/GasPedal");
    w.frames(1);
    // The finger lifts where it was moved to, well off the pedal. The pedal must therefore know it
    // by its number and not by its position.
    w.input().injectTouch(0, TouchPhase::Ended, w.centreOf("Pedals/GasPedal") + Vector2{-300, 150});
    w.frames(1);
    EXPECT_TRUE(gas->isPressed());
    // Checks the count as well as the pressed state: finger 0 has to be dropped, not merely
    // outvoted by finger 1.
    EXPECT_EQ(gas->fingerCount(), 1);
    w.release(1, "Pedals/GasPedal");
    w.frames(1);
    EXPECT_FALSE(gas->isPressed());
    // Releasing must also clear the value sent on; a throttle left at 1 would keep the car
    // driving.
    EXPECT_EQ(w.controller().touchInput().throttle, 0.0f);
    EXPECT_FLOAT_EQ(w.control("Pedals/GasPedal")->transform().localScale().x, 1.0f) << "shown released";
}

TEST(TouchControlsTest, ThePedalsAreFoundByTheNamesTheGameUses) {
    HudWorld w;
    for (const char* name : {"GasPedal", "BrakePedal", "LeftPedal", "RightPedal"}) {
        // Searched by bare name from the engine, without the group path, so renaming one of these
        // objects breaks the lookup.
        GameObject* o = w.engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->getComponent<Image>(), nullptr) << name << " is an image";
    }
}

// ---- the control style ------------------------------------------------------------------------

TEST(TouchControlsTest, TheSettingsObjectIsLoadedOnceByNameAndOutlivesScenes) {
    Engine e;
    VehicleSettings& s = VehicleSettings::load(e);
    // Compares addresses: the default name and the spelled-out one must lead to the same object,
    // since changes made through one reference have to be seen through the other.
    EXPECT_EQ(&s, &VehicleSettings::load(e, "VehicleSettings"));
    EXPECT_EQ(s.controlType, VehicleControlType::TouchButtons) << "from vehicles/VehicleSettings.json";
    EXPECT_FLOAT_EQ(s.steeringSensitivity, 1.0f);
    // What the game's control switch does, twice.
    for (int i = 0; i < 2; ++i) {
        s.controlType = VehicleControlType::TouchButtons;
        s.selectedPage = 1;
    }
    DataValue empty;
    std::string error;
    ASSERT_TRUE(DataValue::parseJson(R"({"objects": []})", empty, error));
    // Loading another scene is what would destroy an object owned by the old one. The two checks
    // below cover the address and the page number written before the load.
    ASSERT_TRUE(e.scenes().loadSceneFromData("Other", empty, &error)) << error;
    EXPECT_EQ(&VehicleSettings::load(e), &s);
    EXPECT_EQ(VehicleSettings::load(e).selectedPage, 1);

    Engine fresh;
    EXPECT_EQ(VehicleSettings::load(fresh).selectedPage, 0) << "each engine has its own";
    // Has to exist before the load it watches, so that the message about the missing name is
    // caught.
    LogCapture log;
    VehicleSettings& missing = VehicleSettings::load(fresh, "NoSuchSettings");
    EXPECT_TRUE(log.contains("NoSuchSettings"));
    // A name that isn't found still gives a usable object with default values, so callers get a
    // reference they can read.
    EXPECT_EQ(missing.controlType, VehicleControlType::TouchButtons) << "defaults";
}

TEST(TouchControlsTest, ChangingTheStyleAtRunTimeShowsTheMatchingControls) {
    HudWorld w;
    VehicleSettings& settings = VehicleSettings::load(*w.engine);
    // Asks for the state in the hierarchy, so a control counts as hidden when its parent group is
    // switched off.
    auto shown = [&](const char* path) { return w.control(path)->activeInHierarchy(); };
    EXPECT_TRUE(shown("Pedals/GasPedal"));
    EXPECT_TRUE(shown("SteerButtons/LeftPedal"));
    EXPECT_FALSE(shown("SteeringWheel/Wheel"));

    settings.controlType = VehicleControlType::SteeringWheel;
    // The style is changed by a plain write to the shared settings object. The controls pick it up
    // while a frame runs, so one must be stepped before looking.
    w.frames(1);
    EXPECT_TRUE(shown("Pedals/GasPedal"));
    EXPECT_FALSE(shown("SteerButtons/LeftPedal"));
    ASSERT_TRUE(shown("SteeringWheel/Wheel"));

    // Turn the wheel a quarter clockwise: from its top to its right-hand side.
    auto* wheel = w.control("SteeringWheel/Wheel")->getComponent<TouchSteeringWheel>();
    Vector2 c = w.centreOf("SteeringWheel/Wheel");
    // 0.4 of the width is 80% of the wheel's radius, which keeps the finger inside the rim all the
    // way round.
    float radius = dynamic_cast<RectTransform&>(wheel->transform()).screenRect().width * 0.4f;
    w.input().injectTouch(3, TouchPhase::Began, c + Vector2{0, radius});
    w.frames(1);
    for (int i = 1; i <= 9; ++i) {
        // Runs from 80° down to 0° in steps of 10°, measured from the right-hand side. With the
        // start at the top, at 90°, that makes a quarter turn clockwise in nine small moves.
        float a = 90.0f - 10.0f * i;
        w.input().injectTouch(3, TouchPhase::Moved,
                              c + Vector2{std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad)} * radius);
        w.frames(1);
    }
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    // Steering is the wheel's angle as a share of maxAngle: with a maxAngle of 120, a quarter turn
    // would give 0.75.
    EXPECT_NEAR(w.controller().touchInput().steer, 90.0f / wheel->maxAngle, 0.01f);
    EXPECT_TRUE(w.controller().touchInput().steerIsAnalog);
    // The finger stays down without new events, so the wheel has to hold its angle by itself while
    // the car responds.
    w.frames(10);
    EXPECT_GT(w.controller().steerInput(), 0.6f) << "the car steers with it";
    w.input().injectTouch(3, TouchPhase::Ended, c + Vector2{radius, 0});
    // The check after this wants exactly 0, so the spring must land on the centre within 30 frames
    // and not just come near it.
    w.frames(30);
    EXPECT_EQ(wheel->angle(), 0.0f) << "springs back when let go";

    settings.controlType = VehicleControlType::Keyboard;
    w.frames(1);
    EXPECT_FALSE(shown("Pedals/GasPedal"));
    EXPECT_FALSE(shown("SteerButtons/LeftPedal"));
    EXPECT_FALSE(shown("SteeringWheel/Wheel"));
    // Compares the whole input with an empty one, so nothing from the hidden controls stays behind
    // and mixes with the keyboard.
    EXPECT_EQ(w.controller().touchInput(), DriverInput{});

    settings.controlType = VehicleControlType::TouchButtons;
    w.frames(1);
    EXPECT_TRUE(shown("SteerButtons/RightPedal"));
    EXPECT_EQ(w.controls->shownStyle(), VehicleControlType::TouchButtons);
}

TEST(TouchControlsTest, TiltSteersWhereAnAccelerometerReportsAndFallsBackToButtonsWhereNone) {
    HudWorld w;
    VehicleSettings& settings = VehicleSettings::load(*w.engine);
    settings.controlType = VehicleControlType::Tilt;
    w.frames(1);
    // The setting stays on Tilt while the shown style differs, so shownStyle() tells what is in
    // use and not what was asked for.
    EXPECT_EQ(w.controls->shownStyle(), VehicleControlType::TouchButtons)
        << "no accelerometer on this machine";
    EXPECT_TRUE(w.control("SteerButtons/LeftPedal")->activeInHierarchy());

    // Gravity as a device tilted by 12° would feel it: about 2.04 sideways and -9.60 through the
    // screen, together still 9.81 long.
    TiltInput::of(*w.engine).report({9.81f * std::sin(12 * kDeg2Rad), 0, -9.81f * std::cos(12 * kDeg2Rad)});
    w.frames(1);
    // The setting hasn't been touched since the fallback; one reading from the sensor is enough to
    // switch over on the next frame.
    EXPECT_EQ(w.controls->shownStyle(), VehicleControlType::Tilt);
    EXPECT_FALSE(w.control("SteerButtons/LeftPedal")->activeInHierarchy());
    EXPECT_TRUE(w.control("Pedals/GasPedal")->activeInHierarchy());
    // The tilt is scaled by tiltFullLock, so if full lock were at 24°, 12° would steer by half.
    EXPECT_NEAR(w.controller().touchInput().steer, 12.0f / w.controls->tiltFullLock, 0.01f)
        << "tilted 12° right";
    // The steering angle is read after a second, which leaves the wheels time to turn.
    w.seconds(1);
    EXPECT_GT(w.controller().wheels[0]->steerAngle, 5.0f);
}

}  // namespace
}  // namespace rw::test
