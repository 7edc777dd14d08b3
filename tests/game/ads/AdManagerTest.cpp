// The advert manager: interstitial pacing in game time, launch counting, one manager per process,
// rewarded-video payouts by kind, the welcome pop-ups leading to the menu, and the store links.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/LinkService.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace {

constexpr double kDt = 0.05;

std::string sceneWith(const std::string& marker) {
    return R"({"objects": [{"name": ")" + marker + R"("}]})";
}

// An engine over a small build list (splash, menu, one more scene) with the advert manager of the
// splash scene built in code: its pop-ups and loading picture are inactive children.
struct AdFixture {
    rw::test::TempDir assets;
    std::unique_ptr<rw::Engine> engine;
    AdManager* manager = nullptr;
    rw::GameObject *welcome = nullptr, *welcomeBack = nullptr, *loading = nullptr;

    explicit AdFixture(int earlierLaunches = 0, std::string dataDir = {}) {
        assets.write("scenes/build.json", R"({"scenes": ["Splash", "MenuScene", "Other"]})");
        assets.write("scenes/Splash.json", sceneWith("SplashMarker"));
        assets.write("scenes/MenuScene.json", sceneWith("MenuMarker"));
        assets.write("scenes/Other.json", sceneWith("OtherMarker"));
        rw::EngineConfig config;
        config.assetsDir = assets.path();
        engine = std::make_unique<rw::Engine>(config);
        EXPECT_TRUE(engine->scenes().loadBuildList());
        EXPECT_TRUE(engine->scenes().loadSceneNow("Splash"));
        if (!dataDir.empty()) {
            EXPECT_TRUE(store().open(dataDir));
        }
        if (earlierLaunches > 0) store().SetInt(Progress::kSessionCount, earlierLaunches);
        manager = makeManager();
    }
    AdManager* makeManager() {
        rw::GameObject* o = engine->createObject("AdManager");
        o->setActive(false);
        auto* m = o->addComponent<AdManager>();
        m->Welcomepopup = welcome = child(o, "Welcomepopup");
        m->Welcomebackpoup = welcomeBack = child(o, "Welcomebackpoup");
        m->loadingimage = loading = child(o, "Loading");
        o->setActive(true);  // created: counts the launch
        return m;
    }
    rw::GameObject* child(rw::GameObject* parent, const std::string& name) {
        rw::GameObject* c = engine->createObject(name, parent);
        c->setActive(false);
        return c;
    }
    rw::SettingsStore& store() { return Progress::store(*engine); }
    rw::AdService& ads() { return engine->system<rw::AdService>(); }
    int coins() { return Progress::coins(*engine); }
    const std::string& scene() const { return engine->scenes().activeSceneName(); }
    double gameTime() const { return engine->time().timeExact(); }
    int serviceCalls(const std::string& what) {
        return static_cast<int>(std::count(ads().calls().begin(), ads().calls().end(), what));
    }
    /// Runs until `seconds` more of game time have passed; the player closes every advert as soon as
    /// its close button shows (game time stands still while an advert covers the screen).
    void runGame(double seconds) {
        double until = gameTime() + seconds;
        for (int guard = 0; gameTime() < until - 1e-9 && guard < 100000; ++guard) {
            if (ads().showing() == rw::AdService::Showing::Interstitial && ads().canClose())
                ads().closeShowing();
            engine->frame(kDt);
        }
    }
    /// Watches the rewarded video that is showing to its end.
    void watchToTheEnd() { engine->runFor(rw::AdService::kRewardedSeconds + 0.1, kDt); }
};

}  // namespace

TEST(AdManager, InterstitialsArePacedToOnePerFifteenSecondsOfGameTime) {
    struct Case {
        std::vector<double> requestsAt;  // game time of each ShowInterstitial
        int shown;
    };
    const std::vector<Case> cases = {
        {{0, 5, 10}, 1},  // three requests within 15 s show one advert
        {{0, 14.9}, 1},   // the pacing wait has not ended yet
        {{0, 15.1}, 2},   // it has
        {{0, 5, 10, 15.1, 20}, 2},
        {{0, 15.1, 30.2}, 3},
    };
    for (const Case& c : cases) {
        AdFixture f;
        double origin = f.gameTime();
        for (double at : c.requestsAt) {
            f.runGame(origin + at - f.gameTime());
            f.manager->ShowInterstitial();
        }
        EXPECT_EQ(f.ads().interstitialsShown(), c.shown) << "requests: " << c.requestsAt.size();
        EXPECT_EQ(f.serviceCalls("interstitial"), c.shown) << "a dropped request never reaches the service";
    }
}

TEST(AdManager, ThePacingWaitStandsStillWithGameTimeAndOutlivesASceneLoad) {
    AdFixture f;
    f.manager->ShowInterstitial();
    f.runGame(3.0);  // the advert was closed
    ASSERT_EQ(f.ads().showing(), rw::AdService::Showing::Nothing);
    EXPECT_FALSE(f.manager->Showmainad);

    f.engine->time().setTimeScale(0.0f);
    f.engine->runFor(30.0, kDt);
    EXPECT_FALSE(f.manager->Showmainad) << "no game time has passed";
    EXPECT_EQ(f.serviceCalls("loadInterstitial"), 0);
    f.engine->time().setTimeScale(1.0f);

    f.engine->scenes().loadScene("Other");
    f.engine->frame(kDt);
    ASSERT_EQ(f.scene(), "Other");
    ASSERT_EQ(AdManager::Instance(*f.engine), f.manager) << "the manager survives the load";
    f.runGame(11.5);  // 14.5 s of game time since the advert
    f.manager->ShowInterstitial();
    EXPECT_EQ(f.ads().interstitialsShown(), 1);
    f.runGame(0.6);
    EXPECT_TRUE(f.manager->Showmainad);
    EXPECT_EQ(f.serviceCalls("loadInterstitial"), 1) << "the next interstitial is loaded when the wait ends";
    f.manager->ShowInterstitial();
    EXPECT_EQ(f.ads().interstitialsShown(), 2);
}

TEST(AdManager, EachLaunchIsCountedOnceWhateverTheScenes) {
    rw::test::TempDir data;
    for (int launch = 1; launch <= 3; ++launch) {
        AdFixture f(0, data.path());
        EXPECT_EQ(f.store().GetInt(Progress::kSessionCount), launch);
        EXPECT_TRUE(f.store().HasKey(Progress::kRateClick)) << "written as 0 on the first launch";
        EXPECT_EQ(f.store().GetInt(Progress::kRateClick), 0);
        EXPECT_TRUE(f.manager->Showmainad);

        // A second splash visit (or any scene with its own manager) keeps the first one.
        AdManager* first = f.manager;
        AdManager* second = f.makeManager();
        f.engine->frame(kDt);
        EXPECT_EQ(AdManager::Instance(*f.engine), first);
        std::vector<AdManager*> managers;
        f.engine->findObjectsOfType(managers, true);
        EXPECT_EQ(managers, std::vector<AdManager*>{first}) << "the copy destroyed itself";
        EXPECT_EQ(f.engine->findIncludingInactive("AdManager"), &first->gameObject())
            << "with its whole object";
        (void)second;
        f.engine->scenes().loadScene(1);
        f.engine->frame(kDt);
        EXPECT_EQ(AdManager::Instance(*f.engine), first);
        EXPECT_EQ(f.store().GetInt(Progress::kSessionCount), launch) << "a scene load is not a launch";
    }
}

TEST(AdManager, AnEarnedVideoPaysByItsKind) {
    struct Case {
        int kind;
        int coins;       // added to the balance
        bool toTheMenu;  // the welcome-back pop-up closes and the menu loads 2 s later
    };
    const std::vector<Case> cases = {
        {0, 0, false},     // nothing by kind
        {1, 2500, false},  // the coins video
        {2, 0, false},     // skip the level: no level here, nothing else is paid
        {3, 0, false},     // unlock the car in view: no car screen here
        {10, 2500, true},  // the welcome-back video
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AdFixture f(1);
        f.store().SetInt(StaticVariables::sv_iprefMoneyEarned, 40);
        f.welcomeBack->setActive(true);
        f.manager->ShowRewarded();
        f.manager->rewardType = c.kind;
        f.watchToTheEnd();
        ASSERT_EQ(f.ads().rewardsEarned(), 1);
        EXPECT_EQ(f.coins(), 40 + c.coins);
        EXPECT_EQ(f.manager->rewardType, 0) << "a paid kind is consumed";
        EXPECT_EQ(f.welcomeBack->activeSelf(), !c.toTheMenu);
        EXPECT_EQ(f.loading->activeSelf(), c.toTheMenu);
        f.runGame(2.1);
        EXPECT_EQ(f.scene(), c.toTheMenu ? "MenuScene" : "Splash");
    }
}

TEST(AdManager, AVideoClosedEarlyPaysNothingAndItsKindIsNotPaidByTheNextVideo) {
    AdFixture f(1);
    f.welcomeBack->setActive(true);
    f.manager->welcomebackvideo();
    EXPECT_EQ(f.manager->rewardType, 10);
    f.engine->runFor(1.0, kDt);
    ASSERT_TRUE(f.ads().closeShowing());
    f.engine->runFor(3.0, kDt);
    EXPECT_EQ(f.coins(), 0);
    EXPECT_EQ(f.manager->rewardType, 10) << "left as it was";
    EXPECT_TRUE(f.welcomeBack->activeSelf()) << "the pop-up stays open until the reward is paid";
    EXPECT_EQ(f.scene(), "Splash");

    // The next video is one that sets no kind (the crash offer's continue): the stale welcome-back
    // kind is not paid with it.
    f.manager->ShowRewarded();
    f.watchToTheEnd();
    EXPECT_EQ(f.ads().rewardsEarned(), 1);
    EXPECT_EQ(f.coins(), 0);
    f.runGame(3.0);
    EXPECT_EQ(f.scene(), "Splash") << "the stale welcome-back kind does not lead to the menu";
}

TEST(AdManager, TheWelcomePopUpsPayAndLeadToTheMenuAfterTheLoadingPicture) {
    struct Case {
        const char* claim;
        int coins;
        int interstitials;
    };
    for (const Case& c : {Case{"welcomeclaim", 1000, 0}, Case{"welcomebackclaim", 1500, 1}}) {
        SCOPED_TRACE(c.claim);
        AdFixture f(std::string(c.claim) == "welcomeclaim" ? 0 : 3);
        f.manager->callbonus();
        rw::GameObject* popup = std::string(c.claim) == "welcomeclaim" ? f.welcome : f.welcomeBack;
        ASSERT_TRUE(popup->activeSelf());
        ASSERT_TRUE(f.manager->Invoke(c.claim));
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_EQ(f.coins(), c.coins);
        EXPECT_EQ(f.ads().interstitialsShown(), c.interstitials);
        EXPECT_TRUE(f.loading->activeSelf());
        double t0 = f.gameTime();
        f.runGame(1.9);
        EXPECT_EQ(f.scene(), "Splash");
        f.runGame(0.2);
        EXPECT_EQ(f.scene(), "MenuScene");
        EXPECT_NEAR(f.gameTime() - t0, 2.0, 0.15);
        EXPECT_FALSE(f.loading->activeSelf()) << "the manager's picture does not cover the menu";
    }
}

TEST(AdManager, BannerAndStoreLinks) {
    AdFixture f;
    f.manager->ShowBanner();
    f.engine->frame(kDt);
    EXPECT_TRUE(f.ads().bannerVisible());
    f.manager->HideBanner();
    EXPECT_FALSE(f.ads().bannerVisible());

    f.manager->PackageName = "org.example.rampway";
    f.manager->RateUS();
    f.manager->ShowMoregames();
    const auto& opened = f.engine->system<rw::LinkService>().opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], f.manager->RateLinkPrefix + "org.example.rampway");
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << "a web link the desktop's opener can open";
    EXPECT_EQ(opened[1], f.manager->MoreGamesLink);
    EXPECT_EQ(f.store().GetInt(Progress::kRateClick), 1);
}

// Adverts that fail, in every way the service can be made to: for each fault and each kind of
// video the game asks for, no advert is left covering the screen, game time runs again, the
// welcome-back pop-up keeps its buttons when the video did not pay, and a video pays at most once.
TEST(AdManager, FailingAdvertsLeaveNothingWaitingAndPayAtMostOnce) {
    struct Fault {
        const char* name;
        int paysFirstVideo;  // times the first video asked for pays (the player watches it to the end)
    };
    const Fault faults[] = {
        {"", 1},
        {"no-fill", 0},
        {"slow-fill", 0},
        {"reward-never", 0},
        {"reward-late", 1},
        {"reward-twice", 1},
        {"close-early", 0},
    };
    struct Placement {
        const char* name;
        int coins;       // what a paid video adds
        bool toTheMenu;  // a paid video closes the pop-up and leads to the menu
    };
    const Placement placements[] = {{"coins video", 2500, false}, {"welcome-back video", 2500, true}};
    for (const Fault& fault : faults) {
        for (const Placement& place : placements) {
            SCOPED_TRACE(std::string(fault.name) + " / " + place.name);
            AdFixture f(3);
            rw::AdFaults faults;
            std::string error;
            ASSERT_TRUE(rw::AdFaults::parse(fault.name, faults, error)) << error;
            f.ads().setFaults(faults);
            f.welcomeBack->setActive(true);
            auto ask = [&] {
                if (place.toTheMenu) {
                    f.manager->welcomebackvideo();
                } else {
                    f.manager->ShowRewarded();
                    f.manager->rewardType = 1;
                }
            };
            ask();
            // Long enough for the video, a late reward and a doubled one.
            f.engine->runFor(rw::AdService::kRewardedSeconds + rw::AdService::kLateRewardSeconds + 0.5, kDt);
            EXPECT_EQ(f.ads().showing(), rw::AdService::Showing::Nothing) << "nothing left on the screen";
            EXPECT_FLOAT_EQ(f.engine->time().timeScale(), 1.0f) << "game time runs again";
            EXPECT_EQ(f.coins(), fault.paysFirstVideo * place.coins);
            if (place.toTheMenu) {
                EXPECT_EQ(f.welcomeBack->activeSelf(), fault.paysFirstVideo == 0);
                if (fault.paysFirstVideo == 0) {
                    // The pop-up's other button still works.
                    ASSERT_TRUE(f.manager->Invoke("welcomebackclaim"));
                    EXPECT_EQ(f.coins(), 1500);
                }
                f.runGame(2.5);
                EXPECT_EQ(f.scene(), "MenuScene");
            }
            // Once an advert is there after all (a slow fill arrives), the next video pays once.
            if (fault.name == std::string("slow-fill") && !place.toTheMenu) {
                ask();
                f.engine->runFor(rw::AdService::kRewardedSeconds + 0.5, kDt);
                EXPECT_EQ(f.coins(), place.coins);
            }
        }
    }
}

// A reward that arrives after its video closed, when the player has already asked for a video of
// another kind, pays what the first video was for: never the new kind, and never twice.
TEST(AdManager, ALateRewardPaysItsOwnVideosKind) {
    AdFixture f(3);
    rw::AdFaults faults;
    faults.rewardLate = true;
    f.ads().setFaults(faults);
    f.welcomeBack->setActive(true);
    f.manager->ShowRewarded();
    f.manager->rewardType = 1;  // coins
    f.engine->runFor(rw::AdService::kRewardedSeconds + 0.1, kDt);
    ASSERT_EQ(f.coins(), 0) << "the reward is still on its way";
    f.manager->welcomebackvideo();  // kind 10: pays 2500 and leads to the menu
    f.engine->runFor(rw::AdService::kLateRewardSeconds + 0.1, kDt);
    EXPECT_EQ(f.coins(), 2500) << "the coins video's reward";
    EXPECT_EQ(f.manager->rewardType, 10) << "the welcome-back video still waits for its own";
    EXPECT_TRUE(f.welcomeBack->activeSelf());
    f.engine->runFor(rw::AdService::kRewardedSeconds + rw::AdService::kLateRewardSeconds, kDt);
    EXPECT_EQ(f.coins(), 5000);
    EXPECT_FALSE(f.welcomeBack->activeSelf());
}

// Interstitials under every fault: shown or not, none is left covering the screen and game time
// comes back, so the level end, the pause screen and the menu go on.
TEST(AdManager, FailingInterstitialsLeaveNothingWaiting) {
    for (const char* fault :
         {"", "no-fill", "slow-fill", "reward-never", "reward-late", "reward-twice", "close-early"}) {
        SCOPED_TRACE(fault);
        AdFixture f;
        rw::AdFaults faults;
        std::string error;
        ASSERT_TRUE(rw::AdFaults::parse(fault, faults, error)) << error;
        f.ads().setFaults(faults);
        double t0 = f.gameTime();
        f.manager->ShowInterstitial();
        f.engine->runFor(rw::AdService::kInterstitialSeconds + 0.2, kDt);
        EXPECT_EQ(f.ads().showing(), rw::AdService::Showing::Nothing);
        EXPECT_FLOAT_EQ(f.engine->time().timeScale(), 1.0f);
        EXPECT_GT(f.gameTime(), t0);
    }
}

TEST(AdManager, AdvertFaultNamesAreCheckedWhenRead) {
    rw::AdFaults faults;
    std::string error;
    EXPECT_TRUE(rw::AdFaults::parse("no-fill,reward-twice", faults, error));
    EXPECT_TRUE(faults.noFill && faults.rewardTwice && !faults.rewardLate);
    EXPECT_FALSE(rw::AdFaults::parse("no-fill,sometimes", faults, error));
    EXPECT_NE(error.find("unknown advert fault \"sometimes\""), std::string::npos) << error;
}
