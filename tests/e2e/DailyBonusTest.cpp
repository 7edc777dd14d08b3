// End to end: the daily bonus over three launches on one data directory with the clock set, the
// rating pop-up in the menu, and the reminders the menu leaves pending in the state dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunGame.h"
#include "platform/core/DataValue.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

// The three launches are separate processes that share only the data directory, so what the first
// saves is what the next two start from. The clock moves from the 17th to the 18th, then to the
// 20th. The second launch comes 14 hours after the first but on the next calendar day.
TEST(DailyBonusE2E, FirstLaunchNextDayAndAfterAGap) {
    rw::test::TempDir dir;
    const std::string data = dir.path() + "/data";
    GameRun first = runGame(data, "daily_bonus_first_launch.txt",
                            {"--clock", "2026-12-17T18:00:00", "--seconds", "10.6"});
    // A failed launch would leave the wrong store behind for the next one, so the first two runs
    // assert and stop the test. The last has nothing after it and only expects.
    ASSERT_EQ(first.exitCode, 0) << first.output;
    GameRun next = runGame(data, "daily_bonus_next_day.txt",
                           {"--scene", "MenuScene", "--clock", "2026-12-18T08:00:00", "--seconds", "6"});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    // The 19th is skipped: 48 hours lie between this clock and the one before it.
    GameRun gap = runGame(data, "daily_bonus_after_a_gap.txt",
                          {"--scene", "MenuScene", "--clock", "2026-12-20T08:00:00", "--seconds", "8"});
    EXPECT_EQ(gap.exitCode, 0) << gap.output;
}

// The empty script name makes runGame leave out --script, so the menu runs untouched for one
// second and then the dump is read back.
TEST(DailyBonusE2E, TheMenuLeavesItsRemindersInTheStateDump) {
    rw::test::TempDir dir;
    const std::string dump = dir.path() + "/state.json";
    GameRun run = runGame(
        dir.path() + "/data", "",
        {"--scene", "MenuScene", "--clock", "2026-12-17T18:00:00", "--seconds", "1", "--dump-state", dump});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    rw::DataValue state;
    std::string error;
    ASSERT_TRUE(rw::DataValue::parseJson(text.str(), state, error)) << error;
    const rw::DataValue* reminders = state.find("reminders");
    ASSERT_NE(reminders, nullptr) << text.str();
    EXPECT_EQ(reminders->find("delivery")->asString(), "recorded") << "headless runs keep them to themselves";
    const rw::DataValue& pending = *reminders->find("pending");
    // The loop below indexes three entries, so the count has to be settled first.
    ASSERT_EQ(pending.size(), 3u);
    // Counted from the --clock value, 2026-12-17T18:00:00: one, three and seven days later,
    // compared to the second.
    const char* fires[] = {"2026-12-18T18:00:00", "2026-12-20T18:00:00",
                           "2026-12-24T18:00:00"};  // 24, 72, 168 h
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pending[i].find("channel")->asString(), "channel_id");
        // Ids count from 1 in order of firing: index 2 has id 3 and fires on the 24th.
        EXPECT_EQ(pending[i].find("id")->asInt(), static_cast<int64_t>(i) + 1);
        EXPECT_EQ(pending[i].find("title")->asString(), "Rampway");
        EXPECT_FALSE(pending[i].find("text")->asString().empty());
        EXPECT_EQ(pending[i].find("fireTime")->asString(), fires[i]);
    }
}

TEST(RatePopupE2E, LaterThenRateAfterFiveMoreLevels) {
    rw::test::TempDir dir;
    const std::string data = dir.path() + "/data";
    // Today's bonus is claimed, so that only the rating pop-up has something to show.
    std::vector<std::string> args = {"--scene",     "MenuScene",
                                     "--clock",     "2026-12-17T18:00:00",
                                     "--store-set", "CheckDailyBonus=s:2026-12-17",
                                     "--store-set", "CheckDailyBonusDays=i:1",
                                     "--store-set", "IsDailyBonusClaimed=i:1"};
    // Works on a copy of `args`, so the flags of one run never pile up in the next. withLevels(3,
    // "12") adds star entries for levels 1 to 3, then the run time.
    auto withLevels = [&](int levels, const char* seconds) {
        std::vector<std::string> a = args;
        for (int level = 1; level <= levels; ++level) {
            a.push_back("--store-set");
            a.push_back("Game_LevelStars_" + std::to_string(level) + "=i:2");
        }
        a.push_back("--seconds");
        a.push_back(seconds);
        return a;
    };
    GameRun later = runGame(data, "rate_popup_in_menu.txt", withLevels(3, "12"));
    ASSERT_EQ(later.exitCode, 0) << later.output;
    // A visit with no new level: it must not ask (the next run finds it shown twice, not three times).
    GameRun again = runGame(data, "", withLevels(3, "6"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // Eight levels are the three of the earlier runs plus five new ones, on the same data
    // directory.
    GameRun rate = runGame(data, "rate_popup_rate.txt", withLevels(8, "6"));
    EXPECT_EQ(rate.exitCode, 0) << rate.output;
}
