#pragma once
// Reminder notifications that bring the player back. Each time its scene loads it deletes the
// channel "channel_id" (which cancels the reminders still pending from the previous load), registers
// it again and schedules every configured reminder, `Delay` hours from now, under the ids 1, 2, 3 …
// in list order. With the stored "RemindersOff" at 1 it only cancels them.

#include <string>
#include <vector>

#include "platform/core/Component.h"

/// One reminder of the list (scene data: {"Message": "...", "Delay": 24}).
struct Notification {
    std::string Message;  ///< the body text
    int Delay = 24;       ///< hours from now until it fires
};

namespace rw {
class Text;

template <>
struct FieldTraits<Notification> {
    static const char* typeName() { return "Notification"; }
    static std::string read(const DataValue& v, Notification& out, FieldContext&);
    static DataValue write(const Notification& v);
};
}  // namespace rw

class NotificationManager : public rw::Component {
public:
    static const std::string kChannelId;  ///< "channel_id"

    std::string _gameName = "Rampway";         ///< the title of every reminder
    std::vector<Notification> _notifications;  ///< the reminders, in order
    rw::Text* mtext_toggleLabel = nullptr;     ///< label of the menu's reminders switch (optional)

    void onCreate() override;

    /// The whole set-up: delete the channel, register it, schedule the list.
    void Notifcations();
    /// Schedules one reminder on `channel` under `notificationID`, firing `time` hours from now.
    void SendNotification(const std::string& channel, int notificationID, const std::string& title,
                          const std::string& text, int time);
    /// The menu's reminders switch: stores the choice and cancels or schedules the reminders.
    void ToggleReminders();

private:
    void showToggleLabel();
};
