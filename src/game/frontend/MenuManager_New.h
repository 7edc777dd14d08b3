#pragma once
// The main-menu controller: first-run defaults, the menu state, the banner and an interstitial
// request every 5 s of game time, the settings panel that slides down with its own sound switch, the
// more-games link, and the game-wide coin grant AddCoins, callable from any scene.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Engine;
class Image;
class Text;
}  // namespace rw

class MenuManager_New : public rw::Component {
public:
    /// The registered menu controller: set on enable when empty, cleared on disable.
    static MenuManager_New* staticscript;

    rw::GameObject* MenuPage = nullptr;  ///< the menu page
    rw::GameObject* settingsPage =
        nullptr;                            ///< the settings panel: rests at local (0, 1000), shown at (0, 0)
    rw::Image* soundImg = nullptr;          ///< picture of the settings panel's sound switch
    std::string soundOn = "SoundOn";        ///< its picture while sound is on
    std::string soundOff = "SoundOff";      ///< its picture while sound is off
    int soundIndex = 0;                     ///< 0 while the switch is on, 1 while off (not stored)
    rw::Text* mtext_playerMoney = nullptr;  ///< the menu's coin balance (may be absent)

    void onEnable() override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

    /// Requests an interstitial every 5 s for as long as the menu scene lives.
    rw::TimedSequence Callmainad();
    void CallMenuUI();
    /// Waits `_delay` s, then shows the menu page.
    rw::TimedSequence MenuIn(float _delay);
    void SettingsIn();
    /// Slides the panel away and asks for an interstitial.
    void SettingsOut();
    /// The settings panel's sound switch: the listener volume only, never the stored sound flag.
    void SoundCheck();
    void MoreGames();

    /// Adds `addCoins` to the stored coin balance, then refreshes the first coin display that
    /// exists: the car page, else the themed level selection, else the in-game screen.
    static void AddCoins(int addCoins);
    static void AddCoins(rw::Engine& engine, int addCoins);

    /// The first-run values of the menu controller (each key only when absent).
    static void writeFirstRunDefaults(rw::Engine& engine);

private:
    int m_shownCoins = -1;  // the balance the coin text shows (refreshed when the stored one changes)
};
