#pragma once
// Opens the daily-bonus panel in the menu: once per menu load, after the menu's opening sequence
// (mf_openAfter seconds of game time), when a bonus is waiting and neither a launch pop-up nor the
// rating pop-up is up. The menu's daily-bonus button reopens it the same day; its badge shows while a
// bonus is waiting.

#include "platform/core/Component.h"

class DailyBonusLauncher : public rw::Component {
public:
    rw::GameObject* mg_panel = nullptr;  ///< the daily-bonus panel (inactive in the scene)
    rw::GameObject* mg_badge = nullptr;  ///< the badge of the menu's daily-bonus button (optional)
    float mf_openAfter = 3.0f;           ///< seconds of game time after the scene starts

    void onStart() override;
    void onFrame() override;

    /// The menu's daily-bonus button: opens the panel.
    void OpenDailyBonus();

private:
    double m_startedAt = 0;
    bool m_decided = false;  // the automatic opening has happened or was not needed
};
