// End to end: the real gameplay scene played through input scripts, as a player would.
#include <gtest/gtest.h>

#include "e2e/RunGame.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

namespace {
// A direct start of a level of theme 1 in the slowest car, the tutorial done, the level unlocked.
std::vector<std::string> levelArgs(int level, std::vector<std::string> more = {}) {
    // Each flag and its value are separate entries, because runGame quotes every entry by itself.
    // For level 3 the last entry reads "sv_iprefLevels=i:3", so the stored progress matches the
    // level asked for.
    std::vector<std::string> a = {"--scene",     "Game_Theme_1",
                                  "--level",     std::to_string(level),
                                  "--car",       "1",
                                  "--store-set", "sv_ipreftutorial=i:1",
                                  "--store-set", "sv_iprefLevels=i:" + std::to_string(level)};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}
std::vector<std::string> level1Args(std::vector<std::string> more = {}) {
    return levelArgs(1, std::move(more));
}
}  // namespace

// There is no --autopilot here, so the car gets only what the script gives it. As in the other
// tests of this file, the exit code is the whole verdict, and the game's output is printed when it
// is not 0.
TEST(PlayLevelTest, LeftAloneTheClockRunsOutAndTheLevelFails) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "level1_time_runs_out.txt", level1Args({"--seconds", "100"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(PlayLevelTest, PauseAndResume) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "level1_pause_resume.txt", level1Args({"--seconds", "13"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(PlayLevelTest, DrivenAlongTheRouteToTheFinishTheAwardIsSaved) {
    rw::test::TempDir dir;
    GameRun run =
        runGame(dir.path(), "level1_drive_to_finish.txt", level1Args({"--autopilot", "--seconds", "37"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The no-fill fault is what leaves the crash offer without a video. The script then has 11 seconds
// of game time to see the countdown through.
TEST(PlayLevelTest, WithNoAdvertToShowTheCrashOfferSaysSoAndItsCountdownStillFailsTheLevel) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "level1_crash_no_video.txt",
                          level1Args({"--ad-faults", "no-fill", "--seconds", "11"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Needs more time than the plain drive to the finish, 68 seconds against 37, as the crash and the
// video come on top of the route.
TEST(PlayLevelTest, CrashOffTheEdgeContinueByVideoAndFinish) {
    rw::test::TempDir dir;
    GameRun run =
        runGame(dir.path(), "level1_crash_continue.txt", level1Args({"--autopilot", "--seconds", "68"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(PlayLevelTest, Level2TrafficAndThePatrolArePassedWithoutACrash) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "level2_drive_through_traffic.txt",
                          levelArgs(2, {"--autopilot", "--seconds", "30"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Goes through levelArgs rather than level1Args, so both --level and the stored progress say 3.
TEST(PlayLevelTest, Level3CrashMissionCountsUpAndPaysThreeStars) {
    rw::test::TempDir dir;
    GameRun run =
        runGame(dir.path(), "level3_crash_mission.txt", levelArgs(3, {"--autopilot", "--seconds", "36"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// ---- desktop keys ------------------------------------------------------------------------------

struct DesktopRun {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* script;
    // Kept as text because it is handed on unchanged as the value of --seconds.
    const char* seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DesktopRun. Without it a failure would show the struct as raw bytes.
void PrintTo(const DesktopRun& r, std::ostream* os) {
    *os << r.name;
}

class DesktopKeysInPlay : public ::testing::TestWithParam<DesktopRun> {};

TEST_P(DesktopKeysInPlay, PlaysTheScriptToTheEnd) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), GetParam().script, level1Args({"--seconds", GetParam().seconds}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

const DesktopRun kDesktopRuns[] = {
    {"EscapeAndTheGamepadsStartPauseAndResume", "level1_escape_pause_resume.txt", "18"},
    {"TheWindowLosingTheFocusPausesTheLevel", "level1_focus_loss_pauses.txt", "12"},
    {"TheKeyboardAloneReachesTheSettingsAndChangesOne", "level1_keyboard_settings.txt", "14"},
    {"TheGamepadsRightTriggerDrivesTheCar", "level1_gamepad_triggers_drive.txt", "10"},
};

// A row added to the table becomes a test of its own, named like
// PlayLevelTest/DesktopKeysInPlay.PlaysTheScriptToTheEnd/TheGamepadsRightTriggerDrivesTheCar.
INSTANTIATE_TEST_SUITE_P(PlayLevelTest, DesktopKeysInPlay, ::testing::ValuesIn(kDesktopRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Spells its flags out because level1Args stores sv_ipreftutorial=i:1, which marks the tutorial as
// done, and this test needs it to appear.
TEST(PlayLevelTest, TheFirstRunTutorialsOkIsPressedWithReturnAfterTheFirstKey) {
    rw::test::TempDir dir;
    GameRun run = runGame(dir.path(), "level1_tutorial_keyboard_ok.txt",
                          {"--scene", "Game_Theme_1", "--level", "1", "--car", "1", "--seconds", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
