// LevelFailTween: the pre-fail pop-up's fly-in and its three ways on after a crash — continue after
// a rewarded video, continue at once, give up — with the advert manager and the level controller.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/AdManager.h"
#include "game/hud/HudScene.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/PreLevelFail.h"
#include "game/screens/LevelFailTween.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/AdService.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace rw;
using hudtest::HudScene;

namespace {

class LevelFailTweenTest : public ::testing::Test {
protected:
    HudScene s;
    GameManager* gm = nullptr;
    void SetUp() override {
        s.start();
        gm = GameManager::staticscript;
        ASSERT_NE(gm, nullptr);
    }
    // A crash opens the pop-up (the level controller's pre-fail step) and its component starts.
    LevelFailTween* openPopUp() {
        gm->PreLevelFail();
        EXPECT_TRUE(s.shown("Canvas/PreFail"));
        s.run(uitest::kDt);
        return LevelFailTween::staticscript;
    }
    AdService& ads() { return s.engine.system<AdService>(); }
    void watchToTheEnd() { s.engine.runFor(AdService::kRewardedSeconds + 0.1, uitest::kDt); }
};

// A crash opens the pop-up from a delayed call, in the middle of a frame (after its start phase):
// the frame that first draws the pop-up already has the buttons at their starting points, and they
// are home exactly 1 s after it was shown.
TEST_F(LevelFailTweenTest, ButtonsComeInFromLeftRightAndBelow) {
    struct Button {
        const char* path;
        Vector3 scenePos, start;
    };
    const Button buttons[] = {{"Canvas/PreFail/Retry", {-200, -150, 0}, {-1000, -150, 0}},
                              {"Canvas/PreFail/Home", {200, -150, 0}, {1000, -150, 0}},
                              {"Canvas/PreFail/More", {0, -250, 0}, {0, -1000, 0}},
                              {"Canvas/PreFail/Video", {0, 50, 0}, {-1000, 50, 0}}};
    gm->ScheduleCall("PreLevelFail", 0.0f);  // the way a crash sensor opens it
    s.run(uitest::kDt);
    ASSERT_TRUE(s.shown("Canvas/PreFail"));
    double t0 = s.now();
    LevelFailTween* popup = LevelFailTween::staticscript;
    ASSERT_EQ(popup, s.comp<LevelFailTween>("Canvas/PreFail"));
    EXPECT_FALSE(popup->lfpage);
    EXPECT_EQ(popup->backdrop(), s.comp<Image>("Canvas/PreFail"));
    for (const Button& b : buttons)
        uitest::expectVec(s.obj(b.path)->transform().localPosition(), b.start, 1e-4f, b.path);
    s.runUntil(t0, 1.0);
    for (const Button& b : buttons)
        uitest::expectVec(s.obj(b.path)->transform().localPosition(), b.scenePos, 1e-4f, b.path);
    EXPECT_FLOAT_EQ(popup->backdrop()->color.a, 0.5f);  // not animated
}

TEST_F(LevelFailTweenTest, ContinueByVideoPutsTheCarBackAndKeepsPlaying) {
    LevelFailTween* popup = openPopUp();
    // The pop-up's own countdown runs under the video; give it more than the video's length so that
    // the video can be watched to its end first.
    ASSERT_NE(PreLevelFail::_instance, nullptr);
    PreLevelFail::_instance->resettimervalue = AdService::kRewardedSeconds + 2.0f;
    LogCapture log;
    popup->ContinueButtonClicked();
    EXPECT_TRUE(popup->lfpage);
    EXPECT_TRUE(log.contains("continue button clicked"));
    EXPECT_EQ(ads().rewardedShown(), 1);
    EXPECT_EQ(ads().showing(), AdService::Showing::Rewarded);
    s.run(AdService::kRewardedSeconds - 0.5);
    EXPECT_FALSE(gm->checkLevelFailVideo);  // nothing is paid before the end of the video
    EXPECT_TRUE(s.shown("Canvas/PreFail"));
    s.run(0.6);
    EXPECT_FALSE(popup->lfpage);
    EXPECT_TRUE(gm->checkLevelFailVideo);
    EXPECT_TRUE(log.contains("Game continued"));
    EXPECT_FALSE(s.shown("Canvas/PreFail"));
    EXPECT_EQ(LevelFailTween::staticscript, nullptr);  // hidden: the advert manager no longer finds it
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    EXPECT_TRUE(gm->resetCam);  // the continue of the level controller is under way
    EXPECT_FALSE(s.shown("Canvas/LevelFail"));
    s.run(3.0);  // the closed pop-up's countdown does not fail the level later
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

TEST_F(LevelFailTweenTest, TwoContinueRequestsPayOneContinue) {
    LevelFailTween* popup = openPopUp();
    PreLevelFail::_instance->resettimervalue = 30.0f;
    LogCapture log;
    popup->ContinueButtonClicked();
    popup->ContinueButtonClicked();  // asks again while the first video shows
    EXPECT_EQ(log.count("continue button clicked"), 2);
    EXPECT_EQ(std::count(ads().calls().begin(), ads().calls().end(), "rewarded"), 2);  // two videos asked for
    EXPECT_EQ(ads().rewardedShown(), 1);  // the service shows one at a time
    watchToTheEnd();
    EXPECT_EQ(log.count("Game continued"), 1);
    EXPECT_FALSE(popup->lfpage);
    // A later earned video (the second request, once it gets its turn) pays nothing here.
    AdManager::Instance(s.engine)->ShowRewarded();
    watchToTheEnd();
    EXPECT_EQ(ads().rewardsEarned(), 2);
    EXPECT_EQ(log.count("Game continued"), 1);
    EXPECT_EQ(log.count("Show level fail"), 0);
}

TEST_F(LevelFailTweenTest, AVideoNotEarnedLeavesTheContinuePendingForTheNextOne) {
    LevelFailTween* popup = openPopUp();
    PreLevelFail::_instance->resettimervalue = 30.0f;
    popup->ContinueButtonClicked();
    s.run(1.0);
    ASSERT_TRUE(ads().closeShowing());  // closed early: nothing earned
    s.run(1.0);
    EXPECT_TRUE(popup->lfpage);
    EXPECT_FALSE(gm->checkLevelFailVideo);
    EXPECT_TRUE(s.shown("Canvas/PreFail"));
    AdManager::Instance(s.engine)->ShowRewarded();  // any rewarded video of this scene
    watchToTheEnd();
    EXPECT_FALSE(popup->lfpage);
    EXPECT_TRUE(gm->checkLevelFailVideo);
    EXPECT_FALSE(s.shown("Canvas/PreFail"));
}

TEST_F(LevelFailTweenTest, DummyContinueContinuesWithoutAVideo) {
    LevelFailTween* popup = openPopUp();
    LogCapture log;
    popup->DummyContinue();
    EXPECT_EQ(ads().rewardedShown(), 0);
    EXPECT_TRUE(gm->checkLevelFailVideo);
    EXPECT_TRUE(log.contains("Game continued"));
    EXPECT_FALSE(s.shown("Canvas/PreFail"));
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    EXPECT_TRUE(s.comp<Image>("Canvas/RetryFade")->enabled());  // the continue fade
}

TEST_F(LevelFailTweenTest, CloseFailsTheLevelAndTheFailSoundAndAdvertFollow) {
    LevelFailTween* popup = openPopUp();
    auto* failSound = s.comp<AudioSource>("Sound/Fail");
    s.run(1.0);
    failSound->Stop();  // the pop-up opened with the fail sound
    int before = ads().interstitialsShown();
    LogCapture log;
    double t0 = s.now();
    popup->CloseButtonClicked();
    EXPECT_TRUE(log.contains("close button clicked"));
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
    EXPECT_FALSE(s.shown("Canvas/PreFail"));
    EXPECT_TRUE(s.shown("Canvas/LevelFail"));
    s.runUntil(t0, 0.45);
    EXPECT_FALSE(failSound->isPlaying());
    s.runUntil(t0, 0.55);
    EXPECT_TRUE(failSound->isPlaying());
    EXPECT_EQ(ads().interstitialsShown(), before + 1);
}

TEST_F(LevelFailTweenTest, TheInstanceIsSetOnlyWhileThePopUpIsShown) {
    EXPECT_EQ(LevelFailTween::staticscript, nullptr);
    LevelFailTween* popup = openPopUp();
    EXPECT_EQ(popup, s.comp<LevelFailTween>("Canvas/PreFail"));
    s.run(1.1);
    gm->PreLevelFailUIOFF();
    EXPECT_EQ(LevelFailTween::staticscript, nullptr);
    // The fly-in plays once: a second crash shows the buttons where they are.
    gm->PreLevelFail();
    s.run(uitest::kDt);
    EXPECT_EQ(LevelFailTween::staticscript, popup);
    EXPECT_FALSE(Tween::isRunning(s.obj("Canvas/PreFail/Retry")));
    uitest::expectVec(s.obj("Canvas/PreFail/Retry")->transform().localPosition(), {-200, -150, 0}, 1e-4f);
}

TEST_F(LevelFailTweenTest, StateChangeAndFadeValueAreNamedSteps) {
    LevelFailTween* popup = openPopUp();
    ASSERT_TRUE(popup->Invoke("StateChange"));
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::LevelFail);
    ASSERT_TRUE(popup->Invoke("FadeValue", 0.9f));
    Color c = s.comp<Image>("Canvas/PreFail")->color;
    EXPECT_FLOAT_EQ(c.a, 0.9f);
    EXPECT_FLOAT_EQ(c.r, 0.0f);
}

}  // namespace

// The crash offer's video under every advert fault: a video that pays continues the level once; one
// that does not (none to show, one still loading, one that never pays or closes early) leaves the
// offer up with its countdown running, which then fails the level, so no screen is left waiting.
TEST(LevelFailTweenFaults, TheContinueVideoUnderAdvertFaultsContinuesOnceOrLetsTheCountdownFail) {
    struct Case {
        const char* fault;
        bool continues;
    };
    const Case cases[] = {{"", true},
                          {"no-fill", false},
                          {"slow-fill", false},
                          {"reward-never", false},
                          {"reward-late", true},
                          {"reward-twice", true},
                          {"close-early", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        HudScene s;
        s.start();
        GameManager* gm = GameManager::staticscript;
        ASSERT_NE(gm, nullptr);
        AdService& ads = s.engine.system<AdService>();
        AdFaults faults;
        std::string error;
        ASSERT_TRUE(AdFaults::parse(c.fault, faults, error)) << error;
        ads.setFaults(faults);
        gm->PreLevelFail();
        s.run(uitest::kDt);
        LevelFailTween* popup = LevelFailTween::staticscript;
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(PreLevelFail::_instance, nullptr);
        PreLevelFail::_instance->resettimervalue = 10.0f;
        LogCapture log;
        popup->ContinueButtonClicked();
        s.run(AdService::kRewardedSeconds + AdService::kLateRewardSeconds + 0.5);
        EXPECT_EQ(ads.showing(), AdService::Showing::Nothing);
        EXPECT_EQ(log.count("Game continued"), c.continues ? 1 : 0);
        if (c.continues) {
            EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
            EXPECT_FALSE(s.shown("Canvas/PreFail"));
        } else {
            EXPECT_TRUE(s.shown("Canvas/PreFail")) << "the offer stays, its countdown running";
        }
        s.run(12.0);
        EXPECT_EQ(StaticVariables::enum_GameState,
                  c.continues ? e_GameState::Gameplay : e_GameState::LevelFail);
        EXPECT_EQ(log.count("Game continued"), c.continues ? 1 : 0) << "paid once";
    }
}
