/*
 * Collects input events between frames and turns them into one steady state per frame. The inject
 * methods queue touch, key and focus events, while gamepad axes and buttons are written straight
 * into their pad's record. onInputPhase then applies everything in a fixed order: pad buttons
 * become key events, touches and keys are applied, and the axes and the jump button are derived
 * from the result. An event that would hide an earlier edge of the same finger or key is deferred
 * to the next frame. The edge queries compare a stored frame number with the current one, so
 * nothing has to be reset between frames.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"

namespace rw {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Cancelled:
            return "Cancelled";
    }
    // Reached by a value that matches none of the cases, such as a bad cast.
    return "?";
}

namespace {

// The gamepad buttons, in bit order of Gamepad::buttons.
constexpr const char* kGamepadKeys[] = {
    "GamepadA",
    "GamepadB",
    "GamepadX",
    "GamepadY",
    "GamepadStart",
    "GamepadBack",
    "GamepadLeftShoulder",
    "GamepadRightShoulder",
    "GamepadDpadUp",
    "GamepadDpadDown",
    "GamepadDpadLeft",
    "GamepadDpadRight",
    // Held while a pad's trigger is pressed past kTriggerPressed (a script presses them fully).
    "GamepadLeftTrigger",
    "GamepadRightTrigger",
};
// These two must match the positions of the trigger names in kGamepadKeys, counted from 0.
// Inserting a name before them means changing both numbers.
constexpr int kLeftTriggerBit = 12;
constexpr int kRightTriggerBit = 13;
// Each name takes one bit of a uint32_t, so the table can hold at most 32 entries.
constexpr int kGamepadKeyCount = static_cast<int>(sizeof(kGamepadKeys) / sizeof(kGamepadKeys[0]));

// The position of a name in this list is the key's index everywhere else: "A" is 0, "0" is 26 and
// "Up" is 36. The order is free to change as long as indices are not kept outside the running
// program.
std::vector<std::string> buildKeyNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (const char* n :
         {"Up", "Down", "Left", "Right", "Space", "Escape", "DeviceBack", "Return", "Backspace", "Tab",
          "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"})
        names.emplace_back(n);
    for (int i = 1; i <= 12; ++i) {
        std::string f(1, 'F');
        f += std::to_string(i);
        names.push_back(std::move(f));
    }
    for (const char* n : kGamepadKeys) names.emplace_back(n);
    return names;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values, so each char is converted to unsigned char
    // first.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns the target itself once it is within one step, so the value neither overshoots nor
// jitters around it. With a step of 0.05, 0 moves to 0.05 on the way to 1, and 0.98 becomes
// exactly 1.
float moveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

const std::vector<std::string>& InputSystem::keyNames() {
    // Built on the first call and unchanged afterwards, so indices and references into the list
    // stay valid.
    static const std::vector<std::string> names = buildKeyNames();
    return names;
}

// Replaces the two aliases by their canonical names, then searches the list in order. The alias
// must match the whole name, so "DeviceBack" remains a key of its own. Gives -1 for an unknown
// name, which callers must check before indexing m_keys.
int InputSystem::keyIndex(std::string_view name) {
    if (equalsNoCase(name, "Back"))
        name = "Escape";
    else if (equalsNoCase(name, "Enter"))
        name = "Return";
    const auto& names = keyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (equalsNoCase(names[i], name)) return static_cast<int>(i);
    return -1;
}

bool InputSystem::isKeyName(std::string_view name) {
    return keyIndex(name) >= 0;
}

InputSystem::InputSystem(Engine& engine) : EngineSystem(engine) {
    // Both arrays have one slot per key name, which is why an index from keyIndex can be used on
    // them without another range check.
    m_keys.resize(keyNames().size());
    m_keyTouched.resize(keyNames().size());
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::of(Engine& engine) {
    return engine.system<InputSystem>();
}

void InputSystem::onInputPhase() {
    // Has to come first: the key and jump edges below are stamped with this number.
    m_frame = engine().time().frameCount();
    m_hasFocus = m_focusQueued;
    m_focusLostThisFrame = m_focusLostQueued;
    // Cleared as soon as it is copied, so the flag lasts one frame. Because it is separate from
    // m_focusQueued, a loss followed by a quick return of focus is still reported.
    m_focusLostQueued = false;
    // Runs before applyKeyEvents because it only queues key events; the other way round, pad
    // buttons would lag a frame behind the keyboard.
    updateGamepadKeys();
    applyTouchEvents();
    applyKeyEvents();
    updateAxes();
    // Jump edges come from comparing the combined state with last frame's, after the keys have
    // settled. Pressing gamepad A while Space is already held therefore gives no second down edge.
    m_jumpWasHeld = m_jumpHeld;
    m_jumpHeld = jumpHeld();
    if (m_jumpHeld && !m_jumpWasHeld) m_jumpDownFrame = m_frame;
    if (!m_jumpHeld && m_jumpWasHeld) m_jumpUpFrame = m_frame;
}

// ---- touches -----------------------------------------------------------------------------------

const Touch* InputSystem::findTouch(int fingerId) const {
    for (const Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputSystem::injectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    if (phase == TouchPhase::Stationary) return;
    m_touchQueue.push_back({fingerId, phase, position});
}

// With ids 0 and 2 in use this returns 1. The loop ends because only finitely many ids can be
// taken.
int InputSystem::freeFingerId() const {
    // Lowest id not held by a device finger, by the mouse, nor by a touch still on the screen.
    for (int id = 0;; ++id) {
        // The mouse acts as finger 0, so that id is reserved while its button is down.
        bool used = m_mouseDown && id == 0;
        for (const DeviceFinger& d : m_deviceFingers) used = used || d.fingerId == id;
        for (const Touch& t : m_touches) used = used || (t.fingerId == id && !t.ended());
        if (!used) return id;
    }
}

void InputSystem::injectDeviceTouch(int64_t deviceFingerId, TouchPhase phase, Vector2 position) {
    // From here on the mouse only updates its position and no longer produces touches.
    m_touchScreenSeen = true;
    auto it = std::find_if(m_deviceFingers.begin(), m_deviceFingers.end(),
                           [&](const DeviceFinger& d) { return d.device == deviceFingerId; });
    if (phase == TouchPhase::Began) {
        if (it != m_deviceFingers.end()) {
            // A repeated Began for a finger already down keeps its small id and counts as a move.
            injectTouch(it->fingerId, TouchPhase::Moved, position);
            return;
        }
        int id = freeFingerId();
        m_deviceFingers.push_back({deviceFingerId, id});
        injectTouch(id, TouchPhase::Began, position);
        return;
    }
    // A finger without an entry is ignored until its next Began. This covers fingers that
    // releaseAll lifted while they were still on the glass.
    if (it == m_deviceFingers.end()) return;
    // The id is copied first because the erase below invalidates the iterator.
    int id = it->fingerId;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) m_deviceFingers.erase(it);
    injectTouch(id, phase, position);
}

void InputSystem::injectMouseButton(bool down, Vector2 position) {
    // Stored before the early returns, so mousePosition stays current even when the button event
    // is not used.
    m_mousePosition = position;
    if (m_touchScreenSeen) return;
    // Only a real change of the button may queue a Began or an Ended.
    if (down == m_mouseDown) return;
    m_mouseDown = down;
    injectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, position);
}

void InputSystem::injectMouseMove(Vector2 position) {
    m_mousePosition = position;
    // A move without the button held is hovering, and hovering is not a touch.
    if (m_touchScreenSeen || !m_mouseDown) return;
    injectTouch(0, TouchPhase::Moved, position);
}

void InputSystem::applyTouchEvents() {
    // Touches that ended last frame are gone; the rest stand still until an event moves them.
    std::erase_if(m_touches, [](const Touch& t) { return t.ended(); });
    // The touches still in the list are fingers held down. They start the frame as Stationary with
    // no movement, and the events below build up this frame's phase and delta.
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    m_begunThisFrame.clear();
    m_endedThisFrame.clear();

    // Events deferred from the previous frame come first, then the new ones, in order.
    std::vector<TouchEvent>& events = m_touchWork;
    events.clear();
    // The swap empties m_touchDeferred, so the loop can defer events into it while walking the
    // work list. Reusing the member vectors also keeps their allocated memory from frame to frame.
    events.swap(m_touchDeferred);
    events.insert(events.end(), m_touchQueue.begin(), m_touchQueue.end());
    m_touchQueue.clear();

    auto contains = [](const std::vector<int>& v, int id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    // Scratch space shared with applyKeyEvents. Each of the two clears it before use, and neither
    // needs its contents afterwards.
    std::vector<int>& deferredFingers = m_deferredIds;
    deferredFingers.clear();
    // Began, Moved and Ended for one finger in a single batch show up as a Began at the moved
    // position, then as Ended a frame later. An Ended followed by a new Began of the same id is
    // split too, since the ended touch still occupies that id in m_touches for this frame.
    for (const TouchEvent& e : events) {
        // Once a finger's event waits for the next frame, everything after it for that finger waits too.
        if (contains(deferredFingers, e.fingerId) || contains(m_endedThisFrame, e.fingerId)) {
            m_touchDeferred.push_back(e);
            if (!contains(deferredFingers, e.fingerId)) deferredFingers.push_back(e.fingerId);
            continue;
        }
        auto it = std::find_if(m_touches.begin(), m_touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.phase) {
            case TouchPhase::Began:
                if (it != m_touches.end()) {
                    // A second "down" for a finger that is already down is a move.
                    if (!(it->position == e.position)) {
                        it->deltaPosition += e.position - it->position;
                        it->position = e.position;
                        // Only Stationary is raised to Moved. A finger that went down this frame
                        // must keep Began, or the press would be missed.
                        if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                    }
                    break;
                }
                {
                    Touch t;
                    t.fingerId = e.fingerId;
                    t.phase = TouchPhase::Began;
                    t.position = e.position;
                    t.pressPosition = e.position;
                    m_touches.push_back(t);
                    m_begunThisFrame.push_back(e.fingerId);
                }
                break;
            case TouchPhase::Moved:
                // Ignores moves of fingers that are not down, and events that repeat the current
                // position, which leave the touch Stationary.
                if (it == m_touches.end() || it->position == e.position) break;
                // Several moves in a frame add up: x going from 10 to 14 and then to 20 gives a
                // delta of 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                if (it == m_touches.end()) break;
                if (contains(m_begunThisFrame, e.fingerId)) {
                    // Down and up in one frame: the frame sees the press, the next one the release.
                    m_touchDeferred.push_back(e);
                    // Marks the finger as waiting, so its later events queue up behind this
                    // release and keep their order.
                    deferredFingers.push_back(e.fingerId);
                    break;
                }
                // The way from the last known position to the lift point still counts as movement
                // in the final frame.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = e.phase;
                // The touch itself stays in the list with its ended phase, so this frame can see
                // it; the next applyTouchEvents removes it.
                m_endedThisFrame.push_back(e.fingerId);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

// ---- keys --------------------------------------------------------------------------------------

bool InputSystem::injectKey(std::string_view name, bool down) {
    int k = keyIndex(name);
    if (k < 0) return false;
    m_keyQueue.push_back({k, down});
    return true;
}

void InputSystem::applyKeyEvents() {
    // The marks cover one frame only; zero means the key has not changed yet in this one.
    std::fill(m_keyTouched.begin(), m_keyTouched.end(), 0);
    std::vector<KeyEvent>& events = m_keyWork;
    events.clear();
    events.swap(m_keyDeferred);
    events.insert(events.end(), m_keyQueue.begin(), m_keyQueue.end());
    m_keyQueue.clear();
    std::vector<int>& deferredKeys = m_deferredIds;
    deferredKeys.clear();
    // Space going down, up and down again before one frame is spread over three: the first sees
    // down, the second up, the third down. The last event waits in the first frame although it
    // matches the held state, because overtaking the waiting release would lose a press.
    for (const KeyEvent& e : events) {
        KeyState& s = m_keys[static_cast<size_t>(e.key)];
        bool wait = std::find(deferredKeys.begin(), deferredKeys.end(), e.key) != deferredKeys.end();
        // A key that changed this frame keeps that state for the frame; the opposite change waits.
        if (!wait && m_keyTouched[static_cast<size_t>(e.key)] != 0 && e.down != s.held) wait = true;
        if (wait) {
            m_keyDeferred.push_back(e);
            if (std::find(deferredKeys.begin(), deferredKeys.end(), e.key) == deferredKeys.end())
                deferredKeys.push_back(e.key);
            continue;
        }
        if (e.down == s.held) continue;  // key repeat, or a release of a key that is not held
        s.held = e.down;
        if (e.down)
            s.downFrame = m_frame;
        else
            s.upFrame = m_frame;
        m_keyTouched[static_cast<size_t>(e.key)] = e.down ? 1 : 2;
    }
}

bool InputSystem::getKey(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && m_keys[static_cast<size_t>(k)].held;
}

// Stamps start at 0, so without the m_frame > 0 test every key would seem to go down in frame 0.
bool InputSystem::getKeyDown(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && m_frame > 0 && m_keys[static_cast<size_t>(k)].downFrame == m_frame;
}

bool InputSystem::getKeyUp(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && m_frame > 0 && m_keys[static_cast<size_t>(k)].upFrame == m_frame;
}

void InputSystem::releaseAll() {
    // Releases go through the same queues as other events, so keys and touches read as held until
    // the next input phase and then show a proper up edge or a Cancelled phase.
    for (size_t k = 0; k < m_keys.size(); ++k)
        if (m_keys[k].held) m_keyQueue.push_back({static_cast<int>(k), false});
    for (const Touch& t : m_touches)
        if (!t.ended()) injectTouch(t.fingerId, TouchPhase::Cancelled, t.position);
    m_deviceFingers.clear();
    m_mouseDown = false;
}

void InputSystem::injectFocus(bool focused) {
    m_focusQueued = focused;
    if (focused) return;
    // Set apart from m_focusQueued, so that a later call with true cannot erase the loss before a
    // frame has seen it.
    m_focusLostQueued = true;
    releaseAll();
}

// ---- axes --------------------------------------------------------------------------------------

float InputSystem::stickValue(GamepadAxis axis) const {
    float best = 0;
    // The pad pushed furthest decides, whichever direction it points in.
    for (const Gamepad& g : m_gamepads) {
        float v = g.axes[static_cast<size_t>(axis)];
        float a = std::fabs(v);
        // Values are clamped to -1 … 1 on entry, so a dead zone of 1 skips them all here and the
        // division below never gets a zero divisor.
        if (a <= stickDeadZone) continue;
        // Rescaling makes the output start from 0 at the edge of the dead zone instead of jumping.
        // With the default 0.19, a deflection of 0.595 gives 0.405 / 0.81 = 0.5.
        float scaled = std::min(1.0f, (a - stickDeadZone) / (1.0f - stickDeadZone));
        if (scaled > std::fabs(best)) best = v < 0 ? -scaled : scaled;
    }
    return best;
}

float InputSystem::triggerValue(GamepadAxis axis, std::string_view key) const {
    float best = 0;
    for (const Gamepad& g : m_gamepads) {
        float v = g.axes[static_cast<size_t>(axis)];
        // Skips negative readings as well as the dead zone. Past it, 0.525 with the default 0.05
        // gives 0.475 / 0.95 = 0.5.
        if (v <= triggerDeadZone) continue;
        best = std::max(best, std::min(1.0f, (v - triggerDeadZone) / (1.0f - triggerDeadZone)));
    }
    // A trigger key held with no pad's trigger pressed is a full press (an input script's).
    if (best == 0 && getKey(key)) return 1;
    return best;
}

void InputSystem::updateAxes() {
    auto held = [&](const char* a, const char* b) { return getKey(a) || getKey(b); };
    // Unscaled time keeps the keyboard axes responding at the same rate when the game's time scale
    // changes.
    float dt = engine().time().unscaledDeltaTime();
    auto smooth = [&](AxisState& s, float target, float stick) {
        // At -0.6 with the target now 1, the value drops to 0 and climbs from there in the same
        // frame, rather than first working its way back.
        if (target != 0 && s.value != 0 && (target > 0) != (s.value > 0)) s.value = 0;  // reversal snaps
        if (target != 0)
            s.value = moveTowards(s.value, target, axisSensitivity * dt);
        else
            s.value = moveTowards(s.value, 0, axisGravity * dt);
        // Only raw takes the stick into account here. The smoothed value follows the keys alone,
        // and getAxis brings in the stick when it is asked.
        s.raw = std::fabs(stick) > std::fabs(target) ? stick : target;
    };
    // Opposite keys held together cancel to 0, so the value falls back at axisGravity.
    float h = (held("Right", "D") ? 1.0f : 0.0f) - (held("Left", "A") ? 1.0f : 0.0f);
    float v = (held("Up", "W") ? 1.0f : 0.0f) - (held("Down", "S") ? 1.0f : 0.0f);
    smooth(m_horizontal, h, stickValue(GamepadAxis::LeftX));
    smooth(m_vertical, v, stickValue(GamepadAxis::LeftY));
}

float InputSystem::getAxis(std::string_view name) const {
    if (equalsNoCase(name, "Gas")) return triggerValue(GamepadAxis::TriggerRight, "GamepadRightTrigger");
    if (equalsNoCase(name, "Brake")) return triggerValue(GamepadAxis::TriggerLeft, "GamepadLeftTrigger");
    const AxisState* s = equalsNoCase(name, "Horizontal") ? &m_horizontal
                         : equalsNoCase(name, "Vertical") ? &m_vertical
                                                          : nullptr;
    if (!s) return 0;
    // The stick is read from the pads at the time of the call and is not smoothed. It wins only
    // when pushed strictly further than the key value.
    float stick = stickValue(s == &m_horizontal ? GamepadAxis::LeftX : GamepadAxis::LeftY);
    return std::fabs(stick) > std::fabs(s->value) ? stick : s->value;
}

float InputSystem::getAxisRaw(std::string_view name) const {
    // Triggers are never smoothed, so their raw value is the same as the normal one.
    if (equalsNoCase(name, "Gas") || equalsNoCase(name, "Brake")) return getAxis(name);
    if (equalsNoCase(name, "Horizontal")) return m_horizontal.raw;
    if (equalsNoCase(name, "Vertical")) return m_vertical.raw;
    return 0;
}

bool InputSystem::jumpHeld() const {
    return getKey("Space") || getKey("GamepadA");
}

bool InputSystem::getButton(std::string_view name) const {
    // Uses the state settled in the input phase, not a fresh jumpHeld(), so it agrees with the two
    // edge queries. Names other than "Jump" give false.
    return equalsNoCase(name, "Jump") && m_jumpHeld;
}
bool InputSystem::getButtonDown(std::string_view name) const {
    return equalsNoCase(name, "Jump") && m_frame > 0 && m_jumpDownFrame == m_frame;
}
bool InputSystem::getButtonUp(std::string_view name) const {
    return equalsNoCase(name, "Jump") && m_frame > 0 && m_jumpUpFrame == m_frame;
}

// ---- gamepads ----------------------------------------------------------------------------------

void InputSystem::injectGamepadConnected(int gamepadId, bool connected) {
    auto it = std::find_if(m_gamepads.begin(), m_gamepads.end(),
                           [&](const Gamepad& g) { return g.id == gamepadId; });
    if (connected) {
        // Connecting a pad that is already known changes nothing, so its axes and buttons are
        // kept.
        if (it == m_gamepads.end()) {
            Gamepad g;
            g.id = gamepadId;
            m_gamepads.push_back(g);
        }
    } else if (it != m_gamepads.end()) {
        m_gamepads.erase(it);  // its held buttons are released by updateGamepadKeys
    }
}

void InputSystem::injectGamepadAxis(int gamepadId, GamepadAxis axis, float value) {
    // Count is the size of the axes array, so using it as an index would write past the end.
    if (axis == GamepadAxis::Count) return;
    for (Gamepad& g : m_gamepads)
        if (g.id == gamepadId) g.axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

// Sets or clears the pad's bit; the key event follows in the next updateGamepadKeys. The result
// tells only whether the name is known, so it is true even when no pad has this id.
bool InputSystem::injectGamepadButton(int gamepadId, std::string_view button, bool down) {
    for (int b = 0; b < kGamepadKeyCount; ++b) {
        if (!equalsNoCase(button, kGamepadKeys[b])) continue;
        for (Gamepad& g : m_gamepads)
            if (g.id == gamepadId) {
                if (down)
                    g.buttons |= 1u << b;
                else
                    g.buttons &= ~(1u << b);
            }
        return true;
    }
    return false;
}

void InputSystem::updateGamepadKeys() {
    // The gamepad keys are held while any pad holds them; changes go through the key queue.
    uint32_t now = 0;
    for (const Gamepad& g : m_gamepads) {
        // The pads are merged with OR, so a button held on two pads stays held until both let go.
        now |= g.buttons;
        if (g.axes[static_cast<size_t>(GamepadAxis::TriggerLeft)] >= kTriggerPressed)
            now |= 1u << kLeftTriggerBit;
        if (g.axes[static_cast<size_t>(GamepadAxis::TriggerRight)] >= kTriggerPressed)
            now |= 1u << kRightTriggerBit;
    }
    // XOR leaves the bits that differ from the last frame: 011 now against 001 before gives 010,
    // one press to queue. Unchanged bits queue nothing, so a gamepad key pressed through injectKey
    // is not undone here while the pads stay as they are.
    uint32_t changed = now ^ m_gamepadKeysHeld;
    for (int b = 0; b < kGamepadKeyCount; ++b)
        if (changed & (1u << b)) injectKey(kGamepadKeys[b], (now & (1u << b)) != 0);
    m_gamepadKeysHeld = now;
}

int InputSystem::connectedGamepadCount() const {
    return static_cast<int>(m_gamepads.size());
}

bool InputSystem::gamepadConnected(int gamepadId) const {
    return std::any_of(m_gamepads.begin(), m_gamepads.end(),
                       [&](const Gamepad& g) { return g.id == gamepadId; });
}

// ---- raw events --------------------------------------------------------------------------------

int InputSystem::addRawEventListener(std::function<bool(const void*)> listener) {
    m_listeners.push_back({m_nextListenerId, std::move(listener)});
    // Ids count up from 1 and are not given out again after a removal, so an old id cannot remove
    // a newer listener.
    return m_nextListenerId++;
}

void InputSystem::removeRawEventListener(int id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

bool InputSystem::offerRawEvent(const void* event) {
    bool taken = false;
    // The call stands to the left of ||, so each listener gets the event even after an earlier one
    // took it. Swapping the operands would stop at the first taker.
    for (size_t i = 0; i < m_listeners.size(); ++i) taken = m_listeners[i].fn(event) || taken;
    return taken;
}

}  // namespace rw
