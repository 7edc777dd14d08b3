#pragma once
// What a desktop player expects of the keyboard, the gamepad and the window, on top of the game's
// own screens: Escape (or the gamepad's Start) pauses a level in play and resumes it from the pause
// screen; a panel or pop-up over any screen (OverlayPanel: the settings, the daily bonus …) backs out
// first, as its close button would. In the menus Escape (or the gamepad's B) goes back one screen —
// the menu's settings page slides away, the car and level pages press their back buttons (tagged
// kBackButtonTag) — and on the menu itself it asks before quitting ("Canvas/QuitConfirm"); the window
// losing the focus pauses a level in play, as a phone app sent to the background would. While a level is in
// play the screen buttons take no arrow-key focus (the arrows drive the car). The phone's back key
// ("DeviceBack") is left alone: it does nothing anywhere in the game. F11 switching the window to full screen
// and back is stored as the display setting. While an advert covers the screen, Escape closes it once it can
// be closed and does nothing else. While the first-run tutorial's page waits for its OK, a player at the
// keyboard or gamepad has the focus kept on OK (Return or A presses it; the arrows drive, as in play).
//
// The application makes it at start-up; tests make it with engine.system<DesktopKeys>().

#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {
class GameObject;
}

class TutorialHandler;

class DesktopKeys : public rw::EngineSystem {
public:
    explicit DesktopKeys(rw::Engine& engine) : EngineSystem(engine) {}

    /// After the input system and the screen widgets, so this frame's keys are seen.
    void onInputPhase() override;
    void onSceneLoaded() override;
    void onSceneUnloaded() override;

    /// True while a level is being driven: play has started, no result or pause screen is up.
    static bool levelInPlay();
    /// True while the pause screen is shown.
    static bool pauseShown();

    /// Where the menu's quit question is.
    static constexpr const char* kQuitPath = "Canvas/QuitConfirm";
    /// The tag of a screen's back button, which Escape presses when it is shown.
    static constexpr const char* kBackButtonTag = "BackButton";

private:
    void backInMenus();
    void focusTutorialOk(bool keyboardUsed);
    std::vector<rw::GameObject*> m_backButtons;
    TutorialHandler* m_tutorial = nullptr;  // of the scene shown, found when it loads
    bool m_keyboardPlayer = false;          // a navigation key went down while the tutorial waited
};
