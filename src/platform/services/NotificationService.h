#pragma once
// Local reminder notifications. The game registers channels and schedules reminders on them, each
// under a numeric id that replaces a pending reminder with the same id; deleting a channel removes
// its pending reminders. The service always keeps the list of what is pending (tests, --dump-state)
// and hands each change to the operating system's scheduler when one is attached, so that reminders
// fire while the game is closed.
//
// Delivery:
//   Recorded  the list only (headless runs and tests); nothing leaves the process
//   Desktop   a ReminderScheduler of the desktop is attached
//   Off       the desktop has no scheduler: the list only, and one log line says reminders are off

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {

struct NotificationChannel {
    std::string id, name, description;
    /// none 0, low 2, default 3, high 4.
    int importance = 3;
};

struct Reminder {
    std::string channel;
    int id = 0;
    std::string title, text;
    /// When it fires, seconds since the epoch (UTC).
    int64_t fireEpoch = 0;
};

/// The operating system's side: what it takes to keep reminders while the game is closed.
class ReminderScheduler {
public:
    virtual ~ReminderScheduler() = default;
    /// A short name for logs and the state dump ("systemd user timer").
    virtual std::string name() const = 0;
    /// Cancels every pending reminder of the channel.
    virtual bool cancelChannel(const std::string& channel) = 0;
    /// Schedules the reminder, replacing a pending one of the same channel and id.
    virtual bool schedule(const Reminder& reminder) = 0;
    /// Hands over (and forgets) what failed since the last call, for the main thread to log.
    virtual void takeFailures(std::vector<std::string>& /*out*/) {}
    /// Waits until everything handed over so far has reached the system.
    virtual void waitIdle() {}
};

class NotificationService : public EngineSystem {
public:
    enum class Delivery { Recorded, Desktop, Off };

    using EngineSystem::EngineSystem;

    /// Hands every change from now on to `scheduler` (Desktop).
    void attachScheduler(std::unique_ptr<ReminderScheduler> scheduler);
    /// The desktop has no scheduler: keep the list only, and say once why reminders are off.
    void deliveryUnavailable(std::string reason);
    Delivery delivery() const { return m_delivery; }
    /// "recorded", "off" or the scheduler's name.
    std::string deliveryName() const;

    /// Removes the channel and every pending reminder on it (nothing happens when it is unknown).
    void deleteChannel(const std::string& channelId);
    /// Registers (or updates) a channel.
    void registerChannel(const NotificationChannel& channel);
    /// Schedules a reminder on a registered channel, replacing the pending one with the same id.
    /// False, with an error line, on an unknown channel or when the scheduler refused it.
    bool schedule(const Reminder& reminder);

    /// Pending reminders, in the order they were first scheduled.
    const std::vector<Reminder>& pending() const { return m_pending; }
    const std::vector<NotificationChannel>& channels() const { return m_channels; }
    const NotificationChannel* findChannel(const std::string& id) const;

    /// Logs what the scheduler reported as failed.
    void onEndOfFrame() override;
    /// Waits until the last reminders have reached the desktop (the game is ending).
    void finish();
    ~NotificationService() override;

private:
    void sayOffOnce();

    Delivery m_delivery = Delivery::Recorded;
    std::unique_ptr<ReminderScheduler> m_scheduler;
    std::string m_offReason;
    bool m_saidOff = false;
    std::vector<NotificationChannel> m_channels;
    std::vector<Reminder> m_pending;
    std::vector<std::string> m_failures;  // reused each frame
};

}  // namespace rw
