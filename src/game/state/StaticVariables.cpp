/*
 * Gives the shared StaticVariables record its storage and start values, and registers its
 * changeable fields by name. The state starts as None, zero, empty or false, so code that runs
 * before a choice is made finds nothing selected. The string constants name entries of the saved
 * store and are not registered.
 */
#include "game/state/StaticVariables.h"

#include "platform/core/Registry.h"

e_GameState StaticVariables::enum_GameState = e_GameState::None;
e_MenuState StaticVariables::enum_MenuState = e_MenuState::None;
e_SCENE_STATE StaticVariables::mCurrentScene = e_SCENE_STATE::None;
// Levels, cars and themes are numbered from 1, so the start value 0 is never a valid choice.
int StaticVariables::sv_ilevelSelected = 0;
int StaticVariables::sv_iselectedCar = 0;
int StaticVariables::sv_iInitialLevel = 0;
int StaticVariables::sv_iThemeNumber = 0;
std::string StaticVariables::sv_sLoadScene;
bool StaticVariables::sv_bsound = false;

// This prefix serves both levelStarsKey and Progress::completedLevels. Another stored key
// beginning with it and holding a positive integer would count as a completed level. Saved values
// are found by the exact texts here, so changing one leaves the values stored under the old text
// unread.
const std::string StaticVariables::_levelStarsData = "Game_LevelStars_";
const std::string StaticVariables::sv_prefVehiclesBought = "sv_prefVehiclesBought";
const std::string StaticVariables::sv_iprefLevels = "sv_iprefLevels";
const std::string StaticVariables::sv_prefBadgeWon = "sv_prefBadgeWon";
const std::string StaticVariables::sv_iprefMoneyEarned = "sv_iprefMoneyEarned";
const std::string StaticVariables::sv_ipreftutorial = "sv_ipreftutorial";
const std::string StaticVariables::latestVehicleUnlockIndex = "latestVehicleUnlockIndex";
const std::string StaticVariables::latestCarUnlock = "latestCarUnlock";
const std::string StaticVariables::sv_LevelSelectionArray = "LevelSelectionStringArray";
const std::string StaticVariables::sv_helpShow = "sv_helpShow";
const std::string StaticVariables::isshareFB = "isshareFB";

RW_RECORD(StaticVariables) {
    r.field("enum_GameState", &StaticVariables::enum_GameState)
        .field("enum_MenuState", &StaticVariables::enum_MenuState)
        .field("mCurrentScene", &StaticVariables::mCurrentScene)
        .field("sv_ilevelSelected", &StaticVariables::sv_ilevelSelected)
        .field("sv_iselectedCar", &StaticVariables::sv_iselectedCar)
        .field("sv_iInitialLevel", &StaticVariables::sv_iInitialLevel)
        .field("sv_iThemeNumber", &StaticVariables::sv_iThemeNumber)
        .field("sv_sLoadScene", &StaticVariables::sv_sLoadScene)
        .field("sv_bsound", &StaticVariables::sv_bsound);
}
