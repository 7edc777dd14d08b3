// The rating pop-up: the close button held back for 5 s of game time, the rate button following the
// store link, and when the menu shows the pop-up over a run of completed levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/ads/RatePopupPrompt.h"
#include "game/ads/rate.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/services/LinkService.h"
#include "platform/store/SettingsStore.h"

namespace {

// Plays out the rating pop-up in a scene built by code, with game time advanced in fixed steps.
// RatePopupPrompt decides when a menu visit opens the pop-up, from the completed levels, the
// stored counters and the other panels; the rate component then handles its two buttons and
// reveals the close button. The two sides meet in the settings store, where a rating and the
// number of showings are kept. A test therefore completes levels first, loads the menu next, and
// looks at the pop-up last.
constexpr double kDt = 0.05;

// The advert manager built in code with its rating pop-up (inactive) and the pop-up's close button.
struct RateFixture {
    std::unique_ptr<rw::Engine> engine = std::make_unique<rw::Engine>();
    AdManager* ads = nullptr;
    rw::GameObject *popup = nullptr, *close = nullptr, *welcome = nullptr, *bonusPanel = nullptr;
    rate* controller = nullptr;

    RateFixture() {
        rw::GameObject* o = engine->createObject("AdManager");
        // Kept inactive until the pop-up fields are assigned, so the manager never runs without
        // them.
        o->setActive(false);
        ads = o->addComponent<AdManager>();
        popup = engine->createObject("Ratepopup", o);
        // Inactive in its own right, so activating the parent further down does not open it.
        popup->setActive(false);
        controller = popup->addComponent<rate>();
        close = engine->createObject("Close", popup);
        close->setActive(false);
        controller->closebtn = close;
        ads->Ratepopup = popup;
        ads->Welcomepopup = welcome = engine->createObject("Welcomepopup", o);
        welcome->setActive(false);
        o->setActive(true);
        bonusPanel = engine->createObject("DailyBonusPanel");
        bonusPanel->setActive(false);
    }
    rw::SettingsStore& store() { return Progress::store(*engine); }
    void completeLevels(int count) {
        // The count is a total, not an increment: levels 1 to count are rewritten with two stars
        // each, and 0 writes nothing.
        for (int level = 1; level <= count; ++level) store().SetInt(StaticVariables::levelStarsKey(level), 2);
    }
    /// A menu load: a fresh showing rule, run for `seconds` of game time.
    RatePopupPrompt* loadMenu(double seconds = 4.0) {
        // Every call adds another prompt to the same engine while the store carries over, as on
        // repeated visits to the menu. The default 4 s is long enough to pass the opening
        // sequence, which still holds the pop-up back at 3 s.
        auto* prompt = engine->createObject("RatePrompt")->addComponent<RatePopupPrompt>();
        prompt->mg_bonusPanel = bonusPanel;
        engine->runFor(seconds, kDt);
        return prompt;
    }
};

}  // namespace

TEST(RatePopup, CloseButtonAppearsAfterFiveSecondsOfGameTimeOnly) {
    RateFixture f;
    f.popup->setActive(true);
    f.engine->runFor(4.9, kDt);
    EXPECT_FALSE(f.close->activeSelf()) << "only the rate button closes it in the first 5 s";
    // With the scale at 0 these 10 s add nothing to the 4.9 s already counted. The 0.2 s after it
    // is restored brings game time to 5.1 s, just past the limit.
    f.engine->time().setTimeScale(0.0f);
    f.engine->runFor(10.0, kDt);
    EXPECT_FALSE(f.close->activeSelf()) << "game time stopped: the close button waits";
    f.engine->time().setTimeScale(1.0f);
    f.engine->runFor(0.2, kDt);
    EXPECT_TRUE(f.close->activeSelf());
    f.controller->callrateclose();
    EXPECT_FALSE(f.popup->activeSelf());
    EXPECT_EQ(f.store().GetInt(Progress::kRateClick), 0) << "closing does not count as rating";

    // Hidden by hand so that a second reveal would be noticed; closing the pop-up does not reset
    // the button.
    f.close->setActive(false);
    f.popup->setActive(true);  // shown again later: no second wait
    f.engine->runFor(0.1, kDt);
    EXPECT_FALSE(f.close->activeSelf()) << "nothing reveals it again; the scene keeps it as it was";
}

TEST(RatePopup, RateFollowsTheStoreLinkStoresRateclickAndCloses) {
    RateFixture f;
    f.popup->setActive(true);
    // Rating is possible before the 5 s are up; only the close button waits.
    f.engine->runFor(1.0, kDt);
    f.controller->callRate();
    EXPECT_FALSE(f.popup->activeSelf());
    EXPECT_EQ(f.store().GetInt(Progress::kRateClick), 1);
    const auto& opened = f.engine->system<rw::LinkService>().opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], f.ads->RateLinkPrefix + f.ads->PackageName);
}

TEST(RatePopup, ShowsAfterTheThirdCompletedLevelThenEveryFiveMoreAtMostThreeTimes) {
    // Menu visits after each completed level; the player closes the pop-up ("later") each time.
    RateFixture f;
    std::vector<int> shownAfter;
    // Trace: the pop-up shows at 3, then at 3 + 5 = 8 and 8 + 5 = 13. Level 18 would be next, but
    // the limit of three showings is used up, so the run goes on to 20 to prove the silence.
    for (int completed = 0; completed <= 20; ++completed) {
        f.completeLevels(completed);
        f.loadMenu();
        if (f.popup->activeSelf()) {
            shownAfter.push_back(completed);
            // Without closing, the pop-up would stay active and be recorded again on the next
            // visit.
            f.controller->callrateclose();
        }
    }
    EXPECT_EQ(shownAfter, (std::vector<int>{3, 8, 13}));
    EXPECT_EQ(f.store().GetInt(Progress::kRatePopupShown), 3);
}

TEST(RatePopup, NeverAgainOnceRated) {
    RateFixture f;
    f.completeLevels(3);
    f.loadMenu();
    ASSERT_TRUE(f.popup->activeSelf());
    f.controller->callRate();
    f.loadMenu();
    EXPECT_FALSE(f.popup->activeSelf()) << "rated";
    // Far beyond the five further levels that would otherwise bring it back, so only the stored
    // rating can be holding it.
    f.completeLevels(30);
    f.loadMenu();
    EXPECT_FALSE(f.popup->activeSelf()) << "rated, whatever the levels";
}

TEST(RatePopup, LaterWaitsForNewCompletedLevels) {
    RateFixture f;
    // Four rather than exactly three: the first threshold is a minimum, so a player who passes it
    // between menu visits still gets the pop-up.
    f.completeLevels(4);
    f.loadMenu();
    ASSERT_TRUE(f.popup->activeSelf());
    f.controller->callrateclose();
    f.loadMenu();
    EXPECT_FALSE(f.popup->activeSelf()) << "no new level completed since";
}

TEST(RatePopup, WaitsForTheOpeningSequenceAndForOtherPopupsToClose) {
    struct Case {
        const char* name;
        bool welcomeUp, bonusUp;
    };
    for (const Case& c : {Case{"nothing else up", false, false}, Case{"a launch pop-up", true, false},
                          Case{"the daily-bonus panel", false, true}}) {
        RateFixture f;
        f.completeLevels(3);
        f.welcome->setActive(c.welcomeUp);
        f.bonusPanel->setActive(c.bonusUp);
        // Still inside the opening sequence, so even the case with nothing else up expects no
        // pop-up here.
        f.loadMenu(3.0);
        EXPECT_FALSE(f.popup->activeSelf()) << c.name << ": not during the opening sequence";
        // Brings the visit to 4 s, after the opening sequence; from here only the other panels can
        // hold the pop-up back.
        f.engine->runFor(1.0, kDt);
        EXPECT_EQ(f.popup->activeSelf(), !c.welcomeUp && !c.bonusUp) << c.name;
        f.welcome->setActive(false);
        f.bonusPanel->setActive(false);
        // Four frames are enough, which shows that the prompt keeps checking instead of deciding
        // once when the opening sequence ends.
        f.engine->runFor(0.2, kDt);
        EXPECT_TRUE(f.popup->activeSelf()) << c.name << ": it shows once the others are closed";
    }
}
