/*
 * Fills the shared selection in StaticVariables and opens "LoadScene", where LoadingPage reads the
 * target name, so that name must be set before the scene change.
 */
#include "game/frontend/QuickPlay.h"

#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"

void QuickPlay::onStart() {
    StaticVariables::enum_MenuState = e_MenuState::Menu;
}

void QuickPlay::PlayLevel(int level) {
    StaticVariables::sv_ilevelSelected = level;
    // Only a value below 1 is replaced; a car already chosen is kept.
    if (StaticVariables::sv_iselectedCar < 1) StaticVariables::sv_iselectedCar = 1;
    StaticVariables::sv_iThemeNumber = 1;
    StaticVariables::sv_sLoadScene = "Game_Theme_1";
    engine().scenes().loadScene("LoadScene");
}

RW_COMPONENT(QuickPlay) {
    r.op("PlayLevel", &QuickPlay::PlayLevel);
}
