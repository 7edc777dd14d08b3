// UIHandler: the screen switches of a won, failed, paused and resumed level, the coin award with
// its count-up, and the warning panel.
#include <gtest/gtest.h>

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/cameras/CameraTouchMovementControl.h"
#include "game/hud/HudScene.h"
#include "game/hud/UIHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/state/Progress.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace rw;
using hudtest::HudScene;

namespace {

// Each test gets a fixture object of its own, and so a freshly started scene. The handler is taken
// from its static pointer only after the scene has started, because that pointer is set while the
// component is enabled and is null otherwise.
class UIHandlerTest : public ::testing::Test {
protected:
    HudScene s;
    UIHandler* ui = nullptr;
    void SetUp() override {
        s.start();
        ui = UIHandler::staticscript;
        ASSERT_NE(ui, nullptr);
        // Comparing with the component found by path proves that the pointer belongs to this scene
        // and was not left over from an engine of an earlier test.
        ASSERT_EQ(ui, s.comp<UIHandler>("UI"));
    }
    std::string text(const char* path) { return s.comp<Text>(path)->text; }
    // This is a running count, so tests read it before the action and compare the difference.
    int interstitials() { return s.engine.system<AdService>().interstitialsShown(); }
};

// ---- level complete: the award table and the count-up ------------------------------------------

struct AwardCase {
    int level;
    int starValue;
    int award;
};

// A parameterised suite has its own base class and cannot use the fixture above, so its test
// builds and starts the scene in its body.
class UIHandlerAwardTest : public ::testing::TestWithParam<AwardCase> {};

TEST_P(UIHandlerAwardTest, PaysTheAwardOfTheScreenValueIntoTheBalance) {
    const AwardCase& c = GetParam();
    HudScene s;
    s.start();
    // The level has to be selected before the call, because the award depends on it as well as on
    // the star value: three stars pay 925 on level 1 but 2200 on level 4.
    StaticVariables::sv_ilevelSelected = c.level;
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 100);
    UIHandler::staticscript->LevelCompleteUI(c.starValue);
    EXPECT_EQ(UIHandler::staticscript->cashValue(), c.award);
    // No frame has run yet, so this shows that the whole award is stored inside the call. The
    // count-up that follows is display only, and the payment does not depend on it reaching its
    // end.
    EXPECT_EQ(Progress::coins(s.engine), 100 + c.award);
    EXPECT_EQ(UIHandler::CoinAward(c.starValue, c.level), c.award);
    // The count-up starts 0.2 s after the call and ends at 0.7 s, so 0.75 s is just enough for the
    // final numbers to stand in all three texts.
    s.run(0.75);
    EXPECT_EQ(s.comp<Text>("Canvas/LevelComplete/CashEarned")->text, std::to_string(c.award));
    EXPECT_EQ(s.comp<Text>("Canvas/Money")->text, std::to_string(100 + c.award));
    EXPECT_EQ(s.comp<Text>("Canvas/LevelComplete/Total")->text, std::to_string(100 + c.award));
}

// The paying rows fit 500 plus the level times 125, 275 or 425 for star values 1, 2 and 3. Level 4
// with three stars gives 500 + 4 × 425 = 2200, and level 7 with one star gives 500 + 7 × 125 =
// 1375. A new row with another level should follow the same sum.
INSTANTIATE_TEST_SUITE_P(Table, UIHandlerAwardTest,
                         ::testing::Values(AwardCase{1, 1, 625}, AwardCase{1, 3, 925}, AwardCase{4, 2, 1600},
                                           AwardCase{4, 3, 2200}, AwardCase{10, 3, 4750},
                                           AwardCase{7, 1, 1375},
                                           // Any other value pays nothing (the 4 of a one-star timed level).
                                           AwardCase{3, 4, 0}, AwardCase{3, 0, 0}, AwardCase{3, -1, 0},
                                           AwardCase{3, 5, 0}),
                         [](const auto& info) {
                             // A negative star value is spelled out: names take letters, digits and _.
                             int stars = info.param.starValue;
                             // The row with level 3 and star value -1 becomes Level3StarsMinus1.
                             // Test names must be unique in the suite, so two rows may not share
                             // both level and star value.
                             return "Level" + std::to_string(info.param.level) + "Stars" +
                                    (stars < 0 ? "Minus" + std::to_string(-stars) : std::to_string(stars));
                         });

TEST_F(UIHandlerTest, TheAwardCountsUpWhileTheBalanceShowsItsNewTotalFromTheFirstStep) {
    StaticVariables::sv_ilevelSelected = 4;
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 50);
    // Sample times are measured from this moment, not from the previous sample, so rounding to
    // whole frames does not add up over the test.
    double t0 = s.now();
    ui->LevelCompleteUI(3);  // 2200
    s.runUntil(t0, 0.19);
    EXPECT_EQ(text("Canvas/LevelComplete/CashEarned"), "-");  // the count-up waits 0.2 s
    EXPECT_EQ(text("Canvas/Money"), "-");
    s.runUntil(t0, 0.2);
    EXPECT_EQ(text("Canvas/LevelComplete/CashEarned"), "0");
    EXPECT_EQ(text("Canvas/Money"), "2250");
    EXPECT_EQ(text("Canvas/LevelComplete/Total"), "2250");
    s.runUntil(t0, 0.45);
    // 0.45 s is the middle of the count from 0.2 s to 0.7 s, so half of 2200 is due. The number
    // climbs by 4400 a second, which makes the tolerance of 45 worth about 10 ms.
    EXPECT_NEAR(std::stoi(text("Canvas/LevelComplete/CashEarned")), 1100, 45);
    EXPECT_EQ(text("Canvas/Money"), "2250");
    s.runUntil(t0, 0.7);
    EXPECT_EQ(text("Canvas/LevelComplete/CashEarned"), "2200");
    s.run(1.0);
    EXPECT_EQ(text("Canvas/LevelComplete/CashEarned"), "2200");
    // 50 + 2200 = 2250. A second payment at the end of the count-up would leave 4450 here.
    EXPECT_EQ(Progress::coins(s.engine), 2250);  // paid once
}

// Star value 4 pays nothing, yet the count-up still has to run: it replaces the placeholder with
// "0" and writes the unchanged balance, so the complete screen never keeps its "-" texts.
TEST_F(UIHandlerTest, ANoCoinCompleteCountsFromZeroToZeroAndLeavesTheBalance) {
    StaticVariables::sv_ilevelSelected = 6;
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 777);
    ui->LevelCompleteUI(4);
    s.run(0.75);
    EXPECT_EQ(text("Canvas/LevelComplete/CashEarned"), "0");
    EXPECT_EQ(text("Canvas/Money"), "777");
    EXPECT_EQ(Progress::coins(s.engine), 777);
}

TEST_F(UIHandlerTest, LevelCompleteSwapsTheHudForTheCompleteScreenAndSpinsTheCamera) {
    ASSERT_NE(CameraTouchMovementControl::Instance, nullptr);
    EXPECT_FALSE(CameraTouchMovementControl::Instance->LevelFailRoateCam);
    // The car and camera are checked before the call too, so that the expectations below prove a
    // change and not a starting value.
    ASSERT_TRUE(s.carControlled());
    ui->LevelCompleteUI(2);
    EXPECT_FALSE(s.carControlled());
    EXPECT_FALSE(s.shown("Canvas/PlayArea"));
    EXPECT_TRUE(s.shown("Canvas/LevelComplete"));
    EXPECT_FALSE(s.shown("Canvas/LevelFail"));
    EXPECT_FALSE(s.shown("Canvas/Pause"));
    // The same camera flag serves the won and the lost level, whatever its name suggests; the
    // level-fail test below expects it as well.
    EXPECT_TRUE(CameraTouchMovementControl::Instance->LevelFailRoateCam);
    // It changes neither state.
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);
}

// ---- level fail ---------------------------------------------------------------------------------

TEST_F(UIHandlerTest, LevelFailHidesThePopUpShowsTheFailScreenAndHalfASecondLaterSoundAndAdvert) {
    // The pop-up is opened by hand so that there is something for the fail screen to hide.
    s.obj("Canvas/PreFail")->setActive(true);
    auto* failSound = s.comp<AudioSource>("Sound/Fail");
    int before = interstitials();
    double t0 = s.now();
    ui->LevelFailUI();
    EXPECT_FALSE(s.shown("Canvas/PreFail"));
    EXPECT_TRUE(s.shown("Canvas/LevelFail"));
    EXPECT_TRUE(s.shown("Canvas/PlayArea"));  // not touched
    EXPECT_TRUE(CameraTouchMovementControl::Instance->LevelFailRoateCam);
    // 0.48 s and 0.52 s enclose the half-second delay with 20 ms to spare on each side for the
    // frame step. Sound and advert belong to the same delayed step.
    s.runUntil(t0, 0.48);
    EXPECT_FALSE(failSound->isPlaying());
    EXPECT_EQ(interstitials(), before);
    s.runUntil(t0, 0.52);
    EXPECT_TRUE(failSound->isPlaying());
    EXPECT_EQ(interstitials(), before + 1);
}

TEST_F(UIHandlerTest, LevelFailShowsTheCoinBalanceOnItsSecondDisplay) {
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 2750);
    ui->LevelFailUI();
    // This text sits under the complete screen's object, but the fail screen has to fill it too,
    // with the stored balance and no award added.
    EXPECT_EQ(text("Canvas/LevelComplete/Total"), "2750");
    EXPECT_EQ(Progress::coins(s.engine), 2750);  // nothing paid for a failed level
}

TEST_F(UIHandlerTest, LevelFailWithoutASoundPlayerStillAsksForTheAdvert) {
    s.obj("Sound")->setActive(false);
    // Disabling the sound object clears the static pointer, so the delayed step meets a null sound
    // player. It must pass over the sound and still reach the advert request.
    ASSERT_EQ(SoundManager::staticscript, nullptr);
    int before = interstitials();
    ui->LevelFailUI();
    s.run(0.6);
    EXPECT_EQ(interstitials(), before + 1);
}

// ---- pause and resume ---------------------------------------------------------------------------

TEST_F(UIHandlerTest, PauseSwapsTheHudForThePauseScreenAndHidesTheHelpPicture) {
    Image* help = s.comp<Image>("Canvas/Help");
    // The help picture is switched on first, otherwise finding it hidden after the pause would
    // prove nothing.
    help->setEnabled(true);
    LogCapture log;
    ui->PauseUI();
    EXPECT_TRUE(log.contains("ui pause"));
    EXPECT_FALSE(s.shown("Canvas/PlayArea"));
    EXPECT_TRUE(s.shown("Canvas/Pause"));
    EXPECT_FALSE(help->enabled());
    // Pausing here only swaps screens: the state stays Gameplay and the time scale stays 1, so
    // game time and everything timed by it goes on. The mission clock test further down rests on
    // this.
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);
}

TEST_F(UIHandlerTest, ResumeShowsThePauseScreenUntilOneSecondAndTheHudFromOnePointTwoFive) {
    ui->PauseUI();
    // Three seconds give the pause screen time to bring up its fade picture, which the resume must
    // then switch off at once.
    s.run(3.0);
    Image* fade = s.comp<Image>("Canvas/Fade");
    ASSERT_TRUE(fade->enabled());
    LogCapture log;
    double t0 = s.now();
    ui->ResumeUI();
    EXPECT_TRUE(log.contains("ui resume"));
    EXPECT_FALSE(fade->enabled());
    struct Row {
        double t;
        bool pause, hud;
    };
    // The samples lie 10 ms before and after each switch. Between 1 s and 1.25 s neither the pause
    // screen nor the HUD is shown. Rows must stay in rising order, because time only runs forward
    // from one to the next.
    const Row rows[] = {{0.5, true, false},   {0.99, true, false}, {1.01, false, false},
                        {1.24, false, false}, {1.26, false, true}, {3.0, false, true}};
    for (const Row& r : rows) {
        s.runUntil(t0, r.t);
        EXPECT_EQ(s.shown("Canvas/Pause"), r.pause) << r.t;
        EXPECT_EQ(s.shown("Canvas/PlayArea"), r.hud) << r.t;
    }
}

TEST_F(UIHandlerTest, APauseDuringAResumeKeepsThePauseScreen) {
    ui->PauseUI();
    s.run(3.0);
    ui->ResumeUI();
    s.run(0.5);
    ui->PauseUI();  // the resume's hide (at 1 s) and HUD (at 1.25 s) must not follow
    // By now 2.5 s have passed since the resume, well beyond both of its steps, so a step the
    // second pause failed to cancel would show.
    s.run(2.0);
    EXPECT_TRUE(s.shown("Canvas/Pause"));
    EXPECT_FALSE(s.shown("Canvas/PlayArea"));
}

// ---- the mission clock goes on under the pause screen --------------------------------------------

TEST_F(UIHandlerTest, ATimerThatRunsOutUnderThePauseScreenFailsTheLevel) {
    GameManager* gm = GameManager::staticscript;
    ASSERT_NE(gm, nullptr);
    // The state goes back to None so that the start sequence below is what begins play, as the
    // assertion after it confirms.
    StaticVariables::enum_GameState = e_GameState::None;
    gm->SetLevelData(s.obj("LevelDef"));
    // Setting the sky brings up the renderer; attach the screen widgets to it here, between frames
    // (attaching inside a frame's system loop currently invalidates the engine's system list).
    UiSystem::of(s.engine).connectRenderer();
    // The limit is written after the level data has been handed over, so that these two seconds
    // are what the clock counts down.
    gm->mf_remainingTime = 2.0f;
    gm->StartSequence("DelayInGameStart", gm->DelayInGameStart(0.0f));
    s.run(0.1);
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    ui->PauseUI();
    // At most 1.6 s of the 2 s are used at this point, so the level is still in play; the next 0.6
    // s take the total past the limit.
    s.run(1.5);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    s.run(0.6);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
    EXPECT_TRUE(s.shown("Canvas/LevelFail"));
    EXPECT_TRUE(s.shown("Canvas/Pause"));  // the fail screen comes up over the pause screen
}

// ---- warning panel ------------------------------------------------------------------------------

TEST_F(UIHandlerTest, TheWarningPanelScalesInHoldsThreeSecondsAndScalesOut) {
    GameObject* panel = s.obj("Canvas/Warning");
    double t0 = s.now();
    ui->ParkBetterMessageIn("Park better!");
    EXPECT_EQ(text("Canvas/Warning/Text"), "Park better!");
    struct Sample {
        double t;
        float scale;
    };
    // The panel grows for 0.25 s, holds for 3 s and shrinks for 0.25 s. At 3.375 s half of the
    // shrinking is done, which gives 0.5. The tolerance of 0.041 is about 10 ms of movement at
    // four units a second.
    const Sample samples[] = {{0.125, 0.5f}, {0.25, 1.0f}, {1.5, 1.0f}, {3.24, 1.0f},
                              {3.375, 0.5f}, {3.5, 0.0f},  {5.0, 0.0f}};
    for (const Sample& x : samples) {
        s.runUntil(t0, x.t);
        uitest::expectVec(panel->transform().localScale(), Vector3::one() * x.scale, 0.041f,
                          "at " + std::to_string(x.t));
    }
}

TEST_F(UIHandlerTest, ASecondWarningOnlyReplacesTheTextAndKeepsThePanelsTiming) {
    GameObject* panel = s.obj("Canvas/Warning");
    double t0 = s.now();
    ui->ParkBetterMessageIn("first");
    for (double when : {0.1, 2.0, 3.3}) {  // scaling in, holding, scaling out
        s.runUntil(t0, when);
        std::string msg = "again at " + std::to_string(when);
        ui->ParkBetterMessageIn(msg);
        EXPECT_EQ(text("Canvas/Warning/Text"), msg);
    }
    // The latest message came at 3.3 s, yet the panel is half closed as the first message's timing
    // demands. A message that restarted the sequence would have the panel growing again.
    s.runUntil(t0, 3.375);
    EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 0.041f);
    s.runUntil(t0, 3.51);
    EXPECT_NEAR(panel->transform().localScale().x, 0.0f, 1e-5f);
    // Once the panel is gone a new message shows it again.
    double t1 = s.now();
    ui->ParkBetterMessageIn("later");
    s.runUntil(t1, 0.26);
    EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(UIHandlerTest, UpdateCashTextShowsTheStoredBalance) {
    Progress::store(s.engine).SetInt(StaticVariables::sv_iprefMoneyEarned, 4321);
    // The balance is written directly, without a count-up, so no frame has to run before the text
    // is read.
    ui->UpdateCashText();
    EXPECT_EQ(text("Canvas/Money"), "4321");
}

// This uses a plain TEST and an inner block because the scene has to be destroyed while the test
// is still running, to look at the pointer afterwards.
TEST(UIHandlerInstance, IsSetWhileEnabledAndClearedWhenDisabledOrDestroyed) {
    {
        HudScene s;
        s.start();
        UIHandler* first = s.comp<UIHandler>("UI");
        EXPECT_EQ(UIHandler::staticscript, first);
        s.obj("UI")->setActive(false);
        // Disabling the object is enough to clear the pointer, so code that reaches the handler
        // through it has to expect null while the scene is alive.
        EXPECT_EQ(UIHandler::staticscript, nullptr);
        s.obj("UI")->setActive(true);
        EXPECT_EQ(UIHandler::staticscript, first);
    }
    EXPECT_EQ(UIHandler::staticscript, nullptr);  // a finished engine leaves none set
}

}  // namespace
