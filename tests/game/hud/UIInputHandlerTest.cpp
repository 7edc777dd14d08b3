// UIInputHandler: the menu-state guard, exact command names, and every command of the table.
#include <gtest/gtest.h>

#include "game/ads/AdManager.h"
#include "game/hud/HudScene.h"
#include "game/hud/UIHandler.h"
#include "game/hud/UIInputHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/state/Progress.h"
#include "platform/services/AdService.h"
#include "platform/services/LinkService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace rw;
using hudtest::HudScene;

namespace {

// Starts a scene for each test and sends commands through the static router pointer, as strings.
// Results are read from the scene, the static variables and the advert and link services, so a
// test sees the effect of a command and not which method handled it.
class UIInputHandlerTest : public ::testing::Test {
protected:
    HudScene s;
    UIInputHandler* router = nullptr;
    void SetUp() override {
        s.start();
        router = UIInputHandler::mee;
        ASSERT_NE(router, nullptr);
    }
    AdService& ads() { return s.engine.system<AdService>(); }
    // The manager belongs to the engine and is dereferenced unchecked, so this works only once the
    // scene has started and brought one up.
    AdManager& adManager() { return *AdManager::Instance(s.engine); }

    // Everything a command could change, to tell "nothing happened" apart.
    struct Snapshot {
        std::string loadScene;
        bool pendingLoad;
        // Counts are enough for adverts and links, since each list only has to show whether
        // something was added between two snapshots.
        size_t adCalls;
        size_t links;
        bool pause, hud, levelFail;
        e_GameState game;
        int car, initialLevel, coins, rewardType;
        bool handPage;
        // The defaulted comparison covers each member, so a new field takes part in the "nothing
        // happened" checks without further code, as long as snapshot() fills it.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        // The values are matched to the fields by position. Swapping two neighbours of the same
        // type, such as the pause and HUD flags, would still compile, so a new field needs its
        // value at the same place here.
        return {StaticVariables::sv_sLoadScene,
                s.engine.scenes().hasPendingLoad(),
                ads().calls().size(),
                s.engine.system<LinkService>().opened().size(),
                s.shown("Canvas/Pause"),
                s.shown("Canvas/PlayArea"),
                s.shown("Canvas/LevelFail"),
                StaticVariables::enum_GameState,
                StaticVariables::sv_iselectedCar,
                StaticVariables::sv_iInitialLevel,
                Progress::coins(s.engine),
                adManager().rewardType,
                router->UIhandpage};
    }
};

TEST_F(UIInputHandlerTest, StartingSetsTheRouterAndClearsThePendingCoinsVideo) {
    EXPECT_EQ(router, s.comp<UIInputHandler>("Router"));
    EXPECT_FALSE(router->UIhandpage);  // the scene set it; starting clears it
}

TEST_F(UIInputHandlerTest, EveryCommandIsIgnoredWhileTheMenuStateIsNone) {
    StaticVariables::enum_MenuState = e_MenuState::None;
    Snapshot before = snapshot();
    // The list mixes commands that load scenes, show adverts, open links and switch screens, so a
    // guard placed in only some of the branches would be noticed.
    for (const char* c : {"Pause", "Resume", "Retry", "Home", "Next", "Play", "Video200", "Skiplevel",
                          "MoreGames", "Restart", "CarBack", "LevelBack"}) {
        SCOPED_TRACE(c);
        router->InputRecieved(c);
        EXPECT_TRUE(snapshot() == before);
    }
    // Some commands act through delayed steps that a snapshot taken at once cannot show. Half a
    // second of running would bring out the start of such a sequence.
    s.run(0.5);
    EXPECT_TRUE(s.carControlled());  // the car keeps driving, and no pause screen opens
    EXPECT_TRUE(s.shown("Canvas/PlayArea"));
    EXPECT_FALSE(s.shown("Canvas/Pause"));
}

TEST_F(UIInputHandlerTest, NamesAreMatchedExactlyAndUnknownOnesDoNothing) {
    Snapshot before = snapshot();
    // Neither letter case nor surrounding spaces are forgiven, and an empty string is just another
    // unknown name.
    for (const char* c :
         {"pause", "PAUSE", "Pause ", " Pause", "home", "video200", "", "Jump", "Settings", "About"}) {
        SCOPED_TRACE(c);
        router->InputRecieved(c);
        EXPECT_TRUE(snapshot() == before);
    }
}

// ---- scene changes through the loading scene -----------------------------------------------------

struct SceneCase {
    const char* command;
    int level;
    const char* target;
    // Tells whether the command itself asks for an interstitial on its way out: LevelBack and
    // CarBack do, the others in the table do not.
    bool interstitial;
};

class UIInputHandlerSceneTest : public ::testing::TestWithParam<SceneCase> {};

// A scene change has two parts: the command stores the real target in sv_sLoadScene and loads
// LoadScene, which reads the target later. The test checks the stored name at once and the active
// scene one frame on, because a load stays pending until a frame runs.
TEST_P(UIInputHandlerSceneTest, GoesToTheTargetThroughTheLoadingScene) {
    const SceneCase& c = GetParam();
    HudScene s;
    s.start();
    StaticVariables::sv_ilevelSelected = c.level;
    int shownBefore = s.engine.system<AdService>().interstitialsShown();
    UIInputHandler::mee->InputRecieved(c.command);
    EXPECT_EQ(StaticVariables::sv_sLoadScene, c.target);
    EXPECT_EQ(s.engine.system<AdService>().interstitialsShown(), shownBefore + (c.interstitial ? 1 : 0));
    s.run(uitest::kDt);
    EXPECT_EQ(s.engine.scenes().activeSceneName(), "LoadScene");
}

// Only Next looks at the level. Levels 25 and 26 lead to the menu, while 24 and 27 on either side
// lead to the level selection, so the rule is about these two levels and not about everything from
// 25 up. For the other commands the level is only a filler.
INSTANTIATE_TEST_SUITE_P(
    Table, UIInputHandlerSceneTest,
    ::testing::Values(
        SceneCase{"Play", 1, "CarSelection", false}, SceneCase{"Upgrade", 1, "CarSelection", false},
        SceneCase{"UpgradeLF", 1, "CarSelection", false}, SceneCase{"LevelBack", 1, "CarSelection", true},
        SceneCase{"CarBack", 1, "MenuScene", true}, SceneCase{"Home", 1, "MenuScene", false},
        SceneCase{"Next", 1, "LevelSelection", false}, SceneCase{"Next", 24, "LevelSelection", false},
        SceneCase{"Next", 25, "MenuScene", false}, SceneCase{"Next", 26, "MenuScene", false},
        SceneCase{"Next", 27, "LevelSelection", false},
        // The level-fail screen's retry: the same gameplay scene again.
        SceneCase{"Restart", 3, "Game_Theme_1", false}),
    [](const auto& info) {
        // Command and level together keep the names unique, for example NextAtLevel25.
        return std::string(info.param.command) + "AtLevel" + std::to_string(info.param.level);
    });

TEST_F(UIInputHandlerTest, NextLogsTheLevelAndTheMenuTurn) {
    StaticVariables::sv_ilevelSelected = 25;
    LogCapture log;
    router->InputRecieved("Next");
    EXPECT_TRUE(log.contains("level is ::25"));
    EXPECT_TRUE(log.contains("scene menu"));
}

TEST_F(UIInputHandlerTest, RestartAfterALoadGoesBackToTheGameplayScene) {
    // The fail state is set by hand to match the screen this button belongs to; the command must
    // work although the level is already over.
    StaticVariables::enum_GameState = e_GameState::LevelFail;
    router->InputRecieved("Restart");
    s.run(uitest::kDt);
    ASSERT_EQ(s.engine.scenes().activeSceneName(), "LoadScene");
    EXPECT_EQ(StaticVariables::sv_sLoadScene, "Game_Theme_1");  // what the loading scene opens next
}

// ---- in play -------------------------------------------------------------------------------------

TEST_F(UIInputHandlerTest, PauseOpensThePauseScreenAndAsksForAnInterstitial) {
    LogCapture log;
    int before = ads().interstitialsShown();
    router->InputRecieved("Pause");
    EXPECT_TRUE(log.contains("Pause click"));
    EXPECT_FALSE(s.carControlled());
    EXPECT_TRUE(s.shown("Canvas/Pause"));
    EXPECT_FALSE(s.shown("Canvas/PlayArea"));
    EXPECT_EQ(ads().interstitialsShown(), before + 1);
    // Opening the pause screen leaves the game state at Gameplay, so code that needs to know about
    // the pause cannot read it from there.
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

TEST_F(UIInputHandlerTest, ResumeClosesThePauseScreenOnItsTimeline) {
    router->InputRecieved("Pause");
    s.run(3.0);
    // The pause's interstitial holds game time while it covers the screen: the player closes it.
    ASSERT_TRUE(ads().closeShowing());
    s.run(3.0);
    // The car is still held after all the waiting, so its return below comes from the Resume
    // command and not from a timeout.
    ASSERT_FALSE(s.carControlled());
    double t0 = s.now();
    router->InputRecieved("Resume");
    EXPECT_TRUE(s.carControlled());  // driving comes back at once; the HUD 1.25 s later
    s.runUntil(t0, 0.99);
    EXPECT_TRUE(s.shown("Canvas/Pause"));
    s.runUntil(t0, 1.26);
    EXPECT_FALSE(s.shown("Canvas/Pause"));
    EXPECT_TRUE(s.shown("Canvas/PlayArea"));
}

// Retry and Restart are different commands: Retry on the pause screen ends the level as failed and
// brings up the fail screen, while Restart loads the gameplay scene again.
TEST_F(UIInputHandlerTest, RetryFromThePauseScreenFailsTheLevel) {
    router->InputRecieved("Pause");
    s.run(1.0);
    router->InputRecieved("Retry");
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
    EXPECT_TRUE(s.shown("Canvas/LevelFail"));
    EXPECT_FALSE(s.shown("Canvas/Pause"));
    EXPECT_FALSE(s.engine.scenes().hasPendingLoad());  // not a restart
}

TEST_F(UIInputHandlerTest, SkiplevelAsksForAVideoWhoseRewardSkipsTheLevel) {
    StaticVariables::sv_ilevelSelected = 5;
    // The stored progress equals the selected level, so the unlock is visible as a step from 5 to
    // 6.
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefLevels, 5);
    router->InputRecieved("Skiplevel");
    // The reward type is set when the video is requested and decides what is paid at its end: 2
    // skips the level, 1 pays coins. Nothing is unlocked until the video has run its full length,
    // hence the extra 0.1 s below.
    EXPECT_EQ(adManager().rewardType, 2);
    EXPECT_EQ(ads().rewardedShown(), 1);
    s.engine.runFor(AdService::kRewardedSeconds + 0.1, uitest::kDt);
    EXPECT_EQ(Progress::unlockedLevel(s.engine), 6);
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 5);  // the same level starts again
}

// The request marks the coin page as pending, and the earned video settles both: 10 + 2500 + 1000
// = 3510. The flag is cleared with the payment, so the 1000 cannot be paid again by the next
// video.
TEST_F(UIInputHandlerTest, Video200PaysThreeThousandFiveHundredWhenWatched) {
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 10);
    LogCapture log;
    router->InputRecieved("Video200");
    EXPECT_TRUE(log.contains("Show reward Video"));
    EXPECT_TRUE(router->UIhandpage);
    EXPECT_EQ(adManager().rewardType, 1);
    EXPECT_EQ(ads().rewardedShown(), 1);
    s.engine.runFor(AdService::kRewardedSeconds + 0.1, uitest::kDt);
    EXPECT_EQ(Progress::coins(s.engine), 10 + 3500);  // 2500 for the coins video, 1000 for the pending page
    EXPECT_FALSE(router->UIhandpage);
    EXPECT_EQ(s.comp<Text>("Canvas/Money")->text, "3510");
}

TEST_F(UIInputHandlerTest, AVideoClosedEarlyPaysNothing) {
    router->InputRecieved("Video200");
    s.run(1.0);
    ASSERT_TRUE(ads().closeShowing());
    // The extra seconds give a late reward the chance to arrive, which would show up as a balance
    // above 0.
    s.run(6.0);
    EXPECT_EQ(Progress::coins(s.engine), 0);
    EXPECT_TRUE(router->UIhandpage);  // still pending: the next earned video pays it
}

// ---- links, diagnostics and the commands without steps ------------------------------------------

TEST_F(UIInputHandlerTest, MoreGamesOpensThePublishersPage) {
    router->InputRecieved("MoreGames");
    // The size is asserted first because the next line reads element 0, which does not exist in an
    // empty list.
    ASSERT_EQ(s.engine.system<LinkService>().opened().size(), 1u);
    EXPECT_EQ(s.engine.system<LinkService>().opened()[0], adManager().MoreGamesLink);
}

TEST_F(UIInputHandlerTest, RateUsOnlyWritesALogLine) {
    Snapshot before = snapshot();
    LogCapture log;
    router->InputRecieved("RateUs");
    EXPECT_TRUE(log.contains("rate here"));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(UIInputHandlerTest, MenuHomeActsOnlyInTheSettingsState) {
    for (e_MenuState state :
         {e_MenuState::Menu, e_MenuState::Gameplay, e_MenuState::Pause, e_MenuState::Store}) {
        StaticVariables::enum_MenuState = state;
        // A new capture for each state keeps the empty-log check below limited to the one command
        // sent in that round.
        LogCapture log;
        Snapshot before = snapshot();
        router->InputRecieved("MenuHome");
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(log.lines().empty());
    }
    StaticVariables::enum_MenuState = e_MenuState::Settings;
    LogCapture log;
    router->InputRecieved("MenuHome");
    // In this scene the log line is the only sign that the command got past its state check,
    // because the object it would act on does not exist here.
    EXPECT_TRUE(log.contains("MenuManager_New"));  // the settings panel belongs to the menu scene
}

TEST_F(UIInputHandlerTest, CommandsOfTheFrontEndScreensSayWhichScreenIsMissing) {
    struct Row {
        const char* command;
        const char* screen;
    };
    // These commands need objects of the front-end scenes. Sent during gameplay they have to
    // report the absent one by name and leave everything else alone, not fail on a null pointer.
    const Row rows[] = {{"NextCar", "CameraHandler"},
                        {"PrevCar", "CameraHandler"},
                        {"CarSelect", "CarSelectionUIHandler"},
                        {"BuyCar", "CarSelectionUIHandler"},
                        {"LevelSelect", "LevelSelectionManager"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        Snapshot before = snapshot();
        LogCapture log;
        router->InputRecieved(r.command);
        EXPECT_TRUE(log.contains(r.screen));
        // The error must be the first line written. Using at() makes an empty log fail the test
        // with an exception instead of reading past the end.
        EXPECT_EQ(log.lines().at(0).level, LogLevel::Error);
        EXPECT_TRUE(snapshot() == before);
    }
}

// The scene has to end inside the test, so it lives in an inner block and not in a fixture.
TEST(UIInputHandlerInstance, IsClearedWhenItsRouterIsDestroyed) {
    {
        HudScene s;
        s.start();
        EXPECT_NE(UIInputHandler::mee, nullptr);
    }
    EXPECT_EQ(UIInputHandler::mee, nullptr);
}

}  // namespace
