// LevelWinTween: the level-win screen's buttons fly in from the sides the first time it is shown.
#include <gtest/gtest.h>

#include "game/hud/HudScene.h"
#include "game/hud/UIHandler.h"
#include "game/screens/LevelWinTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace rw;
using hudtest::HudScene;

namespace {

struct Button {
    const char* path;
    Vector3 scenePos;
    float startX;
};
const Button kButtons[] = {{"Canvas/LevelComplete/Next", {300, -200, 0}, -1000},
                           {"Canvas/LevelComplete/Home", {-300, -200, 0}, -1000},
                           {"Canvas/LevelComplete/Double", {0, -100, 0}, 1000},
                           {"Canvas/LevelComplete/Video", {120, 40, 0}, -1000}};

class LevelWinTweenTest : public ::testing::Test {
protected:
    HudScene s;
    void SetUp() override { s.start(); }
};

// The level controller opens the screen from a delayed call, in the middle of a frame (after its
// start phase): the frame that first draws the screen already has the buttons off to the side, and
// they are home exactly 1 s after the screen was shown.
TEST_F(LevelWinTweenTest, ButtonsComeInFromTheSidesAndAreHomeAfterOneSecond) {
    UIHandler* ui = UIHandler::staticscript;
    double t0 = -1;
    Tween::valueTo(s.obj("UI"), 0.0f, 1.0f, {.time = uitest::kDt, .onCompleteFn = [&] {
                                                 t0 = s.now();
                                                 ui->LevelCompleteUI(3);
                                             }});
    while (t0 < 0) s.run(uitest::kDt);
    ASSERT_TRUE(s.shown("Canvas/LevelComplete"));
    auto* win = s.comp<LevelWinTween>("Canvas/LevelComplete");
    EXPECT_EQ(win->backdrop(), s.comp<Image>("Canvas/LevelComplete"));
    for (const Button& b : kButtons) {
        Vector3 p = s.obj(b.path)->transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, b.startX) << b.path << " as first drawn";
        EXPECT_FLOAT_EQ(p.y, b.scenePos.y) << b.path;
        EXPECT_FLOAT_EQ(p.z, b.scenePos.z) << b.path;
    }
    s.runUntil(t0, 0.5);
    for (const Button& b : kButtons) {
        float x = s.obj(b.path)->transform().localPosition().x;
        EXPECT_TRUE(b.startX < 0 ? x < b.scenePos.x : x > b.scenePos.x)
            << b.path << " still on its way, at " << x;
    }
    s.runUntil(t0, 1.0);
    for (const Button& b : kButtons)
        uitest::expectVec(s.obj(b.path)->transform().localPosition(), b.scenePos, 1e-4f, b.path);
    EXPECT_FALSE(Tween::isRunning(s.obj(kButtons[0].path)));
    // The backdrop keeps the alpha the scene gave it.
    EXPECT_FLOAT_EQ(win->backdrop()->color.a, 0.6f);
}

TEST_F(LevelWinTweenTest, TheFlyInPlaysOncePerLifetime) {
    UIHandler::staticscript->LevelCompleteUI(3);
    s.run(1.5);
    GameObject* screen = s.obj("Canvas/LevelComplete");
    screen->setActive(false);
    screen->setActive(true);
    s.run(uitest::kDt);
    EXPECT_FALSE(Tween::isRunning(s.obj(kButtons[0].path)));
    uitest::expectVec(s.obj(kButtons[0].path)->transform().localPosition(), kButtons[0].scenePos, 1e-4f);
}

TEST_F(LevelWinTweenTest, TheInstanceIsSetWhileShown) {
    EXPECT_EQ(LevelWinTween::staticscript, nullptr);
    GameObject* screen = s.obj("Canvas/LevelComplete");
    screen->setActive(true);
    EXPECT_EQ(LevelWinTween::staticscript, screen->getComponent<LevelWinTween>());
    screen->setActive(false);
    EXPECT_EQ(LevelWinTween::staticscript, nullptr);
}

TEST_F(LevelWinTweenTest, StateChangeAndFadeValueAreNamedSteps) {
    GameObject* screen = s.obj("Canvas/LevelComplete");
    screen->setActive(true);
    auto* win = screen->getComponent<LevelWinTween>();
    ASSERT_TRUE(win->Invoke("StateChange"));
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::LevelWin);
    ASSERT_TRUE(win->Invoke("FadeValue", 0.25f));
    Color c = s.comp<Image>("Canvas/LevelComplete")->color;
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
}

}  // namespace
