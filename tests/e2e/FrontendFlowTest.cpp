// End to end: the menu, the showroom and the themed level carousel played through input scripts on
// the real binary and scenes, tapping the real buttons by path.
#include <gtest/gtest.h>

#include "e2e/RunGame.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

namespace {
// The showroom opened directly, car 1 owned and shown first.
std::vector<std::string> showroomArgs(int coins, std::vector<std::string> more) {
    std::vector<std::string> a = {"--scene",     "CarSelection",
                                  "--store-set", "sv_iprefMoneyEarned=i:" + std::to_string(coins),
                                  "--store-set", "sv_prefVehiclesBought=s:1000000000000000000000000",
                                  "--store-set", "latestCarUnlock=i:1"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}
}  // namespace

TEST(FrontendFlowTest, AFreshInstallGoesFromTheWelcomeGiftThroughTheShowroomToLevel1) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "frontend_first_run_to_level.txt", {"--seconds", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(FrontendFlowTest, BuyingCar3AndComingBackStartsTheShowroomOnCar3) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "frontend_buy_car.txt", showroomArgs(5000, {"--seconds", "30"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(FrontendFlowTest, AWonLevelLeadsToTheCarouselWhoseTileStartsTheNextLevel) {
    rw::test::TempDir dir;
    GameRun run = runGame(
        dir.path(), "frontend_next_level_carousel.txt",
        {"--scene", "Game_Theme_1", "--level", "1", "--car", "1", "--store-set", "sv_ipreftutorial=i:1",
         "--store-set", "sv_iprefLevels=i:1", "--autopilot", "--seconds", "50"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(FrontendFlowTest, AWatchedVideoUnlocksACarAndOneClosedEarlyUnlocksNothing) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "frontend_video_unlock_car.txt", showroomArgs(0, {"--seconds", "20"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(FrontendFlowTest, TheMenuShowsAtMostOneInterstitialPer15sOfGameTime) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "frontend_menu_interstitial_pacing.txt",
                          {"--scene", "MenuScene", "--seconds", "61"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
