#pragma once
// The player-settings panel: one row per setting (SettingRow) over a dimmed screen, opened from the
// menu's settings screen and from the pause screen, closed by its Back button, by Escape or by the
// gamepad's B. Whatever is changed on it is stored and applied at once (see PlayerSettings), so
// closing it needs no saving.

#include "platform/core/Component.h"

class SettingsPanel : public rw::Component {
public:
    /// The panel shown now (its object active), or nullptr.
    static SettingsPanel* open();

    /// Shows the panel (activates its object).
    void Open();
    /// Hides it again.
    void Close();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    static SettingsPanel* s_open;
};
