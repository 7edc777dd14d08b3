#pragma once
// A panel or pop-up shown over a screen that Escape (or the gamepad's B) backs out of before anything
// else: the player-settings panel, the quit question, the daily bonus, the rating pop-up, the welcome
// gift. Open shows it (activates its object), Close hides it. Back is what Escape does: it presses the
// panel's close button as a click would (the pop-up closes its own way), and does nothing while that
// button is hidden or cannot be pressed; a panel with no close button is hidden, unless it waits for an
// answer (a pop-up whose own buttons are the only way on), which Escape leaves alone.
// Its object covers the screen; each child box is shrunk (never grown) to fit a narrow window.

#include "platform/core/Component.h"

namespace rw {
class Button;
}

class OverlayPanel : public rw::Component {
public:
    /// The button Escape presses to back out (the pop-up's X). Default none: Escape hides the panel.
    rw::Button* closeButton = nullptr;
    /// Escape does nothing while the panel is up: its own buttons are the only way on. Default false.
    bool waitsForAnswer = false;

    /// The panel shown most recently of those still shown, or nullptr.
    static OverlayPanel* shown();

    void Open();
    void Close();
    /// What Escape does to the panel (see the top of this file).
    void Back();

    void onEnable() override;
    void onLateFrame() override;
    void onDisable() override;
    void onDestroy() override;
};
