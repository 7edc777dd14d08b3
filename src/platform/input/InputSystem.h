#pragma once
// The engine's input state: touches, keys, the "Horizontal"/"Vertical" axes, the "Jump" button and
// gamepads. Devices (through feedSdlEvent), tests and input scripts all feed it the same way, by
// injecting events; the events are applied at the start of the next frame (the input phase), so a
// frame sees one consistent state.
//
// Edges are never lost: a finger that goes down and up between two frames is seen as Began in one
// frame and Ended in the next; a key pressed and released between two frames is down for one frame.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Touch.h"

namespace rw {

class Engine;

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    /// The engine's input system (created on first use).
    static InputSystem& of(Engine& engine);

    SystemOrder order() const override { return SystemOrder::Input; }
    void onInputPhase() override;

    // ---- touches ---------------------------------------------------------------------------
    /// Touches of this frame, in the order their fingers went down.
    const std::vector<Touch>& touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& touch(int index) const { return m_touches[static_cast<size_t>(index)]; }
    const Touch* findTouch(int fingerId) const;
    /// True once a real touch screen has reported a finger (the mouse then no longer acts as finger 0).
    bool touchScreenSeen() const { return m_touchScreenSeen; }

    /// A finger event by its small id. Began, Moved, Ended or Cancelled (Stationary is ignored).
    void injectTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// A touch-screen event with the device's own finger id (any 64-bit value); the finger gets the
    /// lowest free small id while it is down.
    void injectDeviceTouch(int64_t deviceFingerId, TouchPhase phase, Vector2 position);
    /// The mouse. While no touch screen has been seen, the left button drives finger 0.
    void injectMouseButton(bool down, Vector2 position);
    void injectMouseMove(Vector2 position);
    /// Last known mouse position, pixels, origin bottom left.
    Vector2 mousePosition() const { return m_mousePosition; }

    // ---- keys -----------------------------------------------------------------------------
    /// Keys by name: "A" … "Z", "0" … "9", "Up", "Down", "Left", "Right", "Space", "Escape" (also
    /// "Back"), "DeviceBack" (a phone's back key, apart from Escape), "Return" (also "Enter"), "Backspace",
    /// "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1" … "F12",
    /// and the gamepad buttons "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadStart", "GamepadBack",
    /// "GamepadLeftShoulder", "GamepadRightShoulder", "GamepadDpadUp/Down/Left/Right",
    /// "GamepadLeftTrigger", "GamepadRightTrigger" (held while a trigger is pressed past kTriggerPressed).
    /// Names are matched without regard to case.
    static bool isKeyName(std::string_view name);
    /// Every key name, in canonical spelling.
    static const std::vector<std::string>& keyNames();
    /// False (and nothing queued) for an unknown name.
    bool injectKey(std::string_view name, bool down);
    /// Held during this frame.
    bool getKey(std::string_view name) const;
    /// Went down in this frame.
    bool getKeyDown(std::string_view name) const;
    /// Went up in this frame.
    bool getKeyUp(std::string_view name) const;
    /// Releases every held key and lifts every finger (the window lost focus).
    void releaseAll();

    // ---- window focus ---------------------------------------------------------------------
    /// The window lost (false) or regained (true) the keyboard focus; losing it also releases every
    /// key and finger. Seen from the next frame, like every injected event.
    void injectFocus(bool focused);
    /// Whether the window has the focus in this frame (true until told otherwise).
    bool hasFocus() const { return m_hasFocus; }
    /// True in the one frame after the focus was lost (also when it came back before that frame).
    bool focusLostThisFrame() const { return m_focusLostThisFrame; }

    // ---- axes and buttons -----------------------------------------------------------------
    /// "Horizontal" (Left/A −, Right/D +, gamepad left stick x) and "Vertical" (Down/S −, Up/W +,
    /// left stick y, up positive), −1 … 1. Keys move the value towards its target at 3 per second
    /// (back to 0 at 3 per second, jumping to 0 first when the direction reverses); a stick outside
    /// its dead zone wins when it is pushed further than the keys. "Gas" (the right trigger) and
    /// "Brake" (the left trigger), 0 … 1, are the trigger pressed furthest on any pad, past
    /// triggerDeadZone and rescaled, never smoothed; a trigger key held with no pad's trigger pressed
    /// (an input script's "key down GamepadRightTrigger") gives 1. Unknown names give 0.
    float getAxis(std::string_view name) const;
    /// As getAxis without smoothing (keys give −1, 0 or 1).
    float getAxisRaw(std::string_view name) const;
    /// "Jump": Space or gamepad A.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

    // ---- gamepads -------------------------------------------------------------------------
    void injectGamepadConnected(int gamepadId, bool connected);
    /// Stick axes −1 … 1 with y up; triggers 0 … 1.
    void injectGamepadAxis(int gamepadId, GamepadAxis axis, float value);
    /// `button` is one of the gamepad key names ("GamepadA" …); false when unknown.
    bool injectGamepadButton(int gamepadId, std::string_view button, bool down);
    int connectedGamepadCount() const;
    bool gamepadConnected(int gamepadId) const;

    // ---- raw device events ------------------------------------------------------------------
    /// A listener sees every raw device event (an SDL_Event*) before the game does; returning true
    /// keeps the event from the game (the developer inspector uses this while it has the mouse).
    int addRawEventListener(std::function<bool(const void* event)> listener);
    void removeRawEventListener(int id);
    /// Hands a raw event to the listeners; true when one of them took it.
    bool offerRawEvent(const void* event);

    /// Dead zone of the gamepad sticks (values inside it read 0; the rest is rescaled to 0 … 1).
    float stickDeadZone = 0.19f;
    /// Dead zone of the gamepad triggers ("Gas", "Brake"), as the sticks'.
    float triggerDeadZone = 0.05f;
    /// How far a trigger is pressed for its key ("GamepadRightTrigger") to be held.
    static constexpr float kTriggerPressed = 0.5f;
    /// Keyboard axis smoothing, units per second.
    float axisSensitivity = 3.0f;
    float axisGravity = 3.0f;

private:
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vector2 position;
    };
    struct KeyEvent {
        int key;
        bool down;
    };
    struct KeyState {
        bool held = false;
        uint64_t downFrame = 0;
        uint64_t upFrame = 0;
    };
    struct Gamepad {
        int id = -1;
        std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
        uint32_t buttons = 0;  // bit per gamepad key
    };
    struct DeviceFinger {
        int64_t device;
        int fingerId;
    };
    struct AxisState {
        float value = 0;
        float raw = 0;
    };

    static int keyIndex(std::string_view name);
    void applyTouchEvents();
    void applyKeyEvents();
    void updateAxes();
    void updateGamepadKeys();
    int freeFingerId() const;
    float stickValue(GamepadAxis axis) const;
    float triggerValue(GamepadAxis axis, std::string_view key) const;
    bool jumpHeld() const;

    std::vector<Touch> m_touches;
    std::vector<TouchEvent> m_touchQueue, m_touchDeferred, m_touchWork;
    std::vector<int> m_deferredIds;
    std::vector<int> m_begunThisFrame, m_endedThisFrame;
    std::vector<DeviceFinger> m_deviceFingers;
    bool m_touchScreenSeen = false;
    bool m_mouseDown = false;
    Vector2 m_mousePosition;

    std::vector<KeyState> m_keys;
    std::vector<KeyEvent> m_keyQueue, m_keyDeferred, m_keyWork;
    std::vector<uint8_t> m_keyTouched;  // per key: 1 down this frame, 2 up this frame
    uint64_t m_frame = 0;

    std::vector<Gamepad> m_gamepads;
    uint32_t m_gamepadKeysHeld = 0;  // aggregated over every pad, as last queued

    bool m_hasFocus = true, m_focusQueued = true;
    bool m_focusLostQueued = false, m_focusLostThisFrame = false;

    AxisState m_horizontal, m_vertical;
    bool m_jumpHeld = false, m_jumpWasHeld = false;
    uint64_t m_jumpDownFrame = 0, m_jumpUpFrame = 0;

    struct Listener {
        int id;
        std::function<bool(const void*)> fn;
    };
    std::vector<Listener> m_listeners;
    int m_nextListenerId = 1;
};

}  // namespace rw
