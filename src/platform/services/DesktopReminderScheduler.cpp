/*
 * Turns reminders into systemd timer commands and runs them one after another on a worker thread.
 * detect checks that the needed programs and a user service manager are there and picks the
 * notifier. schedule and cancelChannel build argument vectors and put them in a queue, which the
 * worker empties with the mutex released during each command. Failures gather in a list until
 * takeFailures collects them. The mutex guards the queue, that list and the busy and stopping
 * flags.
 */
#include "platform/services/DesktopReminderScheduler.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/services/ClockService.h"
#include "platform/services/ProcessRunner.h"

namespace rw {
namespace {

// unitName and the pattern in cancelChannel both build on this, so cancelling finds what schedule
// created.
const std::string kUnitPrefix = "rampway-reminder-";

// Output that is empty or begins with a line break gives "no message".
std::string firstLine(const std::string& s) {
    std::string line = s.substr(0, s.find('\n'));
    return line.empty() ? "no message" : line;
}

}  // namespace

std::unique_ptr<DesktopReminderScheduler> DesktopReminderScheduler::detect(
    std::shared_ptr<ProcessRunner> runner, std::string appName, std::string& whyNot) {
    if (runner->locate("systemd-run").empty() || runner->locate("systemctl").empty()) {
        whyNot = "this desktop has no systemd-run to keep them while the game is closed";
        return nullptr;
    }
    // Installed programs are not enough: this asks the user's manager for an answer, and the
    // caller waits for it.
    CommandResult manager = runner->run({"systemctl", "--user", "show-environment"});
    if (!manager.ok()) {
        whyNot = "no user service manager is running (systemctl --user: " + firstLine(manager.output) + ")";
        return nullptr;
    }
    std::vector<std::string> notifier;
    // notify-send is preferred, with gdbus as the fallback. The path found is kept and later tells
    // notifyCommand which form to build.
    if (std::string path = runner->locate("notify-send"); !path.empty())
        notifier = {path};
    else if (std::string gdbus = runner->locate("gdbus"); !gdbus.empty())
        notifier = {gdbus};
    else {
        whyNot = "neither notify-send nor gdbus is installed to show them";
        return nullptr;
    }
    return std::make_unique<DesktopReminderScheduler>(std::move(runner), std::move(appName),
                                                      std::move(notifier));
}

DesktopReminderScheduler::DesktopReminderScheduler(std::shared_ptr<ProcessRunner> runner, std::string appName,
                                                   std::vector<std::string> notifier)
    : m_runner(std::move(runner)), m_appName(std::move(appName)), m_notifier(std::move(notifier)) {
    // Started in the body, when all the members that work uses have been set up.
    m_worker = std::thread([this] { work(); });
}

DesktopReminderScheduler::~DesktopReminderScheduler() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void DesktopReminderScheduler::enqueue(std::vector<Command> commands) {
    {
        // One lock covers the whole batch, so no other caller's command can get between the stop
        // and the start that schedule sends together.
        std::lock_guard lock(m_mutex);
        for (Command& c : commands) m_queue.push_back(std::move(c));
    }
    m_wake.notify_all();
}

// The worker: runs the queue in order; at the end it drains what is left, then stops.
void DesktopReminderScheduler::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        // Tested after the wait and not m_stopping itself, so commands still queued at shutdown
        // are run first.
        if (m_queue.empty()) break;  // stopping, nothing left
        Command c = std::move(m_queue.front());
        m_queue.pop_front();
        // The command has left the queue but is not done; without this flag waitIdle could return
        // while it runs.
        m_busy = true;
        // Released for the run, so enqueue and takeFailures don't have to wait for a slow command.
        lock.unlock();
        CommandResult r = m_runner->run(c.argv);
        lock.lock();
        m_busy = false;
        // The message quotes the first two words of the command, so whatever is queued needs at
        // least two.
        if (!r.ok() && c.reportFailure)
            m_failures.push_back(c.argv[0] + " " + c.argv[1] + ": " + firstLine(r.output));
        if (m_queue.empty()) m_idle.notify_all();
    }
    m_idle.notify_all();
}

void DesktopReminderScheduler::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_queue.empty() && !m_busy; });
}

// Adds to what out already holds and empties the list, so a failure is handed over once.
void DesktopReminderScheduler::takeFailures(std::vector<std::string>& out) {
    std::lock_guard lock(m_mutex);
    for (std::string& f : m_failures) out.push_back(std::move(f));
    m_failures.clear();
}

// Leaving out '-' and '*' keeps cancelling exact: the pattern for channel "a" would also match the
// units of a channel "a-b", and a '*' would widen it further.
bool DesktopReminderScheduler::validChannelId(const std::string& channel) {
    if (channel.empty() || channel.size() > 64) return false;
    for (char c : channel)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Channel "daily" with id 3 gives rampway-reminder-daily-3; callers add ".timer".
std::string DesktopReminderScheduler::unitName(const std::string& channel, int id) {
    return kUnitPrefix + channel + "-" + std::to_string(id);
}

std::string DesktopReminderScheduler::gvariantString(const std::string& text) {
    std::string out = "\"";
    // Unsigned matters: as negative chars, the bytes of UTF-8 letters would pass the test for
    // control characters and be escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::vector<std::string> DesktopReminderScheduler::notifyCommand(const Reminder& r) const {
    const std::string& program = m_notifier.front();
    // The notifier is a path, so only its ending is compared.
    bool gdbus = program.size() >= 5 && program.compare(program.size() - 5, 5, "gdbus") == 0;
    // After "--" a title that begins with '-' is read as text and not as an option.
    if (!gdbus) return {program, "--app-name=" + m_appName, "--", r.title, r.text};
    // gdbus parses the method's arguments as GVariant text, so strings need their own quotes. They
    // follow the order in which Notify declares its parameters.
    return {program,
            "call",
            "--session",
            "--dest",
            "org.freedesktop.Notifications",
            "--object-path",
            "/org/freedesktop/Notifications",
            "--method",
            "org.freedesktop.Notifications.Notify",
            gvariantString(m_appName),
            "0",
            gvariantString(""),
            gvariantString(r.title),
            gvariantString(r.text),
            "[]",
            "{}",
            "10000"};
}

// The stop is queued behind earlier commands, so a reminder scheduled just before is created first
// and then cancelled. A failure here is reported, as that is the default for a Command.
bool DesktopReminderScheduler::cancelChannel(const std::string& channel) {
    if (!validChannelId(channel)) {
        Log::error("reminder channel \"{}\" is not a valid id (letters, digits and _)", channel);
        return false;
    }
    // systemctl matches the pattern against the loaded timers itself; no shell is involved.
    enqueue({{{"systemctl", "--user", "stop", kUnitPrefix + channel + "-*.timer"}}});
    return true;
}

bool DesktopReminderScheduler::schedule(const Reminder& reminder) {
    if (!validChannelId(reminder.channel)) {
        Log::error("reminder channel \"{}\" is not a valid id (letters, digits and _)", reminder.channel);
        return false;
    }
    const std::string unit = unitName(reminder.channel, reminder.id);
    // A pending reminder under the same id goes first (a unit that is not loaded is not an error).
    std::vector<Command> commands;
    // Has to run before the start below, since systemd-run refuses a unit name that is still
    // loaded. It fails whenever nothing is pending, so that goes unreported.
    commands.push_back({{"systemctl", "--user", "stop", unit + ".timer"}, false});
    LocalDateTime at = ClockService::toLocal(reminder.fireEpoch);
    std::string when = at.toText();
    // Index 10 is the 'T' after the ten-character date: 2026-12-17T09:30:00 becomes 2026-12-17
    // 09:30:00, in local time.
    when[10] = ' ';
    // --collect unloads the unit even after a failure, which frees its name. AccuracySec narrows
    // the minute by which systemd may delay a timer by default.
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + unit,
                                     "--description=" + m_appName + " reminder",
                                     "--on-calendar=" + when,
                                     "--timer-property=AccuracySec=1s",
                                     "--"};
    // All that follows the "--" is the command the timer runs, with title and text still separate
    // arguments.
    for (std::string& a : notifyCommand(reminder)) argv.push_back(std::move(a));
    commands.push_back({std::move(argv), true});
    enqueue(std::move(commands));
    return true;
}

}  // namespace rw
