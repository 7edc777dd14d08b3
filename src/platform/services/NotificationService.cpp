/*
 * Keeps the registered channels and pending reminders in vectors, and passes reminders and channel
 * deletions on to a ReminderScheduler while one is attached. Failures come back later through
 * takeFailures and are logged in onEndOfFrame; finish, which the destructor calls, does a last
 * round of this. A pending reminder leaves the list only when its channel is deleted.
 */
#include "platform/services/NotificationService.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rw {

void NotificationService::attachScheduler(std::unique_ptr<ReminderScheduler> scheduler) {
    m_scheduler = std::move(scheduler);
    // A null scheduler is accepted and means Recorded, so Desktop always comes with a non-null
    // m_scheduler; deliveryName relies on this when it calls name().
    m_delivery = m_scheduler ? Delivery::Desktop : Delivery::Recorded;
    if (m_scheduler) Log::info("reminders are handed to the {}", m_scheduler->name());
}

void NotificationService::deliveryUnavailable(std::string reason) {
    m_scheduler.reset();
    m_delivery = Delivery::Off;
    m_offReason = std::move(reason);
}

std::string NotificationService::deliveryName() const {
    switch (m_delivery) {
        case Delivery::Recorded:
            return "recorded";
        case Delivery::Off:
            return "off";
        case Delivery::Desktop:
            break;
    }
    return m_scheduler->name();
}

NotificationService::~NotificationService() {
    finish();
}

void NotificationService::finish() {
    if (!m_scheduler) return;
    m_scheduler->waitIdle();  // the last reminders reach the desktop before the game ends
    // waitIdle comes first so that failures of the last reminders can still be picked up and
    // logged here.
    onEndOfFrame();
}

void NotificationService::onEndOfFrame() {
    if (!m_scheduler) return;
    m_scheduler->takeFailures(m_failures);
    for (const std::string& f : m_failures) Log::error("a reminder did not reach the desktop: {}", f);
    m_failures.clear();
}

void NotificationService::sayOffOnce() {
    // The flag stays set, so the line appears once, at the first channel or reminder call made
    // while delivery is Off.
    if (m_delivery != Delivery::Off || m_saidOff) return;
    m_saidOff = true;
    Log::info("reminders are off: {}", m_offReason);
}

const NotificationChannel* NotificationService::findChannel(const std::string& id) const {
    auto it = std::find_if(m_channels.begin(), m_channels.end(), [&](const auto& c) { return c.id == id; });
    return it == m_channels.end() ? nullptr : &*it;
}

void NotificationService::deleteChannel(const std::string& channelId) {
    sayOffOnce();
    std::erase_if(m_channels, [&](const NotificationChannel& c) { return c.id == channelId; });
    std::erase_if(m_pending, [&](const Reminder& r) { return r.channel == channelId; });
    if (m_scheduler && !m_scheduler->cancelChannel(channelId))
        Log::error("could not cancel the pending reminders of channel \"{}\" ({})", channelId,
                   m_scheduler->name());
}

void NotificationService::registerChannel(const NotificationChannel& channel) {
    sayOffOnce();
    auto it =
        std::find_if(m_channels.begin(), m_channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != m_channels.end())
        *it = channel;
    else
        m_channels.push_back(channel);
}

bool NotificationService::schedule(const Reminder& reminder) {
    sayOffOnce();
    if (!findChannel(reminder.channel)) {
        Log::error("reminder {} was not scheduled: channel \"{}\" is not registered", reminder.id,
                   reminder.channel);
        return false;
    }
    // The scheduler is asked before the list changes: a refused reminder leaves m_pending as it
    // was, including an older one with the same id.
    if (m_scheduler && !m_scheduler->schedule(reminder)) {
        Log::error("reminder {} of channel \"{}\" was not scheduled ({})", reminder.id, reminder.channel,
                   m_scheduler->name());
        return false;
    }
    // Channel and id together make the key: id 1 on two channels gives two entries. A match is
    // overwritten in place and keeps its position.
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Reminder& r) {
        return r.channel == reminder.channel && r.id == reminder.id;
    });
    if (it != m_pending.end())
        *it = reminder;
    else
        m_pending.push_back(reminder);
    return true;
}

}  // namespace rw
