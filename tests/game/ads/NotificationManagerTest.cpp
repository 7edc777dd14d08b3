// Reminder notifications of the menu: each load replaces the pending set, ids 1, 2, 3 in list order,
// each Delay hours after the load; the player's switch cancels them; bad reminder data is an error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/NotificationManager.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ClockService.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace {

// Runs NotificationManager in a bare engine with a known start time and reads the result from the
// notification service's pending list. The fixture fills the component while its object is
// inactive and then activates it, which is the moment that schedules. The first test loads the
// menu twice in one engine; the second uses two engines over one settings directory to stand for
// two launches. The last one skips the fixture and feeds reminders through the scene loader, where
// bad data makes the load fail.
std::vector<Notification> threeReminders() {
    return {{"Your daily bonus is waiting", 24}, {"Three days without a stunt", 72}, {"A whole week!", 168}};
}

// Each fixture owns its engine, and with it a separate clock and pending list, so building a
// second fixture behaves like a fresh launch.
struct ReminderFixture {
    std::unique_ptr<rw::Engine> engine = std::make_unique<rw::Engine>();
    ReminderFixture() {
        std::string error;
        // The fixed start lets the tests compare exact times. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(clock().setFromText("2026-12-17T09:00:00", error));
    }
    rw::ClockService& clock() { return engine->system<rw::ClockService>(); }
    rw::NotificationService& service() { return engine->system<rw::NotificationService>(); }
    NotificationManager* loadMenu(std::vector<Notification> list = threeReminders()) {
        rw::GameObject* o = engine->createObject("Notifications");
        // The object must be inactive while its fields are filled: activation schedules whatever
        // list the component holds at that moment.
        o->setActive(false);
        auto* m = o->addComponent<NotificationManager>();
        m->_gameName = "Rampway";
        m->_notifications = std::move(list);
        o->setActive(true);  // created: schedules
        return m;
    }
};

}  // namespace

TEST(NotificationManager, TwoLoadsAnHourApartLeaveOnlyTheSecondLoadsReminders) {
    ReminderFixture f;
    // The first load comes from an older menu with a fourth reminder: it must not outlive the reload.
    std::vector<Notification> older = threeReminders();
    // This one takes id 4, which the later list of three does not reuse, so overwriting ids 1 to 3
    // alone would leave it pending.
    older.push_back({"Old news", 500});
    f.loadMenu(older);
    ASSERT_EQ(f.service().pending().size(), 4u);
    f.engine->runFor(3600.0, 0.5);
    // Read before the second load with no frame in between, so the manager schedules from this
    // same second and the fire times can be compared exactly.
    const int64_t secondLoad = f.clock().nowEpoch();
    EXPECT_EQ(f.clock().nowLocal().toText(), "2026-12-17T10:00:00");
    f.loadMenu();
    const auto& pending = f.service().pending();
    // Fatal on a mismatch, because the loop indexes list by the position in pending.
    ASSERT_EQ(pending.size(), 3u);
    const std::vector<Notification> list = threeReminders();
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(pending[i].channel, "channel_id");
        EXPECT_EQ(pending[i].title, "Rampway");
        EXPECT_EQ(pending[i].text, list[i].Message);
        // Delay is in hours and the epoch in seconds: 24 becomes 86400 s after the second load, 72
        // becomes 259200 and 168 becomes 604800.
        EXPECT_EQ(pending[i].fireEpoch, secondLoad + list[i].Delay * 3600) << "reminder " << i + 1;
    }
    const rw::NotificationChannel* channel = f.service().findChannel("channel_id");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->name, "Default Channel");
    EXPECT_EQ(channel->description, "Generic notifications");
    EXPECT_EQ(channel->importance, 4);
}

TEST(NotificationManager, ThePlayersSwitchCancelsAndRestoresThem) {
    // Declared outside the inner block so the directory outlives the first engine and the second
    // one can open the same settings.
    rw::test::TempDir data;
    {
        ReminderFixture f;
        // The store is opened before the menu loads, since the load already depends on the saved
        // choice.
        ASSERT_TRUE(Progress::store(*f.engine).open(data.path()));
        NotificationManager* m = f.loadMenu();
        m->ToggleReminders();
        EXPECT_TRUE(f.service().pending().empty()) << "switched off: the pending ones are cancelled";
        EXPECT_EQ(Progress::store(*f.engine).GetInt(Progress::kRemindersOff), 1);
    }
    ReminderFixture f;
    ASSERT_TRUE(Progress::store(*f.engine).open(data.path()));
    NotificationManager* m = f.loadMenu();
    EXPECT_TRUE(f.service().pending().empty()) << "the choice is kept for the next launch";
    // Switching back on schedules the three reminders straight away, without another menu load.
    m->ToggleReminders();
    EXPECT_EQ(f.service().pending().size(), 3u);
}

TEST(NotificationManager, ReminderDataIsCheckedWhereItIsRead) {
    struct Case {
        const char* json;
        // Doubles as the expected outcome and as the text the message must contain, so an error
        // has to name the member or the problem at fault.
        const char* error;  // nullptr: reads
    };
    const Case cases[] = {
        {R"({"Message": "Come back", "Delay": 24})", nullptr},
        {R"({"Message": "Come back", "Delay": -1})", "Delay"},
        {R"({"Message": "Come back", "Delay": "soon"})", "Delay"},
        {R"({"Message": 3, "Delay": 24})", "Message"},
        {R"({"Mesage": "typo", "Delay": 24})", "unknown member"},
        {R"("Come back")", "an object"},
    };
    for (const Case& c : cases) {
        rw::test::TempDir assets;
        assets.write("scenes/build.json", R"({"scenes": ["MenuScene"]})");
        // The case's JSON is spliced in as the single entry of _notifications, so it is read the
        // same way as real scene data.
        assets.write("scenes/MenuScene.json",
                     std::string(R"({"objects": [{"name": "Notifications", "components": [)"
                                 R"({"type": "NotificationManager", "_notifications": [)") +
                         c.json + "]}]}]}");
        rw::EngineConfig config;
        config.assetsDir = assets.path();
        rw::Engine engine(config);
        ASSERT_TRUE(engine.scenes().loadBuildList());
        std::string error;
        bool loaded = engine.scenes().loadSceneNow("MenuScene", &error);
        EXPECT_EQ(loaded, c.error == nullptr) << c.json << ": " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
