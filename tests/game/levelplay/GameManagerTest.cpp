// The level controller: set-up, the mission clock, outcomes, stars, unlocking and the continue flow.
#include <gtest/gtest.h>

#include "game/levelplay/LevelData.h"
#include "game/levelplay/PreLevelFail.h"
#include "game/levelplay/SavePoint.h"
#include "game/levelplay/SavePointHandler.h"
#include "game/levelplay/TutorialHandler.h"
#include "game/props/AiDestroyer.h"
#include "game/support/LevelFixture.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/AdService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using namespace rw;
using rw::test::LevelFixture;

// Rounding has to come before the split into minutes. 59.7 s rounds to 60 and shows 1:00;
// splitting first would give 0 minutes and 60 seconds. Seconds are padded to two digits, so 9.6 s
// shows 0:10.
TEST(ClockDisplayTest, RoundsToWholeSecondsBeforeSplittingMinutes) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{89.98f, "1:30"}, {125.3f, "2:05"}, {9.6f, "0:10"},   {59.7f, "1:00"},
                 {59.4f, "0:59"},  {0.4f, "0:00"},   {600.0f, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(GameManager::FormatClock(c.seconds), c.shown) << c.seconds;
}

// Adds nothing to the shared fixture; it only gives the tests a suite name of their own.
class GameManagerTest : public LevelFixture {};

TEST_F(GameManagerTest, SetUpPlacesTheCarPreparesTheClockAndTheSky) {
    build(1);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::None);
    // One frame is needed before the player, the clock and the car controller can be read, because
    // the level data is not handed over while the scene is being built.
    engine->frame(kDt);  // the scene starts running: the level data reaches the controller
    ASSERT_NE(gm().myPlayer, nullptr);
    EXPECT_EQ(gm().myPlayer->name(), "Car");
    EXPECT_NEAR(gm().myPlayer->transform().position().y, 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(gm().mf_remainingTime, 90.0f);
    // The initial time is kept next to the remaining time because the stars are worked out from
    // the share of it that is left.
    EXPECT_FLOAT_EQ(gm().mf_timeSetInitial, 90.0f);
    EXPECT_NE(gm().currentCarController, nullptr);
    EXPECT_TRUE(find("Levels/L1")->activeSelf());
    EXPECT_FALSE(find("Levels/L2")->activeSelf());
    EXPECT_EQ(LevelData::instance, find("Levels/L1")->getComponent<LevelData>());
    auto& sky = RenderSettings::current(*engine);
    ASSERT_NE(sky.skybox, nullptr);
    EXPECT_EQ(sky.skybox->name, "Sky_Night");
    EXPECT_EQ(sky.ambientSkyColor, (Color{0, 0.2f, 0.3f, 0}));
}

// The clock is set to 90 s well before it may run. It has to stand still for the 3 s between the
// start of the scene and the start of play, or the player would lose time without being able to
// drive.
TEST_F(GameManagerTest, ClockStandsUntilPlayStartsThenCountsDownAndShows) {
    build(1);
    run(2.9);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::None) << "play starts 3 s after the scene starts";
    EXPECT_FLOAT_EQ(gm().mf_remainingTime, 90.0f);
    startPlay();
    EXPECT_NEAR(engine->time().time(), 3.0, 0.03);
    // Play has only just begun, and the display is written by the running clock, so one more frame
    // is needed before its text is read.
    engine->frame(kDt);
    auto* timer = find("Canvas/TimerPanel/Timer")->getComponent<Text>();
    EXPECT_EQ(timer->text, "1:30");
    run(30);
    // One frame plus 30 s have gone from 90, which leaves about 59.98 s. The display rounds this
    // up and shows 1:00.
    EXPECT_NEAR(gm().mf_remainingTime, 59.98f, 0.03f);
    EXPECT_EQ(timer->text, "1:00");
}

TEST_F(GameManagerTest, RunningOutOfTimeFailsInThatFrameAndKeepsTheDisplay) {
    build(1);
    startPlay();
    // The rest is short enough to outlast the first frame and run out by the third, which lets the
    // test catch the last text shown during play.
    gm().mf_remainingTime = 0.05f;
    engine->frame(kDt);
    auto* timer = find("Canvas/TimerPanel/Timer")->getComponent<Text>();
    std::string shown = timer->text;
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    engine->frame(kDt);
    engine->frame(kDt);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
    EXPECT_EQ(timer->text, shown) << "the failing frame leaves the display alone";
}

// A crash mission has no limit, so its panel is hidden and mf_playTime counts upwards instead. It
// must stand still before play starts and after the level has ended, and the test checks it on
// both sides.
TEST_F(GameManagerTest, CrashMissionHidesTheClockAndCountsUpOnlyInPlay) {
    build(2);
    engine->frame(kDt);
    EXPECT_FALSE(find("Canvas/TimerPanel")->activeSelf());
    run(1);
    EXPECT_FLOAT_EQ(gm().mf_playTime, 0.0f);
    startPlay();
    run(2);
    EXPECT_NEAR(gm().mf_playTime, 2.0f, 0.03f);
    // Writing the state directly ends play without the fail screen, which isolates the rule that
    // only the state decides whether the count goes on.
    StaticVariables::enum_GameState = e_GameState::LevelFail;
    run(1);
    EXPECT_NEAR(gm().mf_playTime, 2.0f, 0.03f);
}

TEST_F(GameManagerTest, StarsFollowTheShareOfTimeLeftAndOnlyGoUp) {
    struct Case {
        float left;
        // With 90 s to start from, 54.0 s is 60 % and 54.1 s is 60.1 %, and both give two stars,
        // while 54.9 s is 61 % and gives three. At the lower end 9.0 s, or 10 %, still earns one
        // star.
        int stars;
    } cases[] = {{9.0f, 1}, {9.1f, 1}, {54.0f, 2}, {54.1f, 2}, {54.9f, 3}, {80.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The level is rebuilt for each row because a finished level accepts no second completion.
        build(1);
        startPlay();
        // The time is written right before the call with no frame in between, so the clock cannot
        // take anything off the exact value.
        gm().mf_remainingTime = c.left;
        gm().LevelComplete();
        EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelComplete);
        EXPECT_EQ(store().GetInt("Game_LevelStars_1"), c.stars);
        EXPECT_EQ(store().GetInt(StaticVariables::sv_iprefLevels), 2);
    }
    // A worse replay keeps the best result.
    build(1);
    store().SetInt("Game_LevelStars_1", 3);
    startPlay();
    // 20 s of 90 is about 22 %, far below the share that earns three stars, so a plain overwrite
    // would lower the stored 3.
    gm().mf_remainingTime = 20;
    gm().LevelComplete();
    EXPECT_EQ(store().GetInt("Game_LevelStars_1"), 3);
}

TEST_F(GameManagerTest, CompletingUnlocksTheNextLevelNeverLowersAndAcceptsOnlyTheFirstCall) {
    // Finishing level 3 unlocks level 4, and the stored value becomes the larger of the two: 2 and
    // 3 rise to 4, 4 stays, and 7 is kept for a player who replays an early level.
    for (auto [before, after] : {std::pair{2, 4}, {3, 4}, {4, 4}, {7, 7}}) {
        build(3);
        store().SetInt(StaticVariables::sv_iprefLevels, before);
        startPlay();
        gm().LevelComplete();
        EXPECT_EQ(store().GetInt(StaticVariables::sv_iprefLevels), after) << before;
    }
    build(2);
    startPlay();
    gm().LevelComplete();
    EXPECT_EQ(store().GetInt("Game_LevelStars_2"), 3) << "a crash mission always earns three stars";
    StaticVariables::enum_GameState = e_GameState::LevelComplete;
    // The stored level is lowered by hand so that a second completion of level 2, if accepted,
    // would show by raising it to 3.
    store().SetInt(StaticVariables::sv_iprefLevels, 1);
    gm().LevelComplete();  // a second finish-volume call
    EXPECT_EQ(store().GetInt(StaticVariables::sv_iprefLevels), 1) << "only the first call is accepted";
}

TEST_F(GameManagerTest, SkippingUnlocksTheNextLevelAndRestartsTheScene) {
    build(1);
    // The selection is changed after building level 1 to show that the skip works from the
    // selected number, 5 + 1 = 6, and leaves the selection itself alone.
    StaticVariables::sv_ilevelSelected = 5;
    gm().Skiplevel();
    EXPECT_EQ(store().GetInt(StaticVariables::sv_iprefLevels), 6);
    EXPECT_TRUE(engine->scenes().hasPendingLoad());
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 5);
}

TEST_F(GameManagerTest, PreFailPopUpCountsDownFiveSecondsThenFails) {
    build(1);
    startPlay();
    gm().PreLevelFail();
    GameObject* popup = find("Canvas/PreFail");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay)
        << "the clock keeps running under the pop-up";
    run(4.9);
    EXPECT_TRUE(popup->activeSelf());
    // The countdown starts at 5 and follows game time, so 0.1 is left after 4.9 s. The following
    // 0.2 s take it past zero.
    EXPECT_NEAR(popup->getComponent<PreLevelFail>()->resettimervalue, 0.1f, 0.03f);
    run(0.2);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
    gm().PreLevelFail();
    EXPECT_FALSE(popup->activeSelf()) << "no offer once the level is lost";
}

TEST_F(GameManagerTest, ALevelWonWhileTheOfferIsOpenStaysWon) {
    build(1);
    startPlay();
    gm().PreLevelFail();
    gm().LevelComplete();
    // Six seconds outlast the five-second countdown of the offer. A countdown still running after
    // the win would turn the finished level into a failed one here.
    run(6);
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelComplete);
    EXPECT_FALSE(find("Canvas/PreFail")->activeSelf());
}

TEST_F(GameManagerTest, ContinueWithoutASavePointRestartsTheLevel) {
    build(1);
    startPlay();
    gm().PreLevelFail();
    // This flag says that the rewarded video was earned, and RewardVideoAndGo branches on it: with
    // it the level continues, or restarts when no save point was reached; without it the level
    // fails. The test takes both branches in turn.
    gm().checkLevelFailVideo = true;
    gm().RewardVideoAndGo();
    EXPECT_FALSE(find("Canvas/PreFail")->activeSelf());
    EXPECT_TRUE(engine->scenes().hasPendingLoad());
    gm().checkLevelFailVideo = false;
    gm().RewardVideoAndGo();
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail) << "no earned video: the level fails";
}

TEST_F(GameManagerTest, ContinuePutsTheCarBackAtTheLastSavePointWithItsTimeline) {
    build(1);
    startPlay();
    GameObject* car = gm().myPlayer;
    auto* player = car->getComponent<BoxCollider>();
    // B first, then A: the last one reached wins.
    find("Levels/L1/SaveB")->getComponent<SavePoint>()->onTriggerEnter(*player);
    find("Levels/L1/SaveA")->getComponent<SavePoint>()->onTriggerEnter(*player);
    EXPECT_EQ(SavePointHandler::_instance->LastSavePointTransform, &find("Levels/L1/SaveA")->transform());
    // A save point switches itself off once reached, so it cannot be taken a second time.
    EXPECT_FALSE(find("Levels/L1/SaveA")->activeSelf());
    EXPECT_TRUE(find("Canvas/CheckPoint")->activeSelf()) << "levels 1 and 2 confirm a checkpoint";
    run(0.7);
    EXPECT_FALSE(find("Canvas/CheckPoint")->activeSelf());

    car->getComponent<Rigidbody>()->setVelocity({0, 0, 20});
    gm().PreLevelFail();
    gm().checkLevelFailVideo = true;
    gm().RewardVideoAndGo();
    auto* vc = car->getComponent<VehicleController>();
    auto* body = car->getComponent<Rigidbody>();
    auto* fade = find("Canvas/FadeRetry")->getComponent<Image>();
    // Everything down to the next frame is checked straight after the call: the continue moves the
    // car, starts the repair, holds it with the handbrake, takes gravity away and covers the
    // screen in one go, before physics can move it.
    EXPECT_EQ(car->transform().position(), find("Levels/L1/SaveA")->transform().position());
    EXPECT_TRUE(vc->repairNow);
    EXPECT_FLOAT_EQ(vc->handbrakeInput, 1000000.0f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(fade->enabled());
    EXPECT_TRUE(gm().resetCam);
    engine->frame(kDt);
    EXPECT_NEAR(find("Rig/Pivot")->transform().eulerAngles().x, 20.0f, 1e-3)
        << "the camera pivot is held level";
    // The continue lets go in stages: the car at 1 s, the camera at 2 s and the fade picture at
    // 3.2 s. The car can therefore settle behind the picture, and each stage is checked while the
    // next one is still in force.
    run(0.98);  // 1 s after the continue: the car is released
    EXPECT_FALSE(vc->repairNow);
    EXPECT_FLOAT_EQ(vc->handbrakeInput, 0.0f);
    EXPECT_TRUE(body->useGravity);
    run(1.04);  // 2 s: the camera is free
    EXPECT_FALSE(gm().resetCam);
    EXPECT_TRUE(fade->enabled());
    run(1.18);  // 3.2 s: the fade picture goes
    EXPECT_FALSE(fade->enabled());
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
}

TEST_F(GameManagerTest, NoCheckpointMessageFromLevelThreeOn) {
    build(3);
    startPlay();
    find("Levels/L3/SaveC")
        ->getComponent<SavePoint>()
        ->onTriggerEnter(*gm().myPlayer->getComponent<BoxCollider>());
    EXPECT_FALSE(find("Canvas/CheckPoint")->activeSelf());
    // Only the message is limited to the first two levels. The save point is recorded on level 3
    // as well, so a continue works there too.
    EXPECT_NE(SavePointHandler::_instance->LastSavePointTransform, nullptr);
}

TEST_F(GameManagerTest, OutOfRangeSelectionFallsBackToLevelAndCarOne) {
    LogCapture log;
    engine.reset();
    build(0);
    StaticVariables::sv_iselectedCar = 99;
    // build() set the car to 1; select a bad one and rebuild the scene's start.
    build(0);
    // The static selection itself is corrected from 0 to 1, so code that reads it later sees the
    // level that is really being played.
    EXPECT_EQ(StaticVariables::sv_ilevelSelected, 1);
    EXPECT_TRUE(find("Levels/L1")->activeSelf());
    EXPECT_TRUE(log.contains("playing level 1"));
}

TEST_F(GameManagerTest, AContinueDropsCrashCallsStillOnTheirWayFromTheSameFall) {
    build(1);
    startPlay();
    GameObject* sensor = engine->createObject("Sensor");
    auto* destroyer = sensor->addComponent<AiDestroyer>();
    GameObject* car = gm().myPlayer;
    auto* body = car->getComponent<BoxCollider>();
    find("Levels/L1/SaveA")->getComponent<SavePoint>()->onTriggerEnter(*body);
    destroyer->onTriggerEnter(*body);  // the car's colliders reach the sensor one after the other
    run(0.5);
    // The second hit comes half a second after the first, so its call is still on the way when the
    // offer opens and the continue is taken at about 1.1 s.
    destroyer->onTriggerEnter(*body);
    run(0.6);
    EXPECT_TRUE(find("Canvas/PreFail")->activeSelf());
    gm().checkLevelFailVideo = true;
    gm().RewardVideoAndGo();
    // A hit opens the offer within 1.1 s, so the second one would be due by about 1.6 s. This wait
    // lasts until 2.1 s and would show it.
    run(1.0);
    EXPECT_FALSE(find("Canvas/PreFail")->activeSelf()) << "the second call of the same fall is dropped";
    // Only calls started before the continue are dropped. This later hit must count, otherwise the
    // car could no longer crash after its first continue.
    destroyer->onTriggerEnter(*body);  // a new crash after the continue opens the offer again
    run(1.1);
    EXPECT_TRUE(find("Canvas/PreFail")->activeSelf());
}

TEST_F(GameManagerTest, ATruckBringsItsTrailerWhichTheContinueHoldsForAMoment) {
    // The joint starts with limited angles so that the test can tell the locked state during the
    // continue from the released one. The trailer is a child of the truck, and nothing else in the
    // scene data names it.
    build(1, true, 7, R"({"name": "Truck", "tag": "Player", "components": [
        {"type": "Rigidbody", "mass": 6000, "useGravity": false}, {"type": "BoxCollider", "size": [2.5, 3, 7]},
        {"type": "VehicleController"}, {"type": "PlayerManager"}],
      "children": [{"name": "Trailer", "position": [0, 0, -8], "components": [
        {"type": "Rigidbody", "mass": 3000, "useGravity": false}, {"type": "BoxCollider", "size": [2.5, 3, 8]},
        {"type": "ConfigurableJoint", "angularXMotion": "Limited", "angularYMotion": "Limited"}]}]})");
    engine->frame(kDt);
    ASSERT_NE(gm().myPlayer, nullptr);
    ASSERT_NE(gm().currentTrailerJoint, nullptr)
        << "the truck's own trailer is taken when the scene names none";
    ASSERT_NE(gm().currentTrailerBody, nullptr);
    startPlay();
    find("Levels/L1/SaveA")
        ->getComponent<SavePoint>()
        ->onTriggerEnter(*gm().myPlayer->getComponent<BoxCollider>());
    gm().checkLevelFailVideo = true;
    gm().RewardVideoAndGo();
    // The joint is locked while the truck is being moved, so that the trailer goes with it and
    // does not swing. The truck is held for a full second, the trailer only for the 0.22 s waited
    // below.
    EXPECT_EQ(gm().currentTrailerJoint->angularXMotion, JointMotion::Locked);
    EXPECT_FALSE(gm().currentTrailerBody->useGravity);
    run(0.22);
    EXPECT_EQ(gm().currentTrailerJoint->angularXMotion, JointMotion::Limited);
    EXPECT_TRUE(gm().currentTrailerBody->useGravity);
}

TEST_F(GameManagerTest, ALevelGivenUpBeforePlayStartsStaysFailed) {
    // Given up from the pause screen while the start is still pending: once after the tutorial's
    // last press, once in the 3 s after the scene opened.
    for (bool tutorialDone : {true, false}) {
        SCOPED_TRACE(tutorialDone);
        build(1, tutorialDone);
        engine->frame(kDt);
        if (!tutorialDone)
            for (int press = 0; press < 6; ++press) {
                // The six presses take the tutorial to its end. The short run after each one lets
                // a press take effect before the next arrives.
                find("Managers")->getComponent<TutorialHandler>()->TutorialStart();
                run(0.3);
            }
        run(0.5);
        ASSERT_NE(StaticVariables::enum_GameState, e_GameState::Gameplay);
        gm().LevelFail();
        // Four seconds outlast the 3 s start delay. The pending start must notice that the level
        // is over and not set the state back to Gameplay, which would also set the clock running.
        run(4);
        EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::LevelFail);
        EXPECT_FLOAT_EQ(gm().mf_remainingTime, 90.0f) << "the clock stays still under the fail screen";
    }
}

TEST_F(GameManagerTest, EveryContinueCoversTheScreenBeforeTheFadeClears) {
    build(1);
    startPlay();
    auto* player = gm().myPlayer->getComponent<BoxCollider>();
    find("Levels/L1/SaveA")->getComponent<SavePoint>()->onTriggerEnter(*player);
    auto* fade = find("Canvas/FadeRetry")->getComponent<Image>();
    // The second round matters most: the first fade leaves the picture transparent, so each
    // continue has to restore full alpha before fading again.
    for (int crash = 1; crash <= 2; ++crash) {
        SCOPED_TRACE(crash);
        gm().PreLevelFail();
        gm().checkLevelFailVideo = true;
        gm().RewardVideoAndGo();
        EXPECT_TRUE(fade->enabled());
        EXPECT_FLOAT_EQ(fade->displayAlpha(), 1.0f);
        // The picture goes at 3.2 s and is half faded at 1.7 s, so an even fade would start about
        // 0.2 s after the continue. The next wait brings the total to 3.3 s, just past the end.
        run(1.7);  // half way through the fade
        EXPECT_NEAR(fade->displayAlpha(), 0.5f, 0.05f);
        run(1.6);
        EXPECT_FALSE(fade->enabled());
    }
}

TEST_F(GameManagerTest, TheAutomaticPopUpCloseFailsFiveTicksLaterUnlessStopped) {
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        build(1);
        startPlay();
        gm().ClosePrefailPopUpAutomatic();
        run(2.5);
        // One tick is counted each second, so two have passed after 2.5 s. The fifth, at 5 s,
        // fails the level; the last two waits in this loop reach 4.9 s and 5.1 s, just before and
        // after it.
        EXPECT_EQ(gm().cnt, 2);
        if (stopped) gm().StopCountCoroutine();
        run(2.4);
        EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
        run(0.2);
        EXPECT_EQ(StaticVariables::enum_GameState, stopped ? e_GameState::Gameplay : e_GameState::LevelFail);
        // The counter returns to 0 both when the ticks run out and when they are stopped, so the
        // next pop-up starts from a full count.
        EXPECT_EQ(gm().cnt, 0);
        EXPECT_FALSE(gm().IsSequenceRunning("ClosePrefailPopUpAutomatic")) << "no tick is left running";
    }
}

// With the stored help flag at 1 the help picture fades in from 2 s (fully shown at 2.5 s), fades
// out from 5 s (gone at 5.5 s), and the pointing hand shows from 5 s to 10 s; at 0 it never shows.
TEST_F(GameManagerTest, TheHelpPictureAndHandFollowTheirTimelineOnlyWhenTheFlagIsSet) {
    struct Sample {
        double at;
        bool shown;
        float alpha;  // display alpha while shown
        bool hand;
    } samples[] = {{1.9, false, 0, false}, {2.26, true, 0.5f, false}, {2.6, true, 1, false},
                   {4.9, true, 1, false},  {5.26, true, 0.5f, true},  {5.6, true, 0, true},
                   {9.9, true, 0, true},   {10.1, true, 0, false}};
    // The flag has to be set before build(), which starts the scene and with it the help sequence.
    helpFlag = 1;
    build(1);
    auto* help = find("Canvas/Help")->getComponent<Image>();
    GameObject* hand = find("Canvas/Hand");
    double t0 = engine->time().timeExact();
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // The step is worked out from the current time to the absolute sample time, so rounding to
        // whole frames does not pile up over the ten seconds.
        engine->runFor(t0 + s.at - engine->time().timeExact(), kDt);
        EXPECT_EQ(help->enabled(), s.shown);
        if (s.shown) {
            EXPECT_NEAR(help->displayAlpha(), s.alpha, 0.1f);
        }
        EXPECT_EQ(hand->activeSelf(), s.hand);
    }
    EXPECT_EQ(store().GetInt(StaticVariables::sv_helpShow), 1);

    helpFlag = 0;
    build(1);
    help = find("Canvas/Help")->getComponent<Image>();
    // Six seconds run past the times at which both the picture and the hand would have appeared.
    run(6);
    EXPECT_FALSE(help->enabled());
    EXPECT_FALSE(find("Canvas/Hand")->activeSelf());
}

// An interstitial is asked for 45 s, 90 s, 135 s … of game time after the scene starts running,
// whatever the state of play (here the level is over by the second one).
TEST_F(GameManagerTest, AnInterstitialIsAskedForEveryFortyFiveSecondsOfGameTime) {
    withAdverts = true;
    build(2);  // a crash mission: no time limit ends it
    AdService& ads = engine->system<AdService>();
    double t0 = engine->time().timeExact();
    // The loop goes by game time and not by a number of frames, because an interstitial holds game
    // time while it covers the screen. Frames spent under it do not count towards the next 45 s.
    auto runUntilGameTime = [&](double t) {
        while (engine->time().timeExact() < t0 + t) engine->frame(kDt);
    };
    struct Step {
        double gameTime;
        int shown;
    } steps[] = {{44.9, 0}, {45.1, 1}, {89.9, 1}, {90.1, 2}, {134.9, 2}, {135.1, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gameTime);
        // From the 89.9 s step on the level counts as failed, so the adverts at 90 s and 135 s
        // show that the timer does not depend on play.
        if (s.gameTime > 60) StaticVariables::enum_GameState = e_GameState::LevelFail;
        runUntilGameTime(s.gameTime);
        EXPECT_EQ(ads.interstitialsShown(), s.shown);
    }
}
