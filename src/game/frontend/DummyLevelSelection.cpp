/*
 * Records the picked level and scene name in StaticVariables before opening LoadScene; a number
 * outside 1 to 3 leaves the earlier values in place.
 */
#include "game/frontend/DummyLevelSelection.h"

#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"

void DummyLevelSelection::LevelSelected(int _levelNumber) {
    if (_levelNumber >= 1 && _levelNumber <= 3) {
        StaticVariables::sv_ilevelSelected = _levelNumber;
        StaticVariables::sv_sLoadScene = "Game_Theme_2";
    }
    engine().scenes().loadScene("LoadScene");
}

RW_COMPONENT(DummyLevelSelection) {
    r.op("LevelSelected", &DummyLevelSelection::LevelSelected);
}
