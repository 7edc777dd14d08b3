#pragma once
// The main-menu controller. For now it carries the game-wide coin grant AddCoins, callable from any
// scene, and the registration of the current instance that the sound player looks for; the menu's
// own screens (settings panel, sound switch, adverts, first-run defaults) come with the menu scene.

#include "platform/core/Component.h"

namespace rw {
class Engine;
}

class MenuManager_New : public rw::Component {
public:
    /// The registered menu controller: set on enable when empty, cleared on disable.
    static MenuManager_New* staticscript;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Adds `addCoins` to the stored coin balance, then refreshes the coin display of the screen
    /// that shows one (the in-game screen controller; nothing in the menu itself).
    static void AddCoins(int addCoins);
    static void AddCoins(rw::Engine& engine, int addCoins);
};
