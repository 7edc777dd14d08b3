// The process-wide record and the saved progress helpers: start values, the stored-key names, the
// per-level stars key, the fixed enumeration values, and read-change-write of coins and levels.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

// The fields are static and outlive any engine, so values left by one test could leak into the
// next. This pins that they are back at their defaults once one engine has ended and another is
// made.
TEST(StaticVariables, AFreshProcessStartsWithNothingChosen) {
    {
        // Lives in its own block so that it is destroyed before the fresh engine is built.
        rw::Engine previous;
        StaticVariables::enum_GameState = e_GameState::LevelComplete;
        StaticVariables::enum_MenuState = e_MenuState::Pause;
        StaticVariables::mCurrentScene = e_SCENE_STATE::CarSelection;
        StaticVariables::sv_ilevelSelected = 7;
        StaticVariables::sv_iselectedCar = 3;
        StaticVariables::sv_iInitialLevel = 7;
        StaticVariables::sv_iThemeNumber = 2;
        StaticVariables::sv_sLoadScene = "Game_Theme_2";
        // Set to true because the default is false, which here goes with sound being on.
        StaticVariables::sv_bsound = true;
    }
    rw::Engine fresh;  // stands for a new process
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::None);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::None);
    EXPECT_EQ(StaticVariables::mCurrentScene, e_SCENE_STATE::None);
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 0);
    EXPECT_EQ(StaticVariables::sv_iselectedCar, 0);
    EXPECT_EQ(StaticVariables::sv_iInitialLevel, 0);
    EXPECT_EQ(StaticVariables::sv_iThemeNumber, 0);
    EXPECT_EQ(StaticVariables::sv_sLoadScene, "") << "no target named yet";
    EXPECT_FALSE(StaticVariables::sv_bsound) << "every process starts with sound on";
}

TEST(StaticVariables, StoredKeyNamesAndTheStarsKey) {
    // Each row pairs a field's address with the text it must hold. These texts are the keys of
    // saved progress, so a changed one would make existing saves read as absent.
    const std::vector<std::pair<const std::string*, std::string_view>> keys = {
        {&StaticVariables::sv_prefVehiclesBought, "sv_prefVehiclesBought"},
        {&StaticVariables::sv_iprefLevels, "sv_iprefLevels"},
        {&StaticVariables::sv_prefBadgeWon, "sv_prefBadgeWon"},
        {&StaticVariables::sv_iprefMoneyEarned, "sv_iprefMoneyEarned"},
        {&StaticVariables::sv_ipreftutorial, "sv_ipreftutorial"},
        {&StaticVariables::latestVehicleUnlockIndex, "latestVehicleUnlockIndex"},
        {&StaticVariables::latestCarUnlock, "latestCarUnlock"},
        {&StaticVariables::sv_LevelSelectionArray, "LevelSelectionStringArray"},  // field and key differ
        {&StaticVariables::sv_helpShow, "sv_helpShow"},
        {&StaticVariables::isshareFB, "isshareFB"},
        {&StaticVariables::_levelStarsData, "Game_LevelStars_"},
    };
    for (const auto& [field, key] : keys) EXPECT_EQ(*field, key);

    // The key is the prefix followed by the plain level number, so level 7 gives Game_LevelStars_7
    // and not Game_LevelStars_07.
    for (const auto& [level, key] : std::vector<std::pair<int, std::string>>{
             {1, "Game_LevelStars_1"}, {7, "Game_LevelStars_7"}, {12, "Game_LevelStars_12"}}) {
        EXPECT_EQ(StaticVariables::levelStarsKey(level), key) << "decimal, no leading zeros";
    }
}

// Checks sample values of each enumeration against both its number and the name at that index, so
// inserting or reordering a value before a sampled one is noticed.
TEST(StaticVariables, EnumerationValuesAndTheirNamesInData) {
    // Scenes and scripts name the values; the numbers are fixed.
    auto check = [](auto value, int number, std::string_view name) {
        using E = decltype(value);
        EXPECT_EQ(static_cast<int>(value), number) << name;
        // Guards the index on the next line. ASSERT returns from the lambda alone, so the checks
        // after a failed one still run.
        ASSERT_LT(static_cast<size_t>(number), rw::EnumNames<E>::get().size()) << name;
        EXPECT_EQ(rw::EnumNames<E>::get()[static_cast<size_t>(number)], name);
    };
    check(e_GameState::None, 0, "None");
    check(e_GameState::LevelFail, 2, "LevelFail");
    check(e_GameState::Tutorial, 6, "Tutorial");
    check(e_MenuState::Settings, 2, "Settings");
    check(e_MenuState::CarSelection, 6, "CarSelection");
    check(e_MenuState::Gameplay, 11, "Gameplay");
    check(e_SCENE_STATE::GamePlay, 4, "GamePlay");
    check(e_SCENE_STATE::DailyBonus, 5, "DailyBonus");
    check(e_MissionType::Crash, 2, "Crash");
    check(skyBoxSky::night, 3, "night");
    check(skyBoxSky::skybox_4, 7, "skybox_4");
    // The sizes catch a value added after the last sampled one: Tutorial is 6 of 7 names, and
    // Gameplay is 11 of 12.
    EXPECT_EQ(rw::EnumNames<e_GameState>::get().size(), 7u);
    EXPECT_EQ(rw::EnumNames<e_MenuState>::get().size(), 12u);
}

TEST(Progress, CoinsAndUnlockedLevelAreReadChangedAndWrittenBackAtOnce) {
    rw::Engine engine;
    rw::SettingsStore& store = Progress::store(engine);
    EXPECT_EQ(Progress::addCoins(engine, 1000), 1000) << "an absent balance reads 0";
    store.SetInt(StaticVariables::sv_iprefMoneyEarned, 250);  // changed elsewhere: nothing is cached
    // 250 + 2500 = 2750. A balance remembered from the first call would give 3500 instead.
    EXPECT_EQ(Progress::addCoins(engine, 2500), 2750);
    EXPECT_EQ(store.GetInt(StaticVariables::sv_iprefMoneyEarned), 2750);

    // The rows run in order on one engine, each starting from the level left by the one before.
    // Raising to 3 after 5 must therefore keep 5, and a repeated 5 changes nothing.
    for (const auto& [raiseTo, expected] :
         std::vector<std::pair<int, int>>{{2, 2}, {5, 5}, {3, 5}, {5, 5}, {6, 6}}) {
        Progress::raiseUnlockedLevel(engine, raiseTo);
        EXPECT_EQ(Progress::unlockedLevel(engine), expected) << "raised to " << raiseTo << ", never lowered";
    }

    EXPECT_EQ(Progress::levelStars(engine, 4), 0) << "a level never completed";
    // Checked straight after the read above, so a lookup that stored its 0 would be caught.
    EXPECT_FALSE(store.HasKey("Game_LevelStars_4")) << "reading writes nothing";
    store.SetInt("Game_LevelStars_12", 2);
    EXPECT_EQ(Progress::levelStars(engine, 12), 2);
    // Game_LevelStars_1 is the beginning of Game_LevelStars_12, whose 2 stars were just stored, so
    // the lookup has to match the whole key.
    EXPECT_EQ(Progress::levelStars(engine, 1), 0) << "level 1 is not level 12's prefix";
}
