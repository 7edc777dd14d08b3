// The screens of a real level as a new player meets them: the clock, the opening fade, the tutorial's
// pointers and falls, the win (its sound and its coin buttons), the pause screen's layout, and a skip.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/hud/UIInputHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/LevelData.h"
#include "game/levelplay/LevelMapView.h"
#include "game/levelplay/TutorialHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace rw;

namespace {
// Each test starts a real scene through test::startLevel, advances the engine in fixed steps of
// 0.02 s and then reads scene objects, static game state or screen rectangles. rectOf and textOf
// look objects up by their path in the scene, inactive ones included, so a wrong path fails with
// that path in the message. The tests act on the game through the components on Managers,
// GameManager::staticscript and LevelData::instance, and they let frames run first so that the
// scene has started. Times add up within a test: each runFor goes on from where the last one
// ended.
constexpr double kDt = 0.02;

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a failed lookup it
// returns an empty Rect, so the caller goes on and its own comparisons run against zeros.
Rect rectOf(Engine& e, const std::string& path) {
    GameObject* o = e.findIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    auto* rt = o ? dynamic_cast<RectTransform*>(&o->transform()) : nullptr;
    EXPECT_NE(rt, nullptr) << path;
    return rt ? rt->screenRect() : Rect{};
}

// A missing object or a missing Text component gives a message in place of the label, so the
// caller's EXPECT_EQ fails and shows which path was wrong.
std::string textOf(Engine& e, const std::string& path) {
    GameObject* o = e.findIncludingInactive(path);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
}
}  // namespace

TEST(LevelScreensTest, TheClockShowsTheLevelsOwnLimitFromTheFirstFrame) {
    // Each pass has its own engine and runs a single frame, so the label must be filled in by then
    // and not at a later tick of the clock.
    for (int level : {1, 2, 4, 25}) {
        SCOPED_TRACE(level);
        auto e = test::startLevel("Game_Theme_1", level, 1);
        e->runFor(kDt, kDt);
        ASSERT_NE(LevelData::instance, nullptr);
        ASSERT_EQ(LevelData::instance->enum_missionType, e_MissionType::TimerBased);
        // The expected text comes from the game's own FormatClock. This checks that the label
        // matches the level's data, not how a time is written.
        EXPECT_EQ(textOf(*e, "Canvas/PlayArea/TimerPanel/Timer"),
                  GameManager::FormatClock(LevelData::instance->mf_timer.front()));
    }
}

TEST(LevelScreensTest, TheOpeningFadeCoversTheScreenAndThenClears) {
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    auto* fade = e->findIncludingInactive("Canvas/FadeImage")->getComponent<Image>();
    ASSERT_NE(fade, nullptr);
    // A fade that is disabled or inactive counts as fully clear, so the test accepts a fade that
    // ends by switching itself off as well as one that stays at zero alpha.
    auto shown = [&] { return fade->isActiveAndEnabled() ? fade->color.a * fade->displayAlpha() : 0.0f; };
    e->runFor(0.3, kDt);
    EXPECT_GT(shown(), 0.9f) << "the level opens under a dark screen";
    // This check falls at about 2.5 s in all, 0.3 s from the first run and 2.2 s from this one.
    e->runFor(2.2, kDt);
    EXPECT_LT(shown(), 0.05f) << "and fades to clear";
}

TEST(LevelScreensTest, TheTutorialPointsAtEachControlItNames) {
    // With false as the last argument the game is still in the Tutorial state, which the assert
    // below confirms before any step is asked for.
    auto e = test::startLevel("Game_Theme_1", 1, 1, false);
    e->runFor(0.1, kDt);
    auto* tutorial = e->findIncludingInactive("Managers")->getComponent<TutorialHandler>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial);
    const std::string touch = "Canvas/PlayArea/VehicleTouchControls/Pedals/";
    // Every call of TutorialStart shows the next step, so the three calls must stay in this order:
    // Finger2, then Finger3, then Highlight.
    tutorial->TutorialStart();  // the accelerator
    ASSERT_TRUE(e->findIncludingInactive("Canvas/Tutorial/Finger2")->activeInHierarchy());
    Rect finger = rectOf(*e, "Canvas/Tutorial/Finger2"), gas = rectOf(*e, touch + "GasPedal");
    // The tolerance is half the pedal's width, so the finger's centre has to lie within the pedal
    // from side to side. A pedal 100 wide centred at 500 allows 450 to 550.
    EXPECT_NEAR(finger.center().x, gas.center().x, gas.width / 2) << "over the accelerator";
    // The finger may overlap the pedal's edge by a little or stand a short way off it. With yMax
    // at 200, its y must be above 190 and below 260.
    EXPECT_GT(finger.y, gas.yMax() - 10);
    EXPECT_LT(finger.y, gas.yMax() + 60);

    tutorial->TutorialStart();  // the brake
    EXPECT_FALSE(e->findIncludingInactive("Canvas/Tutorial/Finger2")->activeInHierarchy());
    ASSERT_TRUE(e->findIncludingInactive("Canvas/Tutorial/Finger3")->activeInHierarchy());
    finger = rectOf(*e, "Canvas/Tutorial/Finger3");
    Rect brake = rectOf(*e, touch + "BrakePedal");
    EXPECT_NEAR(finger.center().y, brake.center().y, brake.height / 2) << "level with the brake";
    // The same window sideways: with the brake's x at 300, the finger's right edge must be between
    // 240 and 310.
    EXPECT_LT(finger.xMax(), brake.x + 10);
    EXPECT_GT(finger.xMax(), brake.x - 60);
    EXPECT_GE(finger.y, 0.0f) << "on the screen";

    tutorial->TutorialStart();  // the control switch: the tutorial's own highlight grows, the HUD stays
    EXPECT_EQ(e->findIncludingInactive("Canvas/Tutorial/Highlight")->transform().localScale(),
              (Vector3{4, 4, 4}));
    EXPECT_EQ(e->findIncludingInactive("Canvas/PlayArea/PauseButton")->transform().localScale(),
              Vector3::one());
    Rect ring = rectOf(*e, "Canvas/Tutorial/Highlight");
    // Only the centre of the switch has to be inside the ring, not its whole rectangle.
    EXPECT_TRUE(ring.contains(rectOf(*e, "Canvas/PlayArea/ControlSwitch").center())) << "around the switch";
}

TEST(LevelScreensTest, AFallDuringTheTutorialPutsTheCarBackAtItsStart) {
    auto e = test::startLevel("Game_Theme_1", 1, 1, false);
    e->runFor(0.5, kDt);
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial);
    GameManager& gm = *GameManager::staticscript;
    // The start is read before the car is moved and serves both as the origin of the jump and as
    // the place it must return to.
    Vector3 start = LevelData::instance->mt_startPosition->position();
    gm.myPlayer->transform().setPosition(start + Vector3{30, -14, 0});  // off the road, into the fall volume
    e->runFor(2.0, kDt);
    Vector3 at = gm.myPlayer->transform().position();
    // The jump took the car about 33 m away, so being within 1.5 m means it was put back and has
    // at most settled a little.
    EXPECT_LT((at - start).magnitude(), 1.5f) << at.x << ", " << at.y << ", " << at.z;
    EXPECT_FALSE(e->findIncludingInactive("Canvas/PreFail")->activeSelf()) << "no crash offer";
    EXPECT_EQ(StaticVariables::enum_GameState, e_GameState::Tutorial);
}

TEST(LevelScreensTest, TheWinPlaysItsJingleAndTheCoinButtonsSayWhatTheyPay) {
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(3.5, kDt);
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::Gameplay);
    // The win is called directly, so the test does not depend on driving to the finish.
    GameManager::staticscript->LevelComplete();
    e->runFor(0.1, kDt);
    SoundManager& sounds = *SoundManager::staticscript;
    EXPECT_TRUE(sounds.audio_levelWin->isPlaying());
    EXPECT_FALSE(sounds.audio_inGame->isPlaying()) << "the driving music gives way";

    AdManager* ads = AdManager::Instance(*e);
    ASSERT_NE(ads, nullptr);
    // The balance is read before the reward is asked for, so the difference below is exactly what
    // was paid. Going from 100 to 150 coins would require the labels "+150 coins" less the old
    // 100, that is "+50 coins" and "+50".
    int before = Progress::coins(*e);
    e->findIncludingInactive("Managers")->getComponent<UIInputHandler>()->InputRecieved("Video200");
    // Stands in for an advert watched to its end. It comes after the button's request and before
    // the balance is read again.
    ads->OnRewardedEarned();
    std::string paid = std::to_string(Progress::coins(*e) - before);
    EXPECT_EQ(textOf(*e, "Canvas/LevelComplete/Panel/DoubleCoins/Label"), "+" + paid + " coins");
    EXPECT_EQ(textOf(*e, "Canvas/LevelComplete/Panel/WatchVideo/Label"), "+" + paid);
}

TEST(LevelScreensTest, ThePauseScreensSoundButtonStandsClearOfGiveUp) {
    auto e = test::startLevel("Game_Theme_1", 1, 1);
    e->runFor(3.5, kDt);
    e->findIncludingInactive("Managers")->getComponent<UIInputHandler>()->InputRecieved("Pause");
    e->runFor(8.0, kDt);  // the pause's advert closes itself after 5 s; then the buttons pop in
    ASSERT_TRUE(e->findIncludingInactive("Canvas/Pause")->activeInHierarchy());
    // The give-up button is the scene object named Retry.
    Rect giveUp = rectOf(*e, "Canvas/Pause/Panel/Retry"), sound = rectOf(*e, "Canvas/Pause/Panel/Sound");
    // Guards the gap check: buttons still small from popping in would leave a wide gap and prove
    // nothing.
    EXPECT_GT(giveUp.width, 100.0f) << "the buttons are shown";
    // An overlap would make this difference negative. If the sound button ends at 300, give up
    // must begin at 320 or further.
    EXPECT_GE(giveUp.y - sound.yMax(), 20.0f) << "a clear gap between the two";
}

TEST(LevelScreensTest, SkippingALevelOfTheSecondThemeStaysInThatTheme) {
    auto e = test::startLevel("Game_Theme_2", 1, 1);
    e->runFor(0.1, kDt);
    GameManager::staticscript->Skiplevel();
    e->runFor(kDt, kDt);
    EXPECT_EQ(e->scenes().activeSceneName(), "Game_Theme_2");
    // The scene's name would be the same if the skip had done nothing. The count tells them apart:
    // one load for the start and one for the skip.
    EXPECT_EQ(e->scenes().loadCount(), 2) << "the scene was loaded again";
}

// The map view (for the level table's pictures) sees the whole route of the level from above, with
// the screens out of the way.
TEST(LevelScreensTest, TheMapViewSeesTheWholeRouteFromAbove) {
    for (const auto& [scene, level] : {std::pair{"Game_Theme_1", 15}, std::pair{"Game_Theme_2", 3}}) {
        SCOPED_TRACE(std::string(scene) + " level " + std::to_string(level));
        auto e = test::startLevel(scene, level, 1);
        e->runFor(0.1, kDt);
        e->findIncludingInactive("Managers")->getComponent<LevelMapView>()->Show();
        GameObject* eye = e->find("LevelMapCamera");
        ASSERT_NE(eye, nullptr);
        auto* cam = eye->getComponent<Camera>();
        // find, unlike findIncludingInactive, passes over inactive objects, so no result here
        // means the canvas is switched off.
        EXPECT_FALSE(e->find("Canvas")) << "the screens are hidden";
        const Screen& screen = e->screen();
        for (const auto& point : LevelData::instance->gameObject().findChild("AutopilotPath")->children()) {
            Vector3 p = cam->worldToScreenPoint(point->transform().position());
            // The depth must be positive as well, since a point behind the camera can still
            // project to coordinates within the screen.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_TRUE(p.x >= 0 && p.x <= screen.width && p.y >= 0 && p.y <= screen.height)
                << point->name() << " at " << p.x << ", " << p.y;
        }
    }
}
