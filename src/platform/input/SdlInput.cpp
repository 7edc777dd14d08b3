/*
 * Translates one SDL event at a time into calls on the engine's InputSystem. The raw event is
 * first offered to a listener, then sorted by type: key and button codes become names, mouse and
 * finger positions become screen pixels with y up, and controller axes become floats. SDL sends
 * button and axis events only for controllers that are open, so a per-engine system opens and
 * closes them as device events arrive. Names that the tables don't know come back as null and
 * their events are dropped.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace rw {
namespace {

// The open game controllers of one engine (hot-plugged through SDL's device events).
class SdlGamepads : public EngineSystem {
public:
    // SDL counts subsystem starts, so this takes one reference even if the application has already
    // started game controllers. The result is remembered so that the destructor gives back only a
    // reference that was really taken.
    explicit SdlGamepads(Engine& engine) : EngineSystem(engine) {
        m_ownsSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    // The handles must be closed before the subsystem is released, because quitting it for good
    // would leave them invalid.
    ~SdlGamepads() override {
        for (SDL_GameController* c : m_open) SDL_GameControllerClose(c);
        if (m_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // The device index is only a position in SDL's current device list and can shift when pads
    // come and go. It is used to open the pad and then replaced by the instance id, which button,
    // axis and removal events carry.
    void added(int deviceIndex, InputSystem& input) {
        // Joysticks for which SDL has no controller mapping are ignored.
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) {
            Log::error("gamepad {} could not be opened: {}", deviceIndex, SDL_GetError());
            return;
        }
        int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        for (SDL_GameController* o : m_open)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
                // Opening an open device returns the same handle with a raised reference count, so
                // this close only undoes the open above and the stored handle stays usable.
                SDL_GameControllerClose(c);  // already open (SDL reports pads present at start twice)
                return;
            }
        m_open.push_back(c);
        input.injectGamepadConnected(id, true);
        Log::info("gamepad connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
    }

    // Takes an instance id, not a device index. The disconnect is passed on even if no open pad
    // matches the id.
    void removed(int instanceId, InputSystem& input) {
        for (size_t i = 0; i < m_open.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_open[i])) == instanceId) {
                SDL_GameControllerClose(m_open[i]);
                m_open.erase(m_open.begin() + static_cast<long>(i));
                // Ids in the list are unique because added() rejects duplicates, so the search can
                // stop before the shifted elements matter.
                break;
            }
        input.injectGamepadConnected(instanceId, false);
        Log::info("gamepad disconnected");
    }

private:
    // Holds one SDL reference for each entry, released in removed() or in the destructor.
    std::vector<SDL_GameController*> m_open;
    bool m_ownsSubsystem = false;
};

// Letters and digits share one buffer per thread, so such a name must be used or copied before the
// next call on that thread. The other names are literals. Null means the key has no name here.
const char* keyName(SDL_Keycode k) {
    static thread_local char letter[2] = {0, 0};
    if (k >= SDLK_a && k <= SDLK_z) {
        // SDL's letter codes are consecutive, so SDLK_d is 3 past SDLK_a and gives 'D'. The second
        // char stays 0 and ends the string.
        letter[0] = static_cast<char>('A' + (k - SDLK_a));
        return letter;
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        letter[0] = static_cast<char>('0' + (k - SDLK_0));
        return letter;
    }
    switch (k) {
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        // The Android back button gets a name of its own, so it can be told apart from Escape.
        case SDLK_AC_BACK:
            return "DeviceBack";
        case SDLK_RETURN:
            return "Return";
        // Shares its name with the main Return key, so receivers can't tell the two apart.
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_LSHIFT:
            return "LeftShift";
        case SDLK_RSHIFT:
            return "RightShift";
        case SDLK_LCTRL:
            return "LeftControl";
        case SDLK_RCTRL:
            return "RightControl";
        case SDLK_LALT:
            return "LeftAlt";
        case SDLK_RALT:
            return "RightAlt";
        case SDLK_F1:
            return "F1";
        case SDLK_F2:
            return "F2";
        case SDLK_F3:
            return "F3";
        case SDLK_F4:
            return "F4";
        case SDLK_F5:
            return "F5";
        case SDLK_F6:
            return "F6";
        case SDLK_F7:
            return "F7";
        case SDLK_F8:
            return "F8";
        case SDLK_F9:
            return "F9";
        case SDLK_F10:
            return "F10";
        case SDLK_F11:
            return "F11";
        case SDLK_F12:
            return "F12";
        default:
            return nullptr;
    }
}

// Buttons not listed, such as the guide button and the stick clicks, give null and are dropped by
// the caller.
const char* buttonName(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "GamepadA";
        case SDL_CONTROLLER_BUTTON_B:
            return "GamepadB";
        case SDL_CONTROLLER_BUTTON_X:
            return "GamepadX";
        case SDL_CONTROLLER_BUTTON_Y:
            return "GamepadY";
        case SDL_CONTROLLER_BUTTON_START:
            return "GamepadStart";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "GamepadBack";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "GamepadLeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "GamepadRightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "GamepadDpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "GamepadDpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "GamepadDpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "GamepadDpadRight";
        default:
            return nullptr;
    }
}

// Window coordinates (points, y down) to screen pixels (origin bottom left, y up).
Vector2 mouseToScreen(Engine& engine, Uint32 windowId, int x, int y) {
    const Screen& s = engine.screen();
    // Fallback scale for when the window id is unknown or the window reports a zero size, which
    // would otherwise divide by zero.
    float sx = s.dpiScale, sy = s.dpiScale;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            // Measured per axis from the real sizes: a screen 1600 pixels wide in a window 800
            // points wide gives 2.
            sx = static_cast<float>(s.width) / static_cast<float>(ww);
            sy = static_cast<float>(s.height) / static_cast<float>(wh);
        }
    }
    // The half point aims at the middle of the point, which keeps the flipped y inside the screen.
    // With height 1200 and scale 2, y 0 gives 1199 and y 599 gives 1.
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(s.height) - (static_cast<float>(y) + 0.5f) * sy};
}

// Pointer motion counts as a press here, so a listener can take it too. Axis motion, focus and
// device changes are not listed and go on to the game even when the listener wants them.
bool isPress(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN || e.type == SDL_FINGERDOWN ||
           e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION || e.type == SDL_CONTROLLERBUTTONDOWN;
}

}  // namespace

void feedSdlEvent(Engine& engine, const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSystem& input = InputSystem::of(engine);
    SdlGamepads& pads = engine.system<SdlGamepads>();
    // A listener (the developer inspector) may take presses; releases always reach the game so
    // that nothing stays held.
    if (input.offerRawEvent(sdlEvent) && isPress(e)) return;

    const Screen& screen = engine.screen();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat of a held key is dropped, so one press gives one key-down.
            if (e.key.repeat) break;
            if (const char* name = keyName(e.key.keysym.sym)) input.injectKey(name, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are not a second pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.injectMouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                                    mouseToScreen(engine, e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.injectMouseMove(mouseToScreen(engine, e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window with y down. On a 1000 by 500
            // screen, (0.25, 0.2) becomes (250, 400).
            Vector2 p{e.tfinger.x * static_cast<float>(screen.width),
                      (1.0f - e.tfinger.y) * static_cast<float>(screen.height)};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // This is SDL's own 64-bit finger id, not the small reusable id described for Touch.
            input.injectDeviceTouch(static_cast<int64_t>(e.tfinger.fingerId), phase, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removed event below it is an instance
            // id.
            pads.added(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            pads.removed(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so the lowest value lands just below -1. No dead
            // zone is applied here.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::LeftX, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL reports stick down as positive. The sign is turned so that up is
                    // positive, as with screen positions.
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers rest at 0 and never go negative in SDL, so this runs from 0 to 1.
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::TriggerLeft, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input.injectGamepadAxis(e.caxis.which, GamepadAxis::TriggerRight, v);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = buttonName(e.cbutton.button))
                input.injectGamepadButton(e.cbutton.which, name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.injectFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.injectFocus(true);
            break;
        default:
            break;
    }
}

}  // namespace rw
