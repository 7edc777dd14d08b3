// End to end: the menu, the showroom and the themed level carousel played through input scripts on
// the real binary and scenes, tapping the real buttons by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunGame.h"
#include "support/TempDir.h"

namespace {

// The showroom opened directly, car 1 owned and shown first.
std::vector<std::string> showroom(int coins, const char* seconds) {
    return {"--scene",     "CarSelection",
            "--store-set", "sv_iprefMoneyEarned=i:" + std::to_string(coins),
            "--store-set", "sv_prefVehiclesBought=s:1000000000000000000000000",
            "--store-set", "latestCarUnlock=i:1",
            "--seconds",   seconds};
}

struct FlowCase {
    const char* name;
    const char* script;
    std::vector<std::string> args;
};

class FrontendFlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FrontendFlowTest, RunsToItsEndWithEveryExpectationMet) {
    rw::test::TempDir dir;
    rw::test::GameRun run = rw::test::runGame(dir.path(), GetParam().script, GetParam().args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FrontendFlowTest,
    ::testing::Values(
        // splash, welcome gift, menu, showroom, locked car 3, car 1, level page, level 1
        FlowCase{"FirstRunToLevel1", "frontend_first_run_to_level.txt", {"--seconds", "30"}},
        // car 3 bought with coins; the showroom opens on it again after the menu
        FlowCase{"BuyCar3AndComeBack", "frontend_buy_car.txt", showroom(5000, "30")},
        // level 1 won, "Next" to the carousel, a tap on tile 2 starts level 2
        FlowCase{
            "WonLevelToCarouselToLevel2",
            "frontend_next_level_carousel.txt",
            {"--scene", "Game_Theme_1", "--level", "1", "--car", "1", "--store-set", "sv_ipreftutorial=i:1",
             "--store-set", "sv_iprefLevels=i:1", "--autopilot", "--seconds", "50"}},
        // a car unlocked by a watched video; one closed early unlocks nothing
        FlowCase{"VideoUnlocksACar", "frontend_video_unlock_car.txt", showroom(0, "20")},
        // at most one interstitial per 15 s of game time over 60 s in the menu
        FlowCase{"MenuInterstitialPacing",
                 "frontend_menu_interstitial_pacing.txt",
                 {"--scene", "MenuScene", "--seconds", "61"}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

}  // namespace
