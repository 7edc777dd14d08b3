// End to end: the desktop keys on the real menu, as a player at a keyboard would use them.
#include <gtest/gtest.h>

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
