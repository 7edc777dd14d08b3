#pragma once
// Reminders kept by the desktop while the game is closed: each one is a transient timer of the
// user's service manager (systemd-run --user --on-calendar …) that shows a freedesktop notification
// when it fires (notify-send, or gdbus calling the notification service). Timer units are named
// "rampway-reminder-<channel>-<id>", so a reminder replaces the pending one with the same id and a
// channel's reminders are cancelled together. The player can list them with
// `systemctl --user list-timers 'rampway-reminder-*'` and cancel them with
// `systemctl --user stop 'rampway-reminder-*.timer'`.
//
// Every command runs through ProcessRunner with an argument vector; titles and texts are single
// arguments of the notifier, never part of a shell line. The commands run in order on a worker
// thread, so a slow or stuck service manager never holds up a frame; what failed is reported on the
// main thread (NotificationService logs it at the end of the frame).

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/NotificationService.h"

namespace rw {

class ProcessRunner;

class DesktopReminderScheduler : public ReminderScheduler {
public:
    /// The scheduler of this desktop, or nullptr with the reason in `whyNot` (no user service manager
    /// running, no systemd-run, no notifier).
    static std::unique_ptr<DesktopReminderScheduler> detect(std::shared_ptr<ProcessRunner> runner,
                                                            std::string appName, std::string& whyNot);

    DesktopReminderScheduler(std::shared_ptr<ProcessRunner> runner, std::string appName,
                             std::vector<std::string> notifier);
    /// Waits for the commands still queued (the last scheduled reminders reach the desktop).
    ~DesktopReminderScheduler() override;

    std::string name() const override { return "systemd user timer"; }
    /// Both queue their commands and return at once; false only for an invalid channel id.
    bool cancelChannel(const std::string& channel) override;
    bool schedule(const Reminder& reminder) override;
    void takeFailures(std::vector<std::string>& out) override;

    void waitIdle() override;

    /// Channel ids become part of unit names: letters, digits and '_' only, 1 to 64 of them.
    static bool validChannelId(const std::string& channel);
    static std::string unitName(const std::string& channel, int id);
    /// A string literal of the GVariant text format (for gdbus): quoted, with \ " and control
    /// characters escaped.
    static std::string gvariantString(const std::string& text);

private:
    // One step: a command, and whether its failure is worth reporting.
    struct Command {
        std::vector<std::string> argv;
        bool reportFailure = true;
    };
    std::vector<std::string> notifyCommand(const Reminder& reminder) const;
    void enqueue(std::vector<Command> commands);
    void work();

    std::shared_ptr<ProcessRunner> m_runner;
    std::string m_appName;
    std::vector<std::string> m_notifier;  // {path of notify-send} or {path of gdbus}

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Command> m_queue;
    std::vector<std::string> m_failures;
    bool m_busy = false, m_stopping = false;
    std::thread m_worker;
};

}  // namespace rw
