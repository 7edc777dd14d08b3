// Adverts that fail, at every place the game asks for one, played through the real scenes with taps
// on the real buttons: for each fault mode of the advertising service and each rewarded video
// (continue after a crash, skip level, the coins of the win screen and of the level carousel, a car
// unlock, the welcome-back video) and each interstitial (level won, level failed, pause, menu), no
// advert is left covering the screen, the buttons still answer, the crash offer's countdown still
// runs out, and a video pays at most once and only for what it was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/frontend/CameraHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/SavePointHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/app/InputScriptParser.h"
#include "platform/app/InputScriptPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"

using rw::AdService;

namespace {

constexpr double kDt = 0.02;
constexpr const char* kNoCarsButTheFirst = "1000000000000000000000000";

struct Fault {
    const char* name;  // for the test's name
    const char* list;  // as --ad-faults takes it
};
const Fault kFaults[] = {{"NoFault", ""},
                         {"NoFill", "no-fill"},
                         {"SlowFill", "slow-fill"},
                         {"RewardNever", "reward-never"},
                         {"RewardLate", "reward-late"},
                         {"RewardTwice", "reward-twice"},
                         {"CloseEarly", "close-early"}};

rw::AdFaults parseFaults(const Fault& fault) {
    rw::AdFaults faults;
    std::string error;
    EXPECT_TRUE(rw::AdFaults::parse(fault.list, faults, error)) << error;
    return faults;
}

// A place in the game under one fault mode: the parameter of the tables below.
template <class Place>
struct Case {
    const Place* place;
    const Fault* fault;
};

/// Every place of `places` under every fault mode.
template <class Place, size_t N>
std::vector<Case<Place>> everyFault(const Place (&places)[N]) {
    std::vector<Case<Place>> cases;
    for (const Place& p : places)
        for (const Fault& f : kFaults) cases.push_back({&p, &f});
    return cases;
}

/// "Place_Fault", the test's name.
template <class Place>
std::string caseName(const ::testing::TestParamInfo<Case<Place>>& info) {
    return std::string(info.param.place->name) + "_" + info.param.fault->name;
}

// One player's session on the real scenes, with the advert manager the splash scene makes.
struct Session {
    std::unique_ptr<rw::Engine> engine;
    rw::LogCapture log;
    int coinsAtStart = 0;
    int loadsAtStart = 0;

    rw::AdService& ads() { return engine->system<AdService>(); }
    rw::SettingsStore& store() { return Progress::store(*engine); }
    int coins() { return Progress::coins(*engine); }
    std::string scene() { return engine->scenes().activeSceneName(); }
    void run(double seconds) { engine->runFor(seconds, kDt); }
    bool shown(std::string_view path) {
        rw::GameObject* o = engine->findIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    /// Notes the balance and the scene loads, to measure what the adverts pay from here on.
    void mark() {
        coinsAtStart = coins();
        loadsAtStart = engine->scenes().loadCount();
    }

    /// A finger on the centre of the screen element at `path`, as the input scripts tap: it fails
    /// when the element is hidden or something else (an advert left on the screen) covers it.
    ::testing::AssertionResult tap(const std::string& path) {
        rw::InputScript script;
        std::vector<std::string> errors;
        if (!rw::InputScript::parse("at 0 tap " + path, "tap", script, errors))
            return ::testing::AssertionFailure() << errors.front();
        auto& player = engine->system<rw::InputScriptPlayer>();
        player.start(std::move(script));
        engine->frame(kDt);  // the finger goes down and up
        engine->frame(kDt);  // and the press reaches the button
        if (player.failed()) return ::testing::AssertionFailure() << player.failure();
        return ::testing::AssertionSuccess();
    }
    /// Runs one frame at a time while `busy` holds (at most `seconds`).
    template <class F>
    void runWhile(F busy, double seconds = 30.0) {
        for (int i = 0; busy() && i < static_cast<int>(seconds / kDt); ++i) engine->frame(kDt);
    }
    /// The player closes the interstitial on the screen as soon as its close button shows.
    void closeInterstitial() {
        if (ads().showing() != AdService::Showing::Interstitial) return;
        runWhile([&] { return !ads().canClose(); });
        EXPECT_TRUE(tap("AdOverlay/Close"));
    }

    /// A level of the first theme from its start, played up to the moment play begins.
    void playLevel1() {
        engine = rw::test::startLevel("Game_Theme_1", 1, 1);
        runWhile([] { return StaticVariables::enum_GameState != e_GameState::Gameplay; }, 10.0);
        ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    }
    /// A fresh engine with the advert manager in place (as the splash scene leaves it).
    void withAdverts() {
        engine = std::make_unique<rw::Engine>();
        ASSERT_TRUE(engine->resources().instantiate("AdManager"));
    }
    /// A real scene of the build list opened straight away.
    void openScene(const std::string& name) {
        std::string err;
        ASSERT_TRUE(engine->scenes().loadBuildList(&err)) << err;
        ASSERT_TRUE(engine->scenes().loadSceneNow(name, &err)) << err;
    }
};

// ---- rewarded videos -------------------------------------------------------------------------

// A place where the player asks for a rewarded video.
struct VideoPlace {
    const char* name;
    /// Brings the player to the screen with the video button (the advert manager in place).
    void (*reach)(Session&);
    const char* button;
    /// How many times this video's reward has been applied since the session's mark; -1 when
    /// something was paid that this video does not pay.
    int (*paid)(Session&);
    /// After the videos, the screen goes on by its other buttons (`paid`: a video did pay).
    void (*goesOn)(Session&, bool paid);
};

int coinsPaidIn(Session& s, int amount) {
    int added = s.coins() - s.coinsAtStart;
    return added % amount == 0 ? added / amount : -1;
}

const VideoPlace kVideos[] = {
    {"Continue",
     [](Session& s) {
         s.playLevel1();
         // Crashed past the first save point: a continue puts the car back there.
         auto* saves = SavePointHandler::_instance;
         ASSERT_NE(saves, nullptr);
         rw::GameObject* save = s.engine->findIncludingInactive("Levels/Level1/SavePoint_A");
         ASSERT_NE(save, nullptr);
         saves->LastSavePointTransform = &save->transform();
         GameManager::staticscript->PreLevelFail();
         s.run(1.05);  // the offer's buttons have flown in; 3.95 s left on its countdown
         ASSERT_TRUE(s.shown("Canvas/PreFail"));
         s.mark();
     },
     "Canvas/PreFail/Panel/WatchVideo",
     [](Session& s) {
         int continued = s.log.count("Game continued");
         // A continue never reloads the level here, and never follows a failed level.
         bool wrong = s.engine->scenes().loadCount() != s.loadsAtStart ||
                      (continued > 0 && StaticVariables::enum_GameState != e_GameState::Gameplay);
         return wrong ? -1 : continued;
     },
     [](Session& s, bool paid) {
         if (paid) {
             EXPECT_FALSE(s.shown("Canvas/PreFail")) << "the offer closed with the continue";
             s.run(6.0);
             EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay)
                 << "the offer's countdown does not fail a continued level";
             return;
         }
         // Unpaid, the offer's countdown runs out and the level fails.
         s.runWhile([] { return StaticVariables::enum_GameState == e_GameState::Gameplay; }, 6.0);
         EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail) << "the countdown ran out";
         EXPECT_FALSE(s.shown("Canvas/PreFail"));
         EXPECT_TRUE(s.shown("Canvas/LevelFail"));
         s.run(0.6);
         s.closeInterstitial();
         EXPECT_TRUE(s.tap("Canvas/LevelFail/Panel/Home"));
         EXPECT_EQ(StaticVariables::sv_sLoadScene, "MenuScene");
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"SkipLevel",
     [](Session& s) {
         s.playLevel1();
         s.store().SetInt(StaticVariables::sv_iprefLevels, 1);
         GameManager::staticscript->LevelFail();
         s.run(0.6);  // the fail screen's interstitial
         s.closeInterstitial();
         s.mark();
     },
     "Canvas/LevelFail/Panel/Skip",
     [](Session& s) {
         // Each skip loads the level again with the next one open.
         int loads = s.engine->scenes().loadCount() - s.loadsAtStart;
         int unlocked = s.store().GetInt(StaticVariables::sv_iprefLevels);
         if (s.coins() != s.coinsAtStart || unlocked != (loads > 0 ? 2 : 1)) return -1;
         return loads;
     },
     [](Session& s, bool paid) {
         if (paid) {
             EXPECT_EQ(s.scene(), "Game_Theme_1");
             s.runWhile([] { return StaticVariables::enum_GameState != e_GameState::Gameplay; }, 10.0);
             EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay) << "level 1 starts again";
             return;
         }
         EXPECT_TRUE(s.shown("Canvas/LevelFail"));
         EXPECT_TRUE(s.tap("Canvas/LevelFail/Panel/Home"));
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"Coins",
     [](Session& s) {
         s.playLevel1();
         GameManager::staticscript->LevelComplete();
         s.engine->frame(kDt);
         s.closeInterstitial();
         s.run(1.2);  // the win screen's buttons have flown in
         ASSERT_TRUE(s.shown("Canvas/LevelComplete"));
         s.mark();  // after the level's own award
     },
     "Canvas/LevelComplete/Panel/DoubleCoins",
     [](Session& s) { return coinsPaidIn(s, 3500); },  // the video's 2500 and the win screen's 1000
     [](Session& s, bool) {
         EXPECT_TRUE(s.shown("Canvas/LevelComplete"));
         EXPECT_TRUE(s.tap("Canvas/LevelComplete/Panel/Next"));
         EXPECT_EQ(StaticVariables::sv_sLoadScene, "LevelSelection");
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"CoinsOnTheLevelCarousel",
     [](Session& s) {
         s.withAdverts();
         s.openScene("LevelSelection");
         s.run(2.0);  // the buttons have slid in
         s.mark();
     },
     "Canvas/WatchVideo", [](Session& s) { return coinsPaidIn(s, 3500); },
     [](Session& s, bool) {
         EXPECT_TRUE(s.tap("Canvas/Back"));
         EXPECT_EQ(StaticVariables::sv_sLoadScene, "MenuScene");
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"CarUnlock",
     [](Session& s) {
         s.withAdverts();
         s.store().SetInt(StaticVariables::sv_iprefMoneyEarned, 0);
         s.store().SetString("sv_prefVehiclesBought", kNoCarsButTheFirst);
         s.store().SetInt("latestCarUnlock", 1);
         StaticVariables::enum_MenuState = e_MenuState::Menu;
         s.openScene("CarSelection");
         s.run(0.1);
         s.closeInterstitial();  // the car page's own
         s.run(0.7);
         ASSERT_TRUE(s.tap("Canvas/CarPage/Buttons/Next"));
         s.run(0.7);
         ASSERT_EQ(CameraHandler::staticscript->mi_carIndex, 2);
         ASSERT_TRUE(s.shown("Canvas/CarPage/Buttons/Watch"));
         s.mark();
     },
     "Canvas/CarPage/Buttons/Watch",
     [](Session& s) {
         int unlocks = s.log.count("latest car unlock index");
         const std::string owned = s.store().GetString("sv_prefVehiclesBought");
         bool right = owned == (unlocks > 0 ? "1100000000000000000000000" : kNoCarsButTheFirst);
         return right && s.coins() == s.coinsAtStart ? unlocks : -1;
     },
     [](Session& s, bool paid) {
         EXPECT_EQ(s.shown("Canvas/CarPage/Buttons/Select"), paid);
         EXPECT_EQ(s.shown("Canvas/CarPage/Buttons/Watch"), !paid) << "a locked car can still be watched for";
         EXPECT_TRUE(s.tap("Canvas/CarPage/Buttons/Next"));
         s.run(0.7);
         EXPECT_EQ(CameraHandler::staticscript->mi_carIndex, 3);
     }},
    {"WelcomeBack",
     [](Session& s) {
         s.engine = std::make_unique<rw::Engine>();     // the splash scene makes the advert manager
         s.store().SetInt(Progress::kSessionCount, 1);  // an earlier launch
         s.openScene("Splash");
         s.run(3.1);
         ASSERT_TRUE(s.shown("AdManager/Canvas/Welcomebackpoup"));
         s.mark();
     },
     "AdManager/Canvas/Welcomebackpoup/Panel/Video", [](Session& s) { return coinsPaidIn(s, 2500); },
     [](Session& s, bool paid) {
         if (!paid) {
             EXPECT_TRUE(s.shown("AdManager/Canvas/Welcomebackpoup")) << "the pop-up waits for a choice";
             EXPECT_TRUE(s.tap("AdManager/Canvas/Welcomebackpoup/Panel/Claim"));
             EXPECT_EQ(s.coins() - s.coinsAtStart, 1500);
         }
         EXPECT_FALSE(s.shown("AdManager/Canvas/Welcomebackpoup"));
         s.runWhile([&] {
             s.closeInterstitial();
             return s.scene() == "Splash";
         });
         EXPECT_EQ(s.scene(), "MenuScene");
     }},
};

class VideoUnderFaults : public ::testing::TestWithParam<Case<VideoPlace>> {};

// The player asks for the video; if it does not pay, he asks once more (a slow advert has loaded by
// then); then he goes on with the screen's other buttons.
TEST_P(VideoUnderFaults, NoScreenWaitsAndTheVideoPaysAtMostOnce) {
    const VideoPlace& place = *GetParam().place;
    const rw::AdFaults faults = parseFaults(*GetParam().fault);
    Session s;
    place.reach(s);
    if (HasFatalFailure()) return;
    s.ads().setFaults(faults);

    auto ask = [&] {
        int shownBefore = s.ads().rewardedShown();
        ASSERT_TRUE(s.tap(place.button)) << "the video button answers";
        s.runWhile([&] { return s.ads().showing() != AdService::Showing::Nothing; });
        // A late or doubled reward has time to come.
        if (s.ads().rewardedShown() > shownBefore && (faults.rewardLate || faults.rewardTwice))
            s.run(AdService::kLateRewardSeconds + 0.2);
        EXPECT_EQ(s.ads().showing(), AdService::Showing::Nothing) << "no advert left on the screen";
        EXPECT_FLOAT_EQ(s.engine->time().timeScale(), 1.0f) << "game time runs again";
        if (s.ads().rewardedShown() == shownBefore) {
            EXPECT_TRUE(s.shown("AdOverlay/NoVideo")) << "the player is told there is no video";
        }
    };

    ask();
    if (HasFatalFailure()) return;
    const bool firstPays = !(faults.noFill || faults.slowFill || faults.rewardNever || faults.closeEarly);
    EXPECT_EQ(place.paid(s), firstPays ? 1 : 0) << "the first video";
    bool paid = firstPays;
    if (!firstPays) {
        if (faults.slowFill)
            s.runWhile([&] { return !s.ads().rewardedLoaded(); }, AdService::kSlowFillSeconds);
        ask();
        if (HasFatalFailure()) return;
        paid = faults.slowFill;  // once an advert has loaded, it plays and pays
        EXPECT_EQ(place.paid(s), paid ? 1 : 0) << "the second video";
    }
    s.run(std::max(AdService::kLateRewardSeconds, AdService::kNoVideoNoticeSeconds) + 0.2);
    EXPECT_EQ(place.paid(s), paid ? 1 : 0) << "nothing more was paid later";
    EXPECT_FALSE(s.shown("AdOverlay/NoVideo")) << "the notice has gone";
    place.goesOn(s, paid);
}

INSTANTIATE_TEST_SUITE_P(AdvertFaults, VideoUnderFaults, ::testing::ValuesIn(everyFault(kVideos)),
                         caseName<VideoPlace>);

// ---- interstitials ---------------------------------------------------------------------------

// A place where the game asks for an interstitial.
struct InterstitialPlace {
    const char* name;
    void (*reach)(Session&);
    /// What the game does there that asks for one.
    void (*ask)(Session&);
    /// With the advert gone (the player never closed it), the screen's buttons answer.
    void (*goesOn)(Session&);
    /// False where the first request comes after a slow advert has loaded.
    bool asksAtOnce = true;
};

const InterstitialPlace kInterstitials[] = {
    {"LevelWon", [](Session& s) { s.playLevel1(); },
     [](Session&) { GameManager::staticscript->LevelComplete(); },
     [](Session& s) {
         s.run(1.2);
         EXPECT_TRUE(s.tap("Canvas/LevelComplete/Panel/Next"));
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"LevelFailed", [](Session& s) { s.playLevel1(); },
     [](Session& s) {
         GameManager::staticscript->LevelFail();
         s.run(0.6);  // the interstitial follows the fail screen
     },
     [](Session& s) {
         EXPECT_TRUE(s.tap("Canvas/LevelFail/Panel/Home"));
         EXPECT_EQ(s.scene(), "LoadScene");
     }},
    {"Pause", [](Session& s) { s.playLevel1(); },
     [](Session& s) { ASSERT_TRUE(s.tap("Canvas/PlayArea/PauseButton")); },
     [](Session& s) {
         float clock = GameManager::staticscript->mf_remainingTime;
         s.run(1.5);  // the pause screen's buttons pop in
         EXPECT_LT(GameManager::staticscript->mf_remainingTime, clock) << "the clock runs under the pause";
         EXPECT_TRUE(s.tap("Canvas/Pause/Panel/Resume"));
         s.run(1.5);
         EXPECT_FALSE(s.shown("Canvas/Pause"));
         EXPECT_TRUE(s.engine->findObjectOfType<rw::VehicleController>()->canControl) << "driving again";
         EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
     }},
    {"Menu",
     [](Session& s) {
         s.withAdverts();
         s.openScene("MenuScene");
     },
     [](Session& s) { s.run(5.1); },  // the menu asks every 5 s
     [](Session& s) {
         s.run(12.0);  // two more of the menu's requests; the pacing drops them
         EXPECT_LE(s.ads().interstitialsShown(), 1) << "at most one per 15 s of game time";
         s.runWhile([&] { return s.ads().showing() != AdService::Showing::Nothing; });
         if (s.shown("Canvas/DailyBonusPanel")) {
             EXPECT_TRUE(s.tap("Canvas/DailyBonusPanel/Panel/Close"));
         }
         s.run(0.5);
         EXPECT_TRUE(s.tap("Canvas/MenuUI/Play"));
         EXPECT_EQ(StaticVariables::sv_sLoadScene, "CarSelection");
         EXPECT_EQ(s.scene(), "LoadScene");
     },
     false},
};

class InterstitialUnderFaults : public ::testing::TestWithParam<Case<InterstitialPlace>> {};

// The player never touches the advert: it closes itself, or there was none to show.
TEST_P(InterstitialUnderFaults, NoScreenWaitsForIt) {
    const InterstitialPlace& place = *GetParam().place;
    const rw::AdFaults faults = parseFaults(*GetParam().fault);
    Session s;
    place.reach(s);
    if (HasFatalFailure()) return;
    s.ads().setFaults(faults);
    place.ask(s);
    if (HasFatalFailure()) return;
    // Nothing was loaded to show with no fill or a fill still on its way.
    const bool shows = !faults.noFill && !(faults.slowFill && place.asksAtOnce);
    EXPECT_EQ(s.ads().showing() == AdService::Showing::Interstitial, shows);
    EXPECT_GE(std::count(s.ads().calls().begin(), s.ads().calls().end(), "interstitial"), 1)
        << "the game asked for one";
    s.run(AdService::kInterstitialSeconds + 0.1);
    EXPECT_EQ(s.ads().showing(), AdService::Showing::Nothing) << "no advert left on the screen";
    EXPECT_FLOAT_EQ(s.engine->time().timeScale(), 1.0f) << "game time runs again";
    place.goesOn(s);
}

INSTANTIATE_TEST_SUITE_P(AdvertFaults, InterstitialUnderFaults,
                         ::testing::ValuesIn(everyFault(kInterstitials)), caseName<InterstitialPlace>);

// ---- a late reward, after the player has moved on --------------------------------------------

// The video closes, nothing seems to happen, and the player goes on before its reward arrives
// (2 s later): the reward pays what that video was asked for, or nothing where that no longer makes
// sense, and never touches what the player is doing now.
struct MovedOn {
    const char* name;
    void (*play)(Session&);
};

const VideoPlace& videoAt(std::string_view name) {
    for (const VideoPlace& p : kVideos)
        if (p.name == name) return p;
    ADD_FAILURE() << "no video place " << name;
    return kVideos[0];
}

void watchWithTheRewardLate(Session& s, const std::string& button) {
    rw::AdFaults late;
    late.rewardLate = true;
    s.ads().setFaults(late);
    ASSERT_TRUE(s.tap(button));
    ASSERT_EQ(s.ads().showing(), AdService::Showing::Rewarded);
    s.runWhile([&] { return s.ads().showing() != AdService::Showing::Nothing; });
    ASSERT_EQ(s.ads().rewardsEarned(), 1) << "watched to its end; the reward is on its way";
}

const MovedOn kMovedOn[] = {
    {"CarVideoThenTheNextCar",
     [](Session& s) {
         videoAt("CarUnlock").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         watchWithTheRewardLate(s, "Canvas/CarPage/Buttons/Watch");
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(s.tap("Canvas/CarPage/Buttons/Next"));
         s.run(AdService::kLateRewardSeconds + 0.2);
         ASSERT_EQ(CameraHandler::staticscript->mi_carIndex, 3);
         EXPECT_EQ(s.store().GetString("sv_prefVehiclesBought"), "1100000000000000000000000")
             << "the car the video was for, not the one in view";
         EXPECT_EQ(s.store().GetInt("latestCarUnlock"), 2);
         EXPECT_EQ(s.coins(), s.coinsAtStart);
         EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Watch")) << "car 3 is still locked";
         EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Buy"));
         EXPECT_FALSE(s.shown("Canvas/CarPage/Buttons/Select"));
     }},
    {"ContinueVideoThenTheCountdownRunsOut",
     [](Session& s) {
         videoAt("Continue").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         s.run(2.9);  // about 1 s left on the offer's countdown
         watchWithTheRewardLate(s, "Canvas/PreFail/Panel/WatchVideo");
         if (::testing::Test::HasFatalFailure()) return;
         s.run(AdService::kLateRewardSeconds + 0.2);
         EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail) << "the countdown ran out first";
         EXPECT_EQ(s.log.count("Game continued"), 0) << "a failed level is not resumed";
         EXPECT_FALSE(s.shown("Canvas/PreFail"));
         EXPECT_TRUE(s.shown("Canvas/LevelFail"));
     }},
    {"ContinueVideoThenGiveUp",
     [](Session& s) {
         videoAt("Continue").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         watchWithTheRewardLate(s, "Canvas/PreFail/Panel/WatchVideo");
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(s.tap("Canvas/PreFail/Panel/Close"));
         s.run(AdService::kLateRewardSeconds + 0.2);
         EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
         EXPECT_EQ(s.log.count("Game continued"), 0);
         EXPECT_TRUE(s.shown("Canvas/LevelFail"));
     }},
    {"CoinsVideoThenNext",
     [](Session& s) {
         videoAt("Coins").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         watchWithTheRewardLate(s, "Canvas/LevelComplete/Panel/DoubleCoins");
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(s.tap("Canvas/LevelComplete/Panel/Next"));
         s.run(AdService::kLateRewardSeconds + 0.2);
         EXPECT_NE(s.scene(), "Game_Theme_1") << "on the way to the level carousel";
         EXPECT_EQ(s.coins() - s.coinsAtStart, 3500) << "what the button said it pays";
     }},
    {"SkipVideoThenRetry",
     [](Session& s) {
         videoAt("SkipLevel").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         watchWithTheRewardLate(s, "Canvas/LevelFail/Panel/Skip");
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(s.tap("Canvas/LevelFail/Panel/Retry"));
         s.run(AdService::kLateRewardSeconds + 0.2);
         EXPECT_EQ(s.store().GetInt(StaticVariables::sv_iprefLevels), 2) << "the skip opened the next level";
         s.runWhile([&] { return s.scene() != "Game_Theme_1"; }, 5.0);
         EXPECT_EQ(s.scene(), "Game_Theme_1");
         s.run(1.0);
         EXPECT_EQ(s.engine->scenes().loadCount() - s.loadsAtStart, 2)
             << "the retry goes on: the loading scene, then the level, once";
     }},
    {"WelcomeBackVideoThenClaim",
     [](Session& s) {
         videoAt("WelcomeBack").reach(s);
         if (::testing::Test::HasFatalFailure()) return;
         watchWithTheRewardLate(s, "AdManager/Canvas/Welcomebackpoup/Panel/Video");
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(s.tap("AdManager/Canvas/Welcomebackpoup/Panel/Claim"));
         s.runWhile([&] {
             s.closeInterstitial();
             return s.scene() == "Splash";
         });
         ASSERT_EQ(s.scene(), "MenuScene");
         const int loads = s.engine->scenes().loadCount();
         s.run(AdService::kLateRewardSeconds + 2.5);
         EXPECT_EQ(s.coins() - s.coinsAtStart, 1500) << "the pop-up's one gift: the claim the player chose";
         EXPECT_EQ(s.engine->scenes().loadCount(), loads) << "the menu is not opened again";
         EXPECT_FALSE(s.shown("AdManager/Canvas/Loading"));
     }},
};

class LateRewardAfterMovingOn : public ::testing::TestWithParam<const MovedOn*> {};

TEST_P(LateRewardAfterMovingOn, PaysWhatItsVideoWasForOrNothing) {
    Session s;
    GetParam()->play(s);
}

INSTANTIATE_TEST_SUITE_P(AdvertFaults, LateRewardAfterMovingOn, ::testing::ValuesIn([] {
                             std::vector<const MovedOn*> cases;
                             for (const MovedOn& m : kMovedOn) cases.push_back(&m);
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<const MovedOn*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
