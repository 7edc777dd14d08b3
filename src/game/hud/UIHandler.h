#pragma once
// The screen switcher of a gameplay scene. It owns the roots of the in-game screens — the play area
// (the HUD while driving), the level-complete, level-fail and pause screens and the warning panel —
// and swaps them when a level is won or failed and when the player pauses or resumes. It computes
// the coin award of a won level, pays it into the stored balance and counts it up on the
// level-complete screen. It never changes the game state, the menu state or the time scale: the
// mission clock keeps running under the pause screen.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Text;
}

class UIHandler : public rw::Component {
public:
    /// The current instance: set when enabled if empty, cleared when disabled.
    static UIHandler* staticscript;

    rw::GameObject* mg_playArea = nullptr;         ///< root of the HUD shown during play
    rw::GameObject* mg_levelFailUI = nullptr;      ///< root of the level-fail screen
    rw::GameObject* mg_levelCompleteUI = nullptr;  ///< root of the level-complete screen
    rw::GameObject* mg_pauseUI = nullptr;          ///< root of the pause screen
    rw::GameObject* mg_parkBetterUI = nullptr;     ///< warning panel, shown by scaling it in and out
    rw::Text* mtext_warningText = nullptr;         ///< the message on the warning panel
    rw::Text* mtext_cashEarned = nullptr;          ///< the coin award on the level-complete screen
    rw::GameObject* ratePopUp = nullptr;           ///< declared for the scene; not read here
    rw::GameObject* sharePopUp = nullptr;          ///< declared for the scene; not read here
    rw::Text* mtext_playerMoney = nullptr;         ///< the coin balance
    rw::Text* totalScoreTxt = nullptr;             ///< a second display of the coin balance

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// A level was won: stop the car, show the level-complete screen, pay and count up the award
    /// (level × 125, 275 or 425 + 500 for a screen value of 1, 2 or 3; nothing for other values).
    void LevelCompleteUI(int _starValue);
    /// A level was failed: hide the pre-fail pop-up, show the level-fail screen; 0.5 s later the
    /// fail sound and an interstitial.
    void LevelFailUI();
    /// Pause: hide the HUD, show and animate in the pause screen.
    void PauseUI();
    /// Resume: animate the pause screen out, hide it after 1 s and show the HUD after 1.25 s.
    void ResumeUI();
    /// Shows the stored coin balance in mtext_playerMoney.
    void UpdateCashText();
    /// Shows `_warning` on the warning panel, scaling the panel in unless it is already showing.
    void ParkBetterMessageIn(std::string _warning);
    /// Scales the warning panel out after a 3 s hold (completion step of ParkBetterMessageIn).
    void ParkBetterMessageOut();
    /// Per-update step of the coin count-up: the award so far and the balance.
    void ShowCashText(int _value);

    /// The award of the won level (0 until a level is won with 1 to 3 stars).
    int cashValue() const { return _cashValue; }
    /// The coins a screen value pays on a level: 500 + level × 125 / 275 / 425 for 1 / 2 / 3, else 0.
    static int CoinAward(int starValue, int level);

private:
    rw::TimedSequence LevelFailDelay(float _delay);
    rw::TimedSequence PauseFalseDelay(float _delay);
    rw::TimedSequence ControlTrueDelay(float _delay);
    void setLevelEndCamera();

    int _cashValue = 0;
};
