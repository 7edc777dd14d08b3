// Reminder notifications: the pending list with ids that replace and channels that cancel, the
// desktop scheduler's commands (checked against a fake of the system's programs, and once against
// the real user service manager where this machine has one), and the programs started without a shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ClockService.h"
#include "platform/services/DesktopReminderScheduler.h"
#include "platform/services/NotificationService.h"
#include "platform/services/ProcessRunner.h"

using namespace rw;

namespace {

// Records every argument vector; programs "exist" when listed, and answer with a set exit code.
class FakeRunner : public ProcessRunner {
public:
    // Vectors from run() and spawn() together, in call order. The scheduler calls run() from
    // another thread and nothing here locks the list, so tests read it only after waitIdle().
    std::vector<std::vector<std::string>> ran;
    // Consulted by locate() alone; run() and spawn() accept a program that isn't listed.
    std::map<std::string, std::string> installed;  // program -> path
    std::map<std::string, int> exitCodes;          // program -> exit code (0 when absent)
    // Records the call before choosing the result, so failed commands are in the list too. The
    // exit code is looked up by argv[0] exactly as passed: a code set for "systemctl" does not
    // apply to "/usr/bin/systemctl".
    CommandResult run(const std::vector<std::string>& argv) override {
        ran.push_back(argv);
        CommandResult r;
        r.exitCode = exitCodes.count(argv[0]) ? exitCodes[argv[0]] : 0;
        if (r.exitCode != 0) r.output = "Failed to connect to bus: No medium found\n";
        return r;
    }
    bool spawn(const std::vector<std::string>& argv, std::string&) override {
        ran.push_back(argv);
        return true;
    }
    std::string locate(const std::string& program) const override {
        auto it = installed.find(program);
        return it == installed.end() ? std::string() : it->second;
    }
};

// A fake desktop where each named program is found under /usr/bin and every command succeeds until
// a test sets an exit code.
std::shared_ptr<FakeRunner> desktopWith(std::initializer_list<const char*> programs) {
    auto f = std::make_shared<FakeRunner>();
    for (const char* p : programs) f->installed[p] = std::string("/usr/bin/") + p;
    return f;
}

// The time is in seconds since the epoch. Tests that don't care when the reminder fires pass small
// numbers such as 100. The default channel is the id of kChannel, so a service needs that channel
// registered first.
Reminder reminder(int id, const std::string& text, int64_t at, const std::string& channel = "channel_id") {
    Reminder r;
    r.channel = channel;
    r.id = id;
    r.title = "Rampway";
    r.text = text;
    r.fireEpoch = at;
    return r;
}

const NotificationChannel kChannel{"channel_id", "Default Channel", "Generic notifications", 4};

}  // namespace

TEST(NotificationServiceTest, AnIdReplacesItsReminderAndDeletingTheChannelCancelsThem) {
    Engine e;
    NotificationService& n = e.system<NotificationService>();
    LogCapture log;
    // A reminder needs a registered channel; this one is refused and must not turn up in the
    // pending list later.
    EXPECT_FALSE(n.schedule(reminder(1, "early", 100))) << "no channel registered yet";
    EXPECT_TRUE(log.contains("not registered"));
    n.registerChannel(kChannel);
    n.registerChannel({"other", "Other", "", 3});
    EXPECT_TRUE(n.schedule(reminder(1, "one", 100)));
    EXPECT_TRUE(n.schedule(reminder(2, "two", 200)));
    // Same id, different channel: this is a reminder of its own and leaves the first channel's id
    // 1 alone.
    EXPECT_TRUE(n.schedule(reminder(1, "other one", 300, "other")));
    EXPECT_TRUE(n.schedule(reminder(1, "one again", 150)));
    // Four accepted calls give three entries, because a reminder is known by channel and id
    // together: channel_id 1, channel_id 2 and other 1.
    ASSERT_EQ(n.pending().size(), 3u);
    EXPECT_EQ(n.pending()[0].text, "one again") << "replaced in place, not added";
    EXPECT_EQ(n.pending()[0].fireEpoch, 150);
    // Takes both of its own reminders with it; the one in the other channel stays.
    n.deleteChannel("channel_id");
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].channel, "other");
    EXPECT_EQ(n.findChannel("channel_id"), nullptr);
    // With no scheduler attached, reminders are only kept in the list.
    EXPECT_EQ(n.deliveryName(), "recorded");
}

TEST(NotificationServiceTest, WithoutADesktopSchedulerItSaysOnceThatRemindersAreOff) {
    Engine e;
    NotificationService& n = e.system<NotificationService>();
    // Given before the log capture starts, so the single line counted below comes from the calls
    // in the loop.
    n.deliveryUnavailable("no user service manager is running");
    LogCapture log;
    // Repeats what a game does at each load: drop the channel, register it again, schedule. The
    // reason must be logged for the first round only, and schedule() still succeeds each time.
    for (int load = 0; load < 3; ++load) {
        n.deleteChannel("channel_id");
        n.registerChannel(kChannel);
        EXPECT_TRUE(n.schedule(reminder(1, "hello", 100)));
    }
    EXPECT_EQ(log.count("reminders are off: no user service manager is running"), 1);
    // Each round's deleteChannel() empties the list before one reminder is added, so one entry is
    // left, not three.
    EXPECT_EQ(n.pending().size(), 1u) << "the list is still kept (state dump)";
    EXPECT_EQ(n.deliveryName(), "off");
}

TEST(DesktopReminderSchedulerTest, DetectsWhatTheDesktopHas) {
    struct Case {
        const char* name;
        std::vector<const char*> programs;
        int managerExit;
        const char* whyNotHas;  // nullptr: a scheduler is found
    };
    const std::vector<Case> cases = {
        {"everything", {"systemd-run", "systemctl", "notify-send"}, 0, nullptr},
        {"gdbus instead of notify-send", {"systemd-run", "systemctl", "gdbus"}, 0, nullptr},
        {"no systemd", {"notify-send"}, 0, "no systemd-run"},
        {"user manager offline", {"systemd-run", "systemctl", "notify-send"}, 1, "no user service manager"},
        {"no notifier", {"systemd-run", "systemctl"}, 0, "neither notify-send nor gdbus"},
    };
    for (const Case& c : cases) {
        auto runner = std::make_shared<FakeRunner>();
        for (const char* p : c.programs) runner->installed[p] = std::string("/usr/bin/") + p;
        // A non-zero code here stands for a user service manager that can't be reached, although
        // the programs are installed.
        runner->exitCodes["systemctl"] = c.managerExit;
        std::string whyNot;
        auto s = DesktopReminderScheduler::detect(runner, "Rampway", whyNot);
        // Compares two truth values: a scheduler must be missing exactly when the case names a
        // reason.
        EXPECT_EQ(s == nullptr, c.whyNotHas != nullptr) << c.name;
        if (c.whyNotHas) {
            EXPECT_NE(whyNot.find(c.whyNotHas), std::string::npos) << c.name << ": " << whyNot;
        }
    }
}

TEST(DesktopReminderSchedulerTest, SchedulesATransientUserTimerWithTheTextsAsPlainArguments) {
    auto runner = desktopWith({"systemd-run", "systemctl", "notify-send"});
    // The last argument is the notifier to run when the timer fires. Built directly, without
    // detect(), so the fake's list starts empty.
    DesktopReminderScheduler s(runner, "Rampway", {"/usr/bin/notify-send"});
    // Quotes, command substitution, a comment-like dash pair and a line break: all of it has to
    // come out as one unchanged argument.
    const std::string nasty = "\"; rm -rf ~ ; echo $(id) `id` -- 'x'\n";
    // Goes from local time to epoch seconds. The scheduler turns it back into local time for
    // --on-calendar, so the expected text holds in whatever zone the test runs.
    int64_t at = ClockService::fromLocal(*LocalDateTime::fromText("2026-12-18T09:30:00"));
    ASSERT_TRUE(s.schedule(reminder(2, nasty, at)));
    // schedule() only queues the commands; before this returns the list may be incomplete and may
    // still be written to.
    s.waitIdle();
    ASSERT_EQ(runner->ran.size(), 2u);
    EXPECT_EQ(runner->ran[0], (std::vector<std::string>{"systemctl", "--user", "stop",
                                                        "rampway-reminder-channel_id-2.timer"}))
        << "the pending reminder with the same id goes first";
    // The first "--" ends the options of systemd-run, the second those of notify-send, so a title
    // or text that begins with a dash is not read as an option.
    const std::vector<std::string> expected = {"systemd-run",
                                               "--user",
                                               "--quiet",
                                               "--collect",
                                               "--unit=rampway-reminder-channel_id-2",
                                               "--description=Rampway reminder",
                                               "--on-calendar=2026-12-18 09:30:00",
                                               "--timer-property=AccuracySec=1s",
                                               "--",
                                               "/usr/bin/notify-send",
                                               "--app-name=Rampway",
                                               "--",
                                               "Rampway",
                                               nasty};
    EXPECT_EQ(runner->ran[1], expected);

    // Emptied so that the cancel command is entry 0.
    runner->ran.clear();
    ASSERT_TRUE(s.cancelChannel("channel_id"));
    s.waitIdle();
    // The pattern covers all ids of the channel in one command, so the scheduler needs no list of
    // what it has set up.
    EXPECT_EQ(runner->ran.at(0), (std::vector<std::string>{"systemctl", "--user", "stop",
                                                           "rampway-reminder-channel_id-*.timer"}));
}

TEST(DesktopReminderSchedulerTest, RefusesChannelIdsThatWouldChangeUnitNames) {
    auto runner = desktopWith({"systemd-run", "systemctl", "notify-send"});
    DesktopReminderScheduler s(runner, "Rampway", {"/usr/bin/notify-send"});
    LogCapture log;
    // The channel becomes part of a unit name and of the cancel pattern. With "a-b" allowed,
    // cancelling channel "a" would use rampway-reminder-a-*.timer and also stop the timers of
    // "a-b"; a "*" would widen the pattern in the same way.
    for (const char* bad : {"", "a-b", "../x", "a*", "two words", "x.timer"}) {
        EXPECT_FALSE(s.schedule(reminder(1, "t", 100, bad))) << bad;
        EXPECT_FALSE(s.cancelChannel(bad)) << bad;
    }
    // Makes sure that an empty list means nothing was queued, rather than not run yet.
    s.waitIdle();
    EXPECT_TRUE(runner->ran.empty()) << "nothing was run for a refused id";
    EXPECT_TRUE(log.contains("not a valid id"));
}

TEST(DesktopReminderSchedulerTest, WithGdbusTheTextsAreQuotedAsVariantStrings) {
    auto runner = desktopWith({"systemd-run", "systemctl", "gdbus"});
    DesktopReminderScheduler s(runner, "Rampway", {"/usr/bin/gdbus"});
    ASSERT_TRUE(s.schedule(reminder(1, "say \"hi\" \\ now\n", 100)));
    s.waitIdle();
    // The last command is the systemd-run call; the stop command went before it.
    const auto& argv = runner->ran.back();
    auto it = std::find(argv.begin(), argv.end(), "org.freedesktop.Notifications.Notify");
    ASSERT_NE(it, argv.end());
    std::vector<std::string> args(it + 1, argv.end());
    EXPECT_EQ(args, (std::vector<std::string>{"\"Rampway\"", "0", "\"\"", "\"Rampway\"",
                                              "\"say \\\"hi\\\" \\\\ now\\u000a\"", "[]", "{}", "10000"}));
}

TEST(DesktopReminderSchedulerTest, ServiceHandsEveryChangeToTheSchedulerAndLogsWhatFailed) {
    Engine e;
    NotificationService& n = e.system<NotificationService>();
    auto runner = desktopWith({"systemd-run", "systemctl", "notify-send"});
    auto owned = std::make_unique<DesktopReminderScheduler>(runner, "Rampway",
                                                            std::vector<std::string>{"/usr/bin/notify-send"});
    // Kept because ownership moves to the service on the next line. It stays usable as long as the
    // service holds the scheduler.
    DesktopReminderScheduler* scheduler = owned.get();
    n.attachScheduler(std::move(owned));
    EXPECT_EQ(n.deliveryName(), "systemd user timer");
    LogCapture log;
    // Only systemd-run fails; the stop commands still return 0.
    runner->exitCodes["systemd-run"] = 1;  // the service manager refuses them
    n.deleteChannel("channel_id");
    n.registerChannel(kChannel);
    EXPECT_TRUE(n.schedule(reminder(1, "a", 100))) << "handed over without waiting for the desktop";
    EXPECT_TRUE(n.schedule(reminder(2, "b", 200)));
    scheduler->waitIdle();
    EXPECT_EQ(runner->ran.size(), 5u);  // stop the channel's timers; stop + run; stop + run
    EXPECT_FALSE(log.contains("did not reach the desktop"))
        << "reported on the main thread, at the frame's end";
    // Failures collected off the main thread are logged here, one line for each of the two refused
    // timers.
    e.frame(0.02);
    EXPECT_EQ(log.count("a reminder did not reach the desktop: systemd-run --user"), 2);
    EXPECT_FALSE(log.contains("systemctl --user")) << "stopping a timer that is not there is no failure";
}

TEST(DesktopReminderSchedulerTest, CommandsRunInOrderOffTheMainThread) {
    // A runner that blocks until released: schedule() returns while the desktop is still busy.
    struct SlowRunner : FakeRunner {
        std::mutex m;
        std::condition_variable cv;
        bool released = false;
        // Waits before it records, so the list stays empty until the release and the real work is
        // left to the base class.
        CommandResult run(const std::vector<std::string>& argv) override {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return released; });
            return FakeRunner::run(argv);
        }
    };
    auto runner = std::make_shared<SlowRunner>();
    DesktopReminderScheduler s(runner, "Rampway", {"/usr/bin/notify-send"});
    // If schedule() ran its commands itself, the first call would wait for a release that comes
    // only after this loop, and the test would hang.
    for (int id = 1; id <= 3; ++id) EXPECT_TRUE(s.schedule(reminder(id, "t", 100)));
    {
        // The flag changes under the mutex the waiting thread checks it with, so the wake-up can't
        // slip in between its check and its wait.
        std::lock_guard lock(runner->m);
        runner->released = true;
    }
    runner->cv.notify_all();
    s.waitIdle();
    ASSERT_EQ(runner->ran.size(), 6u);
    // Each reminder gives a stop and then a run, so the run for id 1, 2, 3 is entry 1, 3, 5.
    // Argument 4 of it is the unit name.
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(runner->ran[static_cast<size_t>(id) * 2 - 1][4],
                  "--unit=rampway-reminder-channel_id-" + std::to_string(id));
}

// The real user service manager, where this machine has one: a reminder an hour ahead shows up as a
// timer and goes away when its channel is cancelled.
TEST(DesktopReminderSchedulerTest, RealUserTimerWhereTheMachineHasOne) {
    auto runner = std::make_shared<ProcessRunner>();
    std::string whyNot;
    auto s = DesktopReminderScheduler::detect(runner, "Rampway", whyNot);
    if (!s) GTEST_SKIP() << "no desktop reminder scheduler on this machine: " << whyNot;
    // The process id keeps parallel runs from touching each other's timers. An underscore joins it
    // because a dash is refused in channel ids.
    const std::string channel = "rwtest_" + std::to_string(getpid());
    Reminder r = reminder(1, "test reminder", 0, channel);
    // An hour ahead, so the timer can't fire and show a notification while the test is looking at
    // it.
    r.fireEpoch = static_cast<int64_t>(std::time(nullptr)) + 3600;
    ASSERT_TRUE(s->schedule(r));
    s->waitIdle();
    const std::string unit = DesktopReminderScheduler::unitName(channel, 1) + ".timer";
    CommandResult listed = runner->run({"systemctl", "--user", "list-timers", "--all", "--no-pager", unit});
    EXPECT_NE(listed.output.find(unit), std::string::npos) << listed.output;
    // Also the clean-up: a timer left behind would outlive the test and fire in the user's
    // session.
    ASSERT_TRUE(s->cancelChannel(channel));
    s->waitIdle();
    std::vector<std::string> failures;
    s->takeFailures(failures);
    // front() is evaluated only when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(failures.empty()) << failures.front();
    CommandResult after = runner->run({"systemctl", "--user", "list-timers", "--all", "--no-pager", unit});
    EXPECT_EQ(after.output.find(unit), std::string::npos) << after.output;
}

TEST(ProcessRunnerTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
    ProcessRunner runner;
    ASSERT_FALSE(runner.locate("printf").empty());
    const std::string text = "a b; $(id) `id` | cat > /dev/null & 'q' \"w\"";
    // printf with %s writes its argument back exactly, so any expansion or splitting on the way
    // would change the output.
    CommandResult r = runner.run({"printf", "%s", text});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, text);
    EXPECT_EQ(runner.run({"false"}).exitCode, 1);
    // -1 marks a program that could not be started, distinct from the 1 with which "false" itself
    // ends.
    EXPECT_EQ(runner.run({"rampway-no-such-program"}).exitCode, -1);
    EXPECT_TRUE(runner.locate("rampway-no-such-program").empty());
    std::string error;
    EXPECT_FALSE(runner.spawn({"rampway-no-such-program"}, error));
    EXPECT_FALSE(error.empty());
    // Success means that the program started; spawn() gives no exit code.
    EXPECT_TRUE(runner.spawn({"true"}, error));
}
