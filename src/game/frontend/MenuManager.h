#pragma once
// The menu's intro controller: its own first-run defaults (written when it is enabled, before the
// menu controller's start writes the rest) and the opening sequence: the title fills piece by piece,
// 1.5 s later the menu buttons pop in and the side buttons slide in.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/math/Vector.h"

class MenuPopUpEffects;
class SlideUI;

class MenuManager : public rw::Component {
public:
    /// The registered intro controller: set on enable when empty, cleared on disable.
    static MenuManager* staticscript;

    MenuPopUpEffects* script_menuUI = nullptr;  ///< pop-in of the menu buttons (its object starts inactive)
    SlideUI* script_topBar = nullptr;           ///< slider of the top bar
    SlideUI* script_btmBar = nullptr;           ///< slider of the bottom bar
    rw::Vector3 mv_topBarSlide;                 ///< on-screen position of the top bar, canvas units
    rw::Vector3 mv_btmBarSlide;                 ///< on-screen position of the bottom bar, canvas units

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    void CallMenuUI();
    /// Waits `_delay` s, starts the title fill and, 1.5 s later, the menu buttons.
    rw::TimedSequence MenuIn(float _delay);
    /// Waits `_delay` s, shows the menu buttons (they pop in) and slides the side buttons in.
    rw::TimedSequence MenuUIBtn(float _delay);
    void BarIn();
    void BarOut();
    void MenuOut();

    /// The first-run values of the intro controller (each key only when absent).
    static void writeFirstRunDefaults(rw::Engine& engine);
};
