// Touch phases, finger ids, keys, the smoothed axes, the Jump button and the SDL bridge.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"

using namespace rw;

namespace {

// Feeds made-up device events into the input system and checks what game code would read from it.
// Injected events wait until the next engine frame, so each test injects, runs a frame and then
// queries phases, edges and axis values. Edges last one frame, which makes the number of frames
// between checks matter. Touches, mouse, keys and pads go in through inject calls, while the last
// tests send SDL events through feedSdlEvent to the same queries.
class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Must stay below engine: members are initialised in the order they are declared, and this
    // reference is obtained from the engine.
    InputSystem& input = InputSystem::of(engine);
    void frame() { engine.frame(1.0 / 60.0); }
    // A missing finger fails the test but still returns a phase, so the caller goes on instead of
    // reading through a null pointer.
    TouchPhase phaseOf(int finger) {
        const Touch* t = input.findTouch(finger);
        EXPECT_NE(t, nullptr) << "finger " << finger;
        return t ? t->phase : TouchPhase::Cancelled;
    }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesAndDisappearsAfterEnding) {
    input.injectTouch(3, TouchPhase::Began, {100, 200});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).fingerId, 3);
    EXPECT_EQ(phaseOf(3), TouchPhase::Began);
    EXPECT_EQ(input.touch(0).pressPosition, Vector2(100, 200));

    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Stationary);
    EXPECT_EQ(input.touch(0).deltaPosition, Vector2(0, 0));

    input.injectTouch(3, TouchPhase::Moved, {110, 190});
    // Both moves fall into one frame: from (100, 200) to (130, 180) gives the delta (30, -20) and
    // the last position.
    input.injectTouch(3, TouchPhase::Moved, {130, 180});
    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, Vector2(130, 180));
    EXPECT_EQ(input.touch(0).deltaPosition, Vector2(30, -20)) << "movements of one frame add up";

    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Stationary);
    EXPECT_EQ(input.touch(0).deltaPosition, Vector2(0, 0));

    input.injectTouch(3, TouchPhase::Ended, {135, 180});
    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Ended);
    // The release brings its own last movement: 135 - 130 = 5. The ended touch stays listed for
    // this one frame.
    EXPECT_EQ(input.touch(0).deltaPosition, Vector2(5, 0));
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreSeenInTwoFrames) {
    input.injectTouch(0, TouchPhase::Began, {10, 10});
    input.injectTouch(0, TouchPhase::Ended, {10, 10});
    input.injectTouch(0, TouchPhase::Began, {50, 50});  // a second tap, also before the frame
    input.injectTouch(0, TouchPhase::Ended, {50, 50});
    std::vector<std::pair<TouchPhase, Vector2>> seen;
    // Four frames show the four phases one by one; the fifth must find no finger, or a fifth entry
    // would break the comparison.
    for (int i = 0; i < 5; ++i) {
        frame();
        if (const Touch* t = input.findTouch(0)) seen.emplace_back(t->phase, t->position);
    }
    std::vector<std::pair<TouchPhase, Vector2>> expected = {{TouchPhase::Began, {10, 10}},
                                                            {TouchPhase::Ended, {10, 10}},
                                                            {TouchPhase::Began, {50, 50}},
                                                            {TouchPhase::Ended, {50, 50}}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, TwoFingersAreTrackedIndependently) {
    input.injectTouch(0, TouchPhase::Began, {100, 100});
    frame();
    // Queued before finger 0's move, yet finger 1 is listed second because it went down a frame
    // later.
    input.injectTouch(1, TouchPhase::Began, {500, 300});
    input.injectTouch(0, TouchPhase::Moved, {120, 100});
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).fingerId, 0) << "listed in the order the fingers went down";
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(phaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(phaseOf(1), TouchPhase::Began);
    EXPECT_EQ(input.findTouch(0)->deltaPosition, Vector2(20, 0));

    input.injectTouch(0, TouchPhase::Cancelled, {120, 100});
    input.injectTouch(1, TouchPhase::Moved, {480, 300});
    frame();
    EXPECT_EQ(phaseOf(0), TouchPhase::Cancelled);
    EXPECT_EQ(phaseOf(1), TouchPhase::Moved);
    EXPECT_EQ(input.findTouch(1)->deltaPosition, Vector2(-20, 0));
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    // Finger 1 moved from index 1 to index 0 when the cancelled touch was dropped. An index holds
    // for one frame; the finger id is what identifies a touch over time.
    EXPECT_EQ(input.touch(0).fingerId, 1);
    EXPECT_EQ(phaseOf(1), TouchPhase::Stationary);
}

TEST_F(InputTest, DeviceFingersGetTheLowestFreeSmallId) {
    // Device ids can be any number, even negative: 9001 becomes finger 0 and -42 becomes finger 1.
    input.injectDeviceTouch(9001, TouchPhase::Began, {1, 1});
    input.injectDeviceTouch(-42, TouchPhase::Began, {2, 2});
    frame();
    EXPECT_EQ(input.findTouch(0)->position, Vector2(1, 1));
    EXPECT_EQ(input.findTouch(1)->position, Vector2(2, 2));
    input.injectDeviceTouch(9001, TouchPhase::Ended, {1, 1});
    frame();
    input.injectDeviceTouch(77, TouchPhase::Began, {3, 3});  // id 0 is free again
    // -42 keeps id 1 although the lower id was freed meanwhile; an id does not change while its
    // finger is down.
    input.injectDeviceTouch(-42, TouchPhase::Moved, {4, 4});
    frame();
    ASSERT_NE(input.findTouch(0), nullptr);
    EXPECT_EQ(input.findTouch(0)->position, Vector2(3, 3));
    EXPECT_EQ(phaseOf(0), TouchPhase::Began);
    EXPECT_EQ(input.findTouch(1)->position, Vector2(4, 4));
}

TEST_F(InputTest, MouseActsAsFingerZeroUntilATouchScreenReports) {
    input.injectMouseMove({5, 5});  // hovering is not a touch
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    input.injectMouseButton(true, {10, 20});
    frame();
    EXPECT_EQ(phaseOf(0), TouchPhase::Began);
    input.injectMouseMove({15, 20});
    frame();
    EXPECT_EQ(phaseOf(0), TouchPhase::Moved);
    input.injectMouseButton(false, {15, 20});
    frame();
    EXPECT_EQ(phaseOf(0), TouchPhase::Ended);

    input.injectDeviceTouch(5, TouchPhase::Began, {300, 300});
    input.injectDeviceTouch(5, TouchPhase::Ended, {300, 300});
    // Three frames let the tap begin, end and leave the list, so a touch counted below could only
    // come from the mouse.
    frame();
    frame();
    frame();
    input.injectMouseButton(true, {10, 20});
    frame();
    EXPECT_EQ(input.touchCount(), 0) << "with a touch screen the mouse is no finger";
    // The pointer position is still updated, even though the press makes no touch.
    EXPECT_EQ(input.mousePosition(), Vector2(10, 20));
}

TEST_F(InputTest, KeysHaveDownHeldAndUpEdgesByName) {
    // The return value tells whether the key name is known.
    EXPECT_FALSE(input.injectKey("NoSuchKey", true));
    EXPECT_TRUE(input.injectKey("up", true)) << "names are matched without regard to case";
    frame();
    EXPECT_TRUE(input.getKey("Up"));
    EXPECT_TRUE(input.getKeyDown("UP"));
    EXPECT_FALSE(input.getKeyUp("Up"));
    frame();
    EXPECT_TRUE(input.getKey("Up"));
    EXPECT_FALSE(input.getKeyDown("Up"));
    input.injectKey("Up", true);  // key repeat changes nothing
    frame();
    EXPECT_FALSE(input.getKeyDown("Up"));
    input.injectKey("Up", false);
    frame();
    EXPECT_FALSE(input.getKey("Up"));
    EXPECT_TRUE(input.getKeyUp("Up"));
    frame();
    EXPECT_FALSE(input.getKeyUp("Up"));

    // "Back" is another name for Escape (the phone's own back key is "DeviceBack").
    input.injectKey("Back", true);
    frame();
    EXPECT_TRUE(input.getKeyDown("Escape"));
}

TEST_F(InputTest, AKeyTappedBetweenFramesIsDownForOneFrame) {
    input.injectKey("Space", true);
    // The release is held back until the next frame, so a game that polls once per frame still
    // sees the press. Jump follows Space in both frames.
    input.injectKey("Space", false);
    frame();
    EXPECT_TRUE(input.getKeyDown("Space"));
    EXPECT_TRUE(input.getKey("Space"));
    EXPECT_TRUE(input.getButtonDown("Jump"));
    frame();
    EXPECT_TRUE(input.getKeyUp("Space"));
    EXPECT_FALSE(input.getKey("Space"));
    EXPECT_TRUE(input.getButtonUp("Jump"));
}

TEST_F(InputTest, KeyboardAxesAreSmoothedAndSnapOnReversal) {
    const double dt = 0.05;
    input.injectKey("Right", true);
    engine.frame(dt);
    // One frame moves the axis 3 per second * 0.05 s = 0.15 towards its target, while the raw
    // value is at the target at once.
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.15f, 1e-5);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 1.0f);
    // 11 frames would add up to 1.65 without the limit at 1.
    engine.runFrames(10, dt);  // 0.55 s held: saturates at 1
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);

    input.injectKey("Right", false);
    input.injectKey("A", true);  // reversing jumps to 0 first, then moves towards -1
    // Without the jump to 0 the axis would still read 0.85 after this frame.
    engine.frame(dt);
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.15f, 1e-5);
    input.injectKey("A", false);
    engine.frame(dt);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.0f, 1e-5) << "gravity pulls back to 0 at 3 per second";

    input.injectKey("W", true);
    engine.runFrames(2, dt);
    EXPECT_NEAR(input.getAxis("Vertical"), 0.3f, 1e-5);
    input.injectKey("S", true);  // both held: target 0
    // Two frames of W gave 0.3; with target 0 one frame takes off 0.15.
    engine.frame(dt);
    EXPECT_NEAR(input.getAxis("Vertical"), 0.15f, 1e-5);
    EXPECT_EQ(input.getAxisRaw("Vertical"), 0.0f);
    // An unknown axis reads as 0 rather than failing.
    EXPECT_EQ(input.getAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, GamepadStickAndButtonFeedTheAxesAndJump) {
    input.injectGamepadConnected(7, true);
    EXPECT_TRUE(input.gamepadConnected(7));
    input.injectGamepadAxis(7, GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    // The stick is not smoothed: the axis reaches -1 in a single short frame, where a key would
    // manage 0.05.
    input.injectGamepadAxis(7, GamepadAxis::LeftY, -1.0f);
    frame();
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), -1.0f);
    // Travel is rescaled beyond the dead zone, so values start from 0 at its edge. Halfway at
    // 0.595 means a dead zone of 0.19: (0.595 - 0.19) / 0.81 = 0.5.
    input.injectGamepadAxis(7, GamepadAxis::LeftX, 0.595f);  // halfway between the dead zone and 1
    frame();
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.5f, 1e-3);

    EXPECT_TRUE(input.injectGamepadButton(7, "GamepadA", true));
    frame();
    EXPECT_TRUE(input.getButtonDown("Jump"));
    EXPECT_TRUE(input.getButton("Jump"));
    frame();
    EXPECT_TRUE(input.getButton("Jump"));
    EXPECT_FALSE(input.getButtonDown("Jump"));

    // Unplugging releases what the pad held.
    input.injectGamepadConnected(7, false);
    frame();
    EXPECT_FALSE(input.getButton("Jump"));
    // The release edge appears without a button release event, so code waiting for it is not left
    // hanging when a pad goes away.
    EXPECT_TRUE(input.getButtonUp("Jump"));
    // The stick had been at -1 since the start; its last value must not outlive the pad.
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.connectedGamepadCount(), 0);
}

// One row of the trigger table: what the pad and a script press, then the axis values and key
// states expected after one frame.
struct TriggerCase {
    const char* name;
    float rightTrigger, leftTrigger;  // on the pad (0 … 1)
    const char* keyHeld;              // a trigger key pressed by a script, or nullptr
    float gas, brake;
    // A light pull moves the axis without holding the key: in the table 0.2 is not enough and 0.5
    // is.
    bool rightKey, leftKey;  // the trigger keys held
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TriggerCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

// The first 0.05 of travel is ignored and the rest stretched to 0 … 1: 0.525 gives 0.475 / 0.95 =
// 0.5, and 0.24 gives 0.19 / 0.95 = 0.2. The last two rows leave the pad at rest, so the key alone
// must produce the full value.
const TriggerCase kTriggerCases[] = {
    {"AtRest", 0, 0, nullptr, 0, 0, false, false},
    {"InsideTheDeadZone", 0.04f, 0.04f, nullptr, 0, 0, false, false},
    {"HalfTheRightTrigger", 0.525f, 0, nullptr, 0.5f, 0, true, false},
    {"ALightTouchOfTheLeft", 0, 0.24f, nullptr, 0, 0.2f, false, false},
    {"BothFully", 1, 1, nullptr, 1, 1, true, true},
    {"AScriptsRightTriggerKeyIsAFullPress", 0, 0, "GamepadRightTrigger", 1, 0, true, false},
    {"AScriptsLeftTriggerKeyIsAFullPress", 0, 0, "GamepadLeftTrigger", 0, 1, false, true},
};

// Adds the table row to the common fixture, so the test body has the same engine, input and
// frame().
class GamepadTriggers : public InputTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(GamepadTriggers, AreTheGasAndBrakeAxesAndTheirKeys) {
    const TriggerCase& c = GetParam();
    input.injectGamepadConnected(3, true);
    input.injectGamepadAxis(3, GamepadAxis::TriggerRight, c.rightTrigger);
    input.injectGamepadAxis(3, GamepadAxis::TriggerLeft, c.leftTrigger);
    if (c.keyHeld) {
        // An assertion, because with a misspelt key name the axis checks below would fail for the
        // wrong reason.
        ASSERT_TRUE(input.injectKey(c.keyHeld, true));
    }
    frame();
    EXPECT_NEAR(input.getAxis("Gas"), c.gas, 1e-4f);
    EXPECT_NEAR(input.getAxis("Brake"), c.brake, 1e-4f);
    EXPECT_NEAR(input.getAxisRaw("Gas"), c.gas, 1e-4f);
    EXPECT_EQ(input.getKey("GamepadRightTrigger"), c.rightKey);
    EXPECT_EQ(input.getKey("GamepadLeftTrigger"), c.leftKey);
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f) << "the triggers leave the stick's axis alone";
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(InputTest, GamepadTriggers, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, TheFurthestPressedTriggerOfAnyPadCountsAndReleasingItLetsGo) {
    input.injectGamepadConnected(1, true);
    input.injectGamepadConnected(2, true);
    input.injectGamepadAxis(1, GamepadAxis::TriggerRight, 0.3f);
    input.injectGamepadAxis(2, GamepadAxis::TriggerRight, 0.81f);
    frame();
    // Pad 2 wins over pad 1: (0.81 - 0.05) / 0.95 = 0.8. The two pulls are not added.
    EXPECT_NEAR(input.getAxis("Gas"), 0.8f, 1e-4f);
    EXPECT_TRUE(input.getKeyDown("GamepadRightTrigger"));
    input.injectGamepadAxis(2, GamepadAxis::TriggerRight, 0.0f);
    // Pad 1 takes over with (0.3 - 0.05) / 0.95, about 0.26. That still moves the axis but is too
    // light to hold the key, so the key goes up.
    frame();
    EXPECT_NEAR(input.getAxis("Gas"), 0.25f / 0.95f, 1e-4f) << "the analog value stays analog";
    EXPECT_TRUE(input.getKeyUp("GamepadRightTrigger"));
    input.injectGamepadConnected(1, false);
    frame();
    EXPECT_EQ(input.getAxis("Gas"), 0.0f);
}

TEST_F(InputTest, SdlEventsBecomeTouchesAndKeys) {
    // Gives the conversions below a known size: mouse pixels are flipped against the height, and
    // finger positions are scaled by both sides.
    engine.screen() = Screen{800, 600, 1.0f};
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;  // made up by SDL from a touch: ignored
    e.button.x = 10;
    e.button.y = 10;
    feedSdlEvent(engine, &e);
    frame();
    EXPECT_EQ(input.touchCount(), 0);

    // The same press from a real mouse is accepted, so only the source decided above.
    e.button.which = 0;
    feedSdlEvent(engine, &e);
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    // Half a pixel is added to reach the pixel's centre: 10 + 0.5 across, and 600 - 10 - 0.5 =
    // 589.5 up.
    EXPECT_NEAR(input.touch(0).position.x, 10.5f, 1e-4);
    EXPECT_NEAR(input.touch(0).position.y, 589.5f, 1e-4) << "y is flipped: origin bottom left";

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_w;
    feedSdlEvent(engine, &k);
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_F1;
    feedSdlEvent(engine, &k);
    frame();
    EXPECT_TRUE(input.getKeyDown("W"));
    EXPECT_TRUE(input.getKeyDown("F1"));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 123456;
    // SDL reports fingers as fractions of the window with y pointing down: 0.25 * 800 = 200, and
    // (1 - 0.75) * 600 = 150.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    feedSdlEvent(engine, &f);
    frame();
    EXPECT_TRUE(input.touchScreenSeen());
    const Touch* t = input.findTouch(1);  // finger 0 is still the mouse
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->position.x, 200.0f, 1e-4);
    EXPECT_NEAR(t->position.y, 150.0f, 1e-4);
}

TEST_F(InputTest, RawEventListenersCanKeepPressesFromTheGame) {
    int seen = 0;
    int id = input.addRawEventListener([&](const void*) {
        ++seen;
        // Returning true keeps the event from the game, which is why Space stays up after the
        // first press.
        return true;
    });
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    feedSdlEvent(engine, &k);
    frame();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(input.getKey("Space"));
    input.removeRawEventListener(id);
    // The very same event gets through once the listener is gone, and seen stays at 1.
    feedSdlEvent(engine, &k);
    frame();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(input.getKey("Space"));
}

}  // namespace
