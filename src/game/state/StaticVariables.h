#pragma once
// The one process-wide record of the game: the player's current choices (level, car, theme), the
// state of play and of the screens, and the scene the loading screen opens next. Never saved; a
// new scene sees what the previous one left. A fresh Engine puts every field back to its start
// value (so tests start clean), which in the game happens once, at process start.

#include <string>

#include "platform/core/Registry.h"

enum class e_GameState {
    None = 0,
    Gameplay = 1,
    LevelFail = 2,
    PreLevelFail = 3,
    LevelComplete = 4,
    Pause = 5,
    Tutorial = 6
};
enum class e_MenuState {
    None = 0,
    Menu = 1,
    Settings = 2,
    Store = 3,
    MoreGames = 4,
    LevelSelection = 5,
    CarSelection = 6,
    LevelFail = 7,
    PreLevelFail = 8,
    Pause = 9,
    LevelWin = 10,
    Gameplay = 11
};
enum class e_SCENE_STATE {
    None = 0,
    Menu = 1,
    LevelSelection = 2,
    CarSelection = 3,
    GamePlay = 4,
    DailyBonus = 5
};
enum class e_MissionType { None = 0, TimerBased = 1, Crash = 2 };
enum class skyBoxSky {
    sunny = 0,
    sunny2 = 1,
    rainy = 2,
    night = 3,
    skybox_1 = 4,
    skybox_2 = 5,
    skybox_3 = 6,
    skybox_4 = 7
};

struct StaticVariables {
    static e_GameState enum_GameState;   ///< state of play in the gameplay scene
    static e_MenuState enum_MenuState;   ///< which screen takes button input (None: buttons ignored)
    static e_SCENE_STATE mCurrentScene;  ///< which front-end scene is showing
    static int sv_ilevelSelected;        ///< level to play, from 1
    static int sv_iselectedCar;          ///< car to drive, from 1
    static int sv_iInitialLevel;         ///< level picked on a level-selection screen
    static int sv_iThemeNumber;          ///< theme of the level to play: 1 or 2
    static std::string sv_sLoadScene;    ///< scene the loading scene opens next ("" = none set)
    static bool sv_bsound;               ///< true while sound is switched off

    // Names of stored keys and prefixes (constants).
    static const std::string _levelStarsData;  // "Game_LevelStars_" + level number
    static const std::string sv_prefVehiclesBought;
    static const std::string sv_iprefLevels;
    static const std::string sv_prefBadgeWon;
    static const std::string sv_iprefMoneyEarned;
    static const std::string sv_ipreftutorial;
    static const std::string latestVehicleUnlockIndex;
    static const std::string latestCarUnlock;
    static const std::string sv_LevelSelectionArray;  // the key is "LevelSelectionStringArray"
    static const std::string sv_helpShow;
    static const std::string isshareFB;

    /// The stored-key name of a level's best stars: "Game_LevelStars_7" for level 7.
    static std::string levelStarsKey(int level) { return _levelStarsData + std::to_string(level); }
};

RW_ENUM_NAMES(e_GameState, "None", "Gameplay", "LevelFail", "PreLevelFail", "LevelComplete", "Pause",
              "Tutorial");
RW_ENUM_NAMES(e_MenuState, "None", "Menu", "Settings", "Store", "MoreGames", "LevelSelection", "CarSelection",
              "LevelFail", "PreLevelFail", "Pause", "LevelWin", "Gameplay");
RW_ENUM_NAMES(e_SCENE_STATE, "None", "Menu", "LevelSelection", "CarSelection", "GamePlay", "DailyBonus");
RW_ENUM_NAMES(e_MissionType, "None", "TimerBased", "Crash");
RW_ENUM_NAMES(skyBoxSky, "sunny", "sunny2", "rainy", "night", "skybox_1", "skybox_2", "skybox_3", "skybox_4");
