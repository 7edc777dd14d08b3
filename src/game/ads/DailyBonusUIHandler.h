#pragma once
// The daily-bonus panel: lights today's slot among five, shows the amount in a congratulation text
// and credits the coins 0.65 s (game time) after the claim button is pressed. Once today's bonus is
// claimed the claim button is off and a late claim step pays nothing. Closing the panel hides it and
// gives the buttons back to the screen that was up when it opened.

#include <vector>

#include "game/state/StaticVariables.h"
#include "platform/core/Component.h"

namespace rw {
class Button;
class Image;
class Text;
}  // namespace rw

class DailyBonusUIHandler : public rw::Component {
public:
    std::vector<rw::Image*> _TodayButton;      ///< the slots of days 1 to 5+; only today's is enabled
    rw::Text* _ClaimBonusTimer = nullptr;      ///< the congratulation text (optional)
    rw::Button* mg_claimButton = nullptr;      ///< switched off once today's bonus is claimed (optional)
    rw::GameObject* mg_claimedNote = nullptr;  ///< shown instead of the claim once claimed (optional)

    void onEnable() override;
    void onStart() override;

    /// Lights today's slot and writes the congratulation text from the stored day of the streak.
    void setDataBasedOnSelected();
    void OnClaimClick();
    void OnCloseClick();
    /// The delayed claim step: pays today's coins unless today's bonus was already claimed.
    void CheckDailyBonus();

    /// "Congratulations! You got 500 Coins for FREE Today..!!"
    static std::string CongratulationText(int coins);

private:
    void showClaimState(bool claimed);
    e_MenuState m_stateBefore = e_MenuState::Menu;
    bool m_started = false;
};
