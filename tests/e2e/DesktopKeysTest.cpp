// End to end: the desktop keys on the real menu, as a player at a keyboard would use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunGame.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

TEST(DesktopKeysTest, TheKeyboardAloneReachesPlayOnTheMenu) {
    rw::test::TempDir dir;
    GameRun run =
        runGame(dir.path(), "menu_keyboard_to_play.txt", {"--scene", "MenuScene", "--seconds", "8"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(DesktopKeysTest, EscapeOnTheMenuAsksBeforeQuittingAndQuitEndsTheGame) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "menu_escape_asks_before_quitting.txt",
                          {"--scene", "MenuScene", "--seconds", "9"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("quit from the menu"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Nowhere"), std::string::npos) << "the game went on after Quit:\n"
                                                             << run.output;
}

// Escape backs out of the pop-up or page on top, one level at a time, and never quits from under one.
struct BackOutRun {
    const char* name;
    const char* script;
    std::vector<std::string> args;
};

void PrintTo(const BackOutRun& r, std::ostream* os) {
    *os << r.name;
}

const BackOutRun kBackOutRuns[] = {
    {"TheWelcomeGiftTheDailyBonusAndTheSettings",
     "menu_escape_backs_out_of_popups.txt",
     {"--clock", "2026-12-17T18:00:00", "--seconds", "15"}},
    // Three levels done and today's bonus claimed: the menu asks for a rating.
    {"TheRatingPopUpOnceItsCloseButtonShows",
     "menu_escape_rate_popup.txt",
     {"--scene", "MenuScene", "--clock", "2026-12-17T18:00:00", "--store-set", "CheckDailyBonus=s:2026-12-17",
      "--store-set", "CheckDailyBonusDays=i:1", "--store-set", "IsDailyBonusClaimed=i:1", "--store-set",
      "Game_LevelStars_1=i:2", "--store-set", "Game_LevelStars_2=i:2", "--store-set", "Game_LevelStars_3=i:2",
      "--seconds", "12"}},
    {"TheCarStoresLevelPageThenItsCarPage",
     "carselection_escape_goes_back.txt",
     {"--scene", "CarSelection", "--seconds", "12"}},
};

class EscapeBacksOut : public ::testing::TestWithParam<BackOutRun> {};

TEST_P(EscapeBacksOut, OneLevelAtATime) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), GetParam().script, GetParam().args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("quit from the menu"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(DesktopKeysTest, EscapeBacksOut, ::testing::ValuesIn(kBackOutRuns),
                         [](const auto& info) { return std::string(info.param.name); });
