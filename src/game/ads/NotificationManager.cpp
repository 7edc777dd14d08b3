/*
 * Turns scene data into a list of reminders and keeps the pending ones in step with that list and
 * with the stored reminders switch. Creation and the switch both go through the same full set-up,
 * so the schedule is rebuilt from nothing rather than patched. The switch is kept only in the
 * settings store: the set-up and the label each read it back, so it has to be written before
 * either runs.
 */
#include "game/ads/NotificationManager.h"

#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/services/ClockService.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

const std::string NotificationManager::kChannelId = "channel_id";

namespace rw {

// Fills a local copy and assigns it to `out` only after every member has passed, so a rejected
// object leaves `out` as it was. A member left out keeps its default, such as 24 for Delay.
std::string FieldTraits<Notification>::read(const DataValue& v, Notification& out, FieldContext&) {
    if (!v.isObject()) return expectedError("an object {\"Message\": text, \"Delay\": hours}", v);
    Notification n;
    for (const auto& [key, value] : v.members()) {
        if (key == "Message") {
            if (!value.isString()) return "Message: " + expectedError("a text", value);
            n.Message = value.asString();
        } else if (key == "Delay") {
            // Checked before the cast to int below. 24 * 366 is 8784 hours, so 8784 passes, 8785
            // is refused and 0 is allowed.
            if (!value.isInt() || value.asInt() < 0 || value.asInt() > 24 * 366)
                return "Delay: " + expectedError("whole hours from 0 to 8784", value);
            n.Delay = static_cast<int>(value.asInt());
        } else {
            // An unknown key is an error, so a misspelt "Delay" is reported instead of quietly
            // leaving the default in place.
            return "unknown member \"" + key + "\" (Message, Delay)";
        }
    }
    out = n;
    return {};
}

DataValue FieldTraits<Notification>::write(const Notification& n) {
    DataValue o = DataValue::object();
    o.set("Message", n.Message);
    o.set("Delay", n.Delay);
    return o;
}

}  // namespace rw

void NotificationManager::onCreate() {
    Notifcations();
    showToggleLabel();
}

void NotificationManager::Notifcations() {
    rw::NotificationService& service = engine().system<rw::NotificationService>();
    // Comes before the switch is read, so turning reminders off still cancels those already
    // pending.
    service.deleteChannel(kChannelId);
    if (Progress::store(engine()).GetInt(Progress::kRemindersOff) == 1) return;  // the player said no
    service.registerChannel({kChannelId, "Default Channel", "Generic notifications", 4});
    for (size_t i = 0; i < _notifications.size(); ++i)
        SendNotification(kChannelId, static_cast<int>(i) + 1, _gameName, _notifications[i].Message,
                         _notifications[i].Delay);
}

void NotificationManager::SendNotification(const std::string& channel, int notificationID,
                                           const std::string& title, const std::string& text, int time) {
    rw::Reminder r;
    r.channel = channel;
    r.id = notificationID;
    r.title = title;
    r.text = text;
    // Hours become seconds, so 24 adds 86400. The widening to 64 bits comes before the
    // multiplication, which keeps a large `time` from overflowing an int.
    r.fireEpoch = engine().system<rw::ClockService>().nowEpoch() + static_cast<int64_t>(time) * 3600;
    engine().system<rw::NotificationService>().schedule(r);
}

void NotificationManager::ToggleReminders() {
    rw::SettingsStore& store = Progress::store(engine());
    // Any stored value other than 1 counts as on and flips to 1.
    store.SetInt(Progress::kRemindersOff, store.GetInt(Progress::kRemindersOff) == 1 ? 0 : 1);
    Notifcations();
    showToggleLabel();
}

void NotificationManager::showToggleLabel() {
    if (!mtext_toggleLabel) return;
    bool off = Progress::store(engine()).GetInt(Progress::kRemindersOff) == 1;
    mtext_toggleLabel->setText(off ? "Reminders: off" : "Reminders: on");
}

RW_COMPONENT(NotificationManager) {
    r.field("_gameName", &NotificationManager::_gameName)
        .field("_notifications", &NotificationManager::_notifications)
        .field("mtext_toggleLabel", &NotificationManager::mtext_toggleLabel)
        .op("Notifcations", &NotificationManager::Notifcations)
        .op("ToggleReminders", &NotificationManager::ToggleReminders);
}
