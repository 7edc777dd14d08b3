#pragma once
// A panel shown over a screen that Escape (or the gamepad's B) closes before anything else: the
// player-settings panel, the quit question. Open shows it (activates its object), Close hides it.
// Its object covers the screen; each child box is shrunk (never grown) to fit a narrow window.

#include "platform/core/Component.h"

class OverlayPanel : public rw::Component {
public:
    /// The panel shown most recently of those still shown, or nullptr.
    static OverlayPanel* shown();

    void Open();
    void Close();

    void onEnable() override;
    void onLateFrame() override;
    void onDisable() override;
    void onDestroy() override;
};
