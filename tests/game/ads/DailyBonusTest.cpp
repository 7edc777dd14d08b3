// The daily bonus: the day check over dates, the panel's slot and text, the claim 0.65 s after the
// press in game time (once a day), launches on consecutive days on one data directory, and the
// panel opening by itself in the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/ads/DailyBonusLauncher.h"
#include "game/ads/DailyBonusScript.h"
#include "game/ads/DailyBonusUIHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/services/ClockService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace {

// Frame step handed to every frame and runFor call here. At 0.05 s the 0.65 s claim delay falls on
// the 13th frame, so the tests check at 0.60 and 0.70 and not on that edge, where rounding could
// decide the result.
constexpr double kDt = 0.05;

// The parse result is dereferenced without a check, so pass a well-formed yyyy-mm-dd text. Stored
// dates, which may be unreadable, go to DayCheck as plain text and not through here.
rw::CalendarDate date(const char* text) {
    return *rw::CalendarDate::fromText(text);
}

// A menu built in code: the day check, and the bonus panel (inactive) with five slot images, the
// congratulation text and the claim button. The store is opened on `dataDir` when one is given and
// the clock set to `today`.
struct BonusMenu {
    // The raw pointers below refer to objects made through this engine, so use them only while the
    // menu lives. Destroying the menu ends the launch; a new one on the same directory acts as the
    // next launch.
    std::unique_ptr<rw::Engine> engine;
    rw::GameObject* panel = nullptr;
    DailyBonusUIHandler* handler = nullptr;
    std::vector<rw::Image*> slots;
    rw::Text* message = nullptr;
    rw::Button* claim = nullptr;

    // The order matters: the store is opened and the clock set before the day check component
    // exists, because by the time the constructor returns the check has already read both and
    // written its result. Failures are reported with EXPECT, since gtest's fatal ASSERT macros
    // cannot be used in a constructor.
    explicit BonusMenu(const std::string& today, const std::string& dataDir = {}) {
        engine = std::make_unique<rw::Engine>();
        if (!dataDir.empty()) {
            EXPECT_TRUE(store().open(dataDir));
        }
        std::string error;
        EXPECT_TRUE(engine->system<rw::ClockService>().setFromText(today + "T10:00:00", error)) << error;
        // The menu state is static and outlives a menu. A claim press sets it to None, so without
        // this reset a test could start from what the previous one left behind.
        StaticVariables::enum_MenuState = e_MenuState::Menu;
        engine->createObject("DailyBonus")->addComponent<DailyBonusScript>();
        panel = engine->createObject("DailyBonusPanel");
        // The panel is switched off before the handler is added, so the handler's fields can be
        // wired below before open() activates it for the first time.
        panel->setActive(false);
        handler = panel->addComponent<DailyBonusUIHandler>();
        // The order of creation fixes the numbering: index 0 in the vector is day 1's slot, and
        // litSlot() returns that index.
        for (int i = 0; i < 5; ++i)
            slots.push_back(
                engine->createObject("Slot" + std::to_string(i + 1), panel)->addComponent<rw::Image>());
        message = engine->createObject("Message", panel)->addComponent<rw::Text>();
        claim = engine->createObject("Claim", panel)->addComponent<rw::Button>();
        handler->_TodayButton = slots;
        handler->_ClaimBonusTimer = message;
        handler->mg_claimButton = claim;
        engine->frame(kDt);
    }
    rw::SettingsStore& store() { return Progress::store(*engine); }
    int coins() { return Progress::coins(*engine); }
    // The extra frame lets the handler bring the slots, text and claim button up to date before a
    // test reads them.
    void open() {
        panel->setActive(true);
        engine->frame(kDt);
    }
    // Returns the index of the enabled slot image, or -1 when none is enabled. A second enabled
    // slot fails the test at once, and the last one found is returned.
    int litSlot() const {
        int lit = -1;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i]->enabled()) {
                EXPECT_EQ(lit, -1) << "only one slot is lit";
                lit = static_cast<int>(i);
            }
        return lit;
    }
    /// Opens the panel, presses claim and waits for the claim step; returns the coins it paid.
    int claimToday() {
        open();
        // The payment is measured as a difference because coins carry over between launches on one
        // directory: on a second day the balance goes from 500 to 1500 and the result is 1000. If
        // today's bonus was already claimed, the result is 0.
        int before = coins();
        handler->OnClaimClick();
        engine->runFor(1.0, kDt);
        return coins() - before;
    }
};

}  // namespace

// Calls DayCheck directly, without an engine or a store, so each row depends on nothing but its
// own stored values and date.
TEST(DailyBonus, DayCheckOverDates) {
    using S = DailyBonusScript::Stored;
    struct Case {
        const char* name;
        // In order: a flag that is false only in the first-run row, the stored date text, the
        // streak day and the claimed mark.
        S stored;
        const char* today;
        bool available;
        int day;
        int claimed;
    };
    // The day grows by one only when the stored date is yesterday and was claimed: day 1 claimed
    // on the 17th gives day 2 on the 18th, but a jump to the 19th gives day 1. On the same or an
    // earlier date the stored day and claimed mark are kept, so setting the clock back after a
    // claim offers no bonus. A date that cannot be read starts again at day 1, even if marked
    // claimed.
    const std::vector<Case> cases = {
        {"first run", {false, "", 0, 0}, "2026-12-17", true, 1, 0},
        {"next day after a claim", {true, "2026-12-17", 1, 1}, "2026-12-18", true, 2, 0},
        {"day 5 goes on to 6", {true, "2026-12-21", 5, 1}, "2026-12-22", true, 6, 0},
        {"over the new year", {true, "2026-12-31", 3, 1}, "2027-01-01", true, 4, 0},
        {"a skipped day", {true, "2026-12-17", 3, 1}, "2026-12-19", true, 1, 0},
        {"a day without claim", {true, "2026-12-17", 3, 0}, "2026-12-18", true, 1, 0},
        {"same day after a claim", {true, "2026-12-17", 3, 1}, "2026-12-17", false, 3, 1},
        {"same day, not yet claimed", {true, "2026-12-17", 3, 0}, "2026-12-17", true, 3, 0},
        {"clock set back after a claim", {true, "2026-12-17", 4, 1}, "2026-12-10", false, 4, 1},
        {"clock set back, unclaimed", {true, "2026-12-17", 4, 0}, "2026-12-16", true, 4, 0},
        {"the day after a 23-hour day", {true, "2026-03-29", 2, 1}, "2026-03-30", true, 3, 0},
        {"the day after a 25-hour day", {true, "2026-10-25", 2, 1}, "2026-10-26", true, 3, 0},
        {"unreadable stored date", {true, "12/17/2026 12:00:00 AM", 4, 1}, "2026-12-18", true, 1, 0},
        {"empty stored date", {true, "", 4, 1}, "2026-12-18", true, 1, 0},
        {"a stored day below 1 on the same day", {true, "2026-12-17", 0, 0}, "2026-12-17", true, 1, 0},
    };
    for (const Case& c : cases) {
        auto out = DailyBonusScript::DayCheck(c.stored, date(c.today));
        EXPECT_EQ(out.available, c.available) << c.name;
        EXPECT_EQ(out.day, c.day) << c.name;
        EXPECT_EQ(out.claimed, c.claimed) << c.name;
        EXPECT_EQ(out.date, c.today) << c.name << ": today's date is stored in every case";
    }
}

TEST(DailyBonus, PanelLightsTodaysSlotAndNamesItsCoins) {
    struct Case {
        int day, slot, coins;
    };
    const Case cases[] = {{1, 0, 500},  {2, 1, 1000}, {3, 2, 2000}, {4, 3, 3000},
                          {5, 4, 5000}, {6, 4, 5000}, {40, 4, 5000}};
    for (const Case& c : cases) {
        BonusMenu m("2026-12-17");
        // The constructor's day check has already stored day 1; overwriting it works because the
        // panel reads the day when it opens. Days past 5 stay on the last slot: day 40 lights
        // index 4 and names 5000 coins.
        m.store().SetInt(Progress::kCheckDailyBonusDays, c.day);
        m.open();
        EXPECT_EQ(m.litSlot(), c.slot) << "day " << c.day;
        EXPECT_EQ(m.message->getText(),
                  "Congratulations! You got " + std::to_string(c.coins) + " Coins for FREE Today..!!")
            << "day " << c.day;
    }
}

TEST(DailyBonus, FirstRunIsDayOneWithTheFirstSlotLit) {
    BonusMenu m("2026-12-17");
    EXPECT_TRUE(DailyBonusScript::isDailyBonusAvaliable);
    EXPECT_EQ(m.store().GetString(Progress::kCheckDailyBonus), "2026-12-17");
    EXPECT_EQ(m.store().GetInt(Progress::kCheckDailyBonusDays), 1);
    // The mark must exist even before a claim, so a first run writes it along with the date and
    // day.
    EXPECT_TRUE(m.store().HasKey(Progress::kIsDailyBonusClaimed));
    m.open();
    EXPECT_EQ(m.litSlot(), 0);
    EXPECT_EQ(m.message->getText(), "Congratulations! You got 500 Coins for FREE Today..!!");
}

TEST(DailyBonus, ClaimPaysOnceAndOnlyAfterSixtyFiveHundredthsOfGameTime) {
    BonusMenu m("2026-12-17");
    m.open();
    m.handler->OnClaimClick();
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::None) << "routed buttons wait for the claim";
    EXPECT_FALSE(m.claim->interactable);
    m.engine->time().setTimeScale(0.0f);
    // Two seconds of frames at time scale 0 add nothing to game time, so the whole 0.65 s is still
    // to run afterwards.
    m.engine->runFor(2.0, kDt);
    EXPECT_EQ(m.coins(), 0) << "game time stopped: the claim step waits";
    m.engine->time().setTimeScale(1.0f);
    m.engine->runFor(0.60, kDt);
    EXPECT_EQ(m.coins(), 0) << "0.6 s of game time after the press";
    m.engine->runFor(0.10, kDt);
    EXPECT_EQ(m.coins(), 500);
    EXPECT_EQ(m.store().GetInt(Progress::kIsDailyBonusClaimed), 1);
    EXPECT_FALSE(DailyBonusScript::isDailyBonusAvaliable);
    EXPECT_FALSE(m.panel->activeSelf()) << "the claim closes the panel";
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Menu) << "the menu's buttons work again";

    // A second claim the same day (the panel reopened, a late claim step) pays nothing.
    m.open();
    EXPECT_FALSE(m.claim->interactable) << "claimed today: the claim button is off";
    // These calls go straight to the handler and bypass the disabled button, so the handler itself
    // has to refuse a second payment.
    m.handler->OnClaimClick();
    m.handler->OnClaimClick();
    m.engine->runFor(1.0, kDt);
    // Runs the claim step directly, as a delayed one would, to show that it too respects the
    // claimed mark.
    m.handler->CheckDailyBonus();
    EXPECT_EQ(m.coins(), 500);
}

// Unlike a press after the claim, the second press here comes while the bonus is still unclaimed,
// so two pending claim steps must still add up to one payment.
TEST(DailyBonus, TwoPressesBeforeTheClaimStepPayOnce) {
    BonusMenu m("2026-12-17");
    m.open();
    m.handler->OnClaimClick();
    m.handler->OnClaimClick();
    m.engine->runFor(1.0, kDt);
    EXPECT_EQ(m.coins(), 500);
}

TEST(DailyBonus, CloseWithoutClaimKeepsTheBonusForLaterToday) {
    rw::test::TempDir data;
    {
        // The inner scope destroys the first menu before the second opens the same directory.
        BonusMenu m("2026-12-17", data.path());
        m.open();
        m.handler->OnCloseClick();
        EXPECT_FALSE(m.panel->activeSelf());
        EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Menu);
        EXPECT_EQ(m.coins(), 0);
    }
    BonusMenu later("2026-12-17", data.path());
    EXPECT_TRUE(DailyBonusScript::isDailyBonusAvaliable);
    // Same date and unclaimed, so day 1 is kept and pays 500; the streak has not moved on to 1000.
    EXPECT_EQ(later.claimToday(), 500);
}

TEST(DailyBonus, LaunchesOnConsecutiveDaysGrowTheStreak) {
    struct Launch {
        const char* today;
        bool claims;
        int paid;  // coins paid by the claim (when it claims)
    };
    // The run on the 25th stores day 2 as unclaimed, so the 26th falls back to day 1 and pays 500
    // where a kept streak would have paid 2000.
    const std::vector<Launch> launches = {
        {"2026-12-17", true, 500},  {"2026-12-18", true, 1000}, {"2026-12-19", true, 2000},
        {"2026-12-20", true, 3000}, {"2026-12-21", true, 5000}, {"2026-12-22", true, 5000},
        {"2026-12-22", true, 0},    // again the same day: nothing more
        {"2026-12-24", true, 500},  // a day skipped
        {"2026-12-25", false, 0},   // run without claiming
        {"2026-12-26", true, 500},  // so the streak starts again
    };
    rw::test::TempDir data;
    int total = 0;
    for (const Launch& l : launches) {
        BonusMenu m(l.today, data.path());
        // Skipping comes after the menu is built, because the launch alone already stores the date
        // and day.
        if (!l.claims) continue;
        int paid = m.claimToday();
        total += paid;
        EXPECT_EQ(paid, l.paid) << l.today;
    }
    BonusMenu last("2026-12-26", data.path());
    EXPECT_EQ(last.coins(), total);
    EXPECT_EQ(total, 500 + 1000 + 2000 + 3000 + 5000 + 5000 + 500 + 500);
}

TEST(DailyBonus, AStreakSurvivesTheNightOfAClockChange) {
    // Europe/Berlin springs forward on 2026-03-29: from its midnight to the next is 23 hours, which
    // elapsed time divided by 24 h would count as no day at all.
    rw::test::ScopedTimeZone zone("Europe/Berlin");
    rw::test::TempDir data;
    std::vector<int> paid;
    for (const char* today : {"2026-03-28", "2026-03-29", "2026-03-30"}) {
        BonusMenu m(today, data.path());
        paid.push_back(m.claimToday());
    }
    EXPECT_EQ(paid, (std::vector<int>{500, 1000, 2000}));
}

TEST(DailyBonus, PanelOpensByItselfOnlyWhenABonusWaitsAndNoPopupIsUp) {
    struct Case {
        const char* name;
        bool claimedToday;
        bool welcomeUp;
        // The two moments lie on either side of the launcher's 3 s delay set below.
        bool openAt2s, openAt4s;
    };
    const Case cases[] = {
        {"a bonus waits", false, false, false, true},
        {"claimed today", true, false, false, false},
        {"a launch pop-up is up", false, true, false, false},
    };
    for (const Case& c : cases) {
        rw::test::TempDir data;
        if (c.claimedToday) {
            // A separate, earlier launch makes the claim, so the menu under test learns of it from
            // the data directory.
            BonusMenu first("2026-12-17", data.path());
            first.claimToday();
        }
        BonusMenu m("2026-12-17", data.path());
        rw::GameObject* adObject = m.engine->createObject("AdManager");
        // Kept inactive until the pop-up is assigned and in its starting state, so the manager
        // never runs without it.
        adObject->setActive(false);
        auto* ads = adObject->addComponent<AdManager>();
        ads->Welcomepopup = m.engine->createObject("Welcomepopup", adObject);
        ads->Welcomepopup->setActive(c.welcomeUp);
        adObject->setActive(true);
        rw::GameObject* badge = m.engine->createObject("Badge");
        auto* launcher = m.engine->createObject("Launcher")->addComponent<DailyBonusLauncher>();
        launcher->mg_panel = m.panel;
        launcher->mg_badge = badge;
        launcher->mf_openAfter = 3.0f;
        m.engine->runFor(2.0, kDt);
        EXPECT_EQ(m.panel->activeSelf(), c.openAt2s) << c.name;
        EXPECT_EQ(badge->activeSelf(), !c.claimedToday) << c.name << ": the badge shows while a bonus waits";
        m.engine->runFor(2.0, kDt);
        EXPECT_EQ(m.panel->activeSelf(), c.openAt4s) << c.name;
        if (c.welcomeUp) {
            ads->Welcomepopup->setActive(false);
            // Four frames are enough: the delay has already passed, and closing the pop-up does
            // not start another 3 s wait.
            m.engine->runFor(0.2, kDt);
            EXPECT_TRUE(m.panel->activeSelf()) << c.name << ": it opens once the pop-up is closed";
        }
        launcher->OpenDailyBonus();  // the menu's button opens it in every case
        EXPECT_TRUE(m.panel->activeSelf()) << c.name;
    }
}
