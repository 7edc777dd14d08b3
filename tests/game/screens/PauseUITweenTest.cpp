// PauseUITween: the pause screen's animation in and out, on the timelines the in-game screen
// controller starts (backdrop fade, panel/home/more slides, the buttons' pop-ins and shrinks, the
// menu state at the end of the pop-ins).
#include <gtest/gtest.h>

#include "game/hud/HudScene.h"
#include "game/hud/UIHandler.h"
#include "game/screens/PauseUITween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace rw;
using hudtest::HudScene;

namespace {

// The steps that follow a wait of the screen controller's sequences (home and more in, the panel
// out, the buttons) may come one frame late: the engine compares its clock with waits given in float
// seconds, and 0.15f is a few nanoseconds above 0.15. Positions are checked to within one frame of
// their slide (1 s slides), or two frames where two such waits add up.
constexpr float kPosTol = 0.5f;

class PauseUITweenTest : public ::testing::Test {
protected:
    HudScene s;
    UIHandler* ui = nullptr;
    void SetUp() override {
        s.start();
        ui = UIHandler::staticscript;
    }
    Vector2 pos(const char* path) {
        return dynamic_cast<RectTransform&>(s.obj(path)->transform()).anchoredPosition();
    }
    float scale(const char* path) { return s.obj(path)->transform().localScale().x; }
    float alpha() { return s.comp<Image>("Canvas/Pause")->color.a; }
    void expectPos(const char* path, Vector2 want, const std::string& when, float tol = kPosTol) {
        Vector2 p = pos(path);
        EXPECT_NEAR(p.x, want.x, tol) << path << " " << when;
        EXPECT_NEAR(p.y, want.y, tol) << path << " " << when;
    }
    // `u` of the way from `from` to `to`, give or take `frames` frames of a one-second slide.
    void expectProgress(const char* path, Vector2 from, Vector2 to, float u, const std::string& when,
                        int frames = 1) {
        float span = (to - from).magnitude();
        expectPos(path, lerp(from, to, u), when, span * static_cast<float>(uitest::kDt) * frames + kPosTol);
    }
    static Vector2 lerp(Vector2 a, Vector2 b, float u) { return a + (b - a) * u; }
};

TEST_F(PauseUITweenTest, PausingFollowsTheTimeline) {
    const Vector2 panelOut{0, 800}, panelIn{0, 0}, homeOut{-900, -250}, homeIn{-500, -250},
        moreOut{900, -250}, moreIn{500, -250};
    double t0 = s.now();
    ui->PauseUI();
    PauseUITween* pause = PauseUITween::staticscript;
    ASSERT_EQ(pause, s.comp<PauseUITween>("Canvas/Pause"));

    struct Sample {
        double t;
        float alpha;
        float panel, home, more;  // progress of each slide, 0 … 1 (linear sliders)
    };
    const Sample samples[] = {
        {0.11, 0.0f, 0.0f, 0.0f, 0.0f},     {0.30, 0.3857f, 0.15f, 0.0f, 0.0f},
        {0.47, 0.75f, 0.32f, 0.17f, 0.02f}, {0.65, 0.75f, 0.5f, 0.35f, 0.2f},
        {1.10, 0.75f, 0.95f, 0.8f, 0.65f},  {1.15, 0.75f, 1.0f, 0.85f, 0.7f},
        {1.30, 0.75f, 1.0f, 1.0f, 0.85f},   {1.45, 0.75f, 1.0f, 1.0f, 1.0f},
    };
    // The buttons pop in one after the other, one second each: resume at 1.15, retry at 1.30 and
    // sound at 1.45 s (give or take the two frames of the waits, see above).
    struct Pop {
        const char* path;
        double start;
    };
    const Pop pops[] = {
        {"Canvas/Pause/Resume", 1.15}, {"Canvas/Pause/Retry", 1.30}, {"Canvas/Pause/Sound", 1.45}};
    for (const Sample& x : samples) {
        s.runUntil(t0, x.t);
        std::string when = "at " + std::to_string(x.t);
        EXPECT_NEAR(alpha(), x.alpha, 0.025f) << when;
        expectProgress("Canvas/Pause/Panel", panelOut, panelIn, x.panel, when, 0);
        expectProgress("Canvas/Pause/Home", homeOut, homeIn, x.home, when);
        expectProgress("Canvas/Pause/More", moreOut, moreIn, x.more, when);
        for (const Pop& p : pops) {
            if (x.t < p.start) {
                EXPECT_FLOAT_EQ(scale(p.path), 0.0f) << p.path << " " << when;
            }
            if (x.t > p.start + 0.1) {
                EXPECT_GT(scale(p.path), 0.05f) << p.path << " " << when;
            }
        }
    }
    // The backdrop keeps its colour.
    Color c = s.comp<Image>("Canvas/Pause")->color;
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);

    s.runUntil(t0, 2.44);
    EXPECT_NE(StaticVariables::enum_MenuState, e_MenuState::Pause);
    EXPECT_GT(scale("Canvas/Pause/Sound"), 0.05f);
    s.runUntil(t0, 2.48);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Pause);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Resume"), 1.0f);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Retry"), 1.0f);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Sound"), 1.0f);
}

TEST_F(PauseUITweenTest, ResumingFollowsTheTimeline) {
    ui->PauseUI();
    s.run(3.0);
    ASSERT_EQ(StaticVariables::enum_MenuState, e_MenuState::Pause);
    const Vector2 panelOut{0, 800}, panelIn{0, 0}, homeOut{-900, -250}, homeIn{-500, -250},
        moreOut{900, -250}, moreIn{500, -250};
    double t0 = s.now();
    ui->ResumeUI();
    struct Sample {
        double t;
        float alpha;
        float home, more, panel;  // progress towards the hidden positions
    };
    const Sample samples[] = {{0.11, 0.75f, 0.0f, 0.0f, 0.0f},
                              {0.30, 0.3643f, 0.15f, 0.0f, 0.0f},
                              {0.47, 0.0f, 0.32f, 0.17f, 0.17f},
                              {0.65, 0.0f, 0.5f, 0.35f, 0.35f},
                              {0.99, 0.0f, 0.84f, 0.69f, 0.69f}};
    for (const Sample& x : samples) {
        s.runUntil(t0, x.t);
        std::string when = "at " + std::to_string(x.t);
        EXPECT_NEAR(alpha(), x.alpha, 0.025f) << when;
        expectProgress("Canvas/Pause/Home", homeIn, homeOut, x.home, when, 0);
        expectProgress("Canvas/Pause/More", moreIn, moreOut, x.more, when, 0);
        expectProgress("Canvas/Pause/Panel", panelIn, panelOut, x.panel, when);
        EXPECT_TRUE(s.shown("Canvas/Pause")) << when;
        EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Pause) << when;  // still closing
    }
    s.runUntil(t0, 1.01);
    EXPECT_FALSE(s.shown("Canvas/Pause"));
    EXPECT_EQ(PauseUITween::staticscript, nullptr);  // set exactly while the screen is shown
    s.runUntil(t0, 1.26);
    EXPECT_TRUE(s.shown("Canvas/PlayArea"));
    // The root is hidden before the buttons' shrink (due from 1.15 s) can play out, and tweens of
    // hidden elements hold still: the shrink ends at once, leaving the buttons at zero size and the
    // menu state at Gameplay (closed).
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);
    for (const char* b : {"Canvas/Pause/Resume", "Canvas/Pause/Retry", "Canvas/Pause/Sound"}) {
        EXPECT_FLOAT_EQ(scale(b), 0.0f) << b;
        EXPECT_FALSE(Tween::isRunning(s.obj(b))) << b;
    }
    s.run(2.0);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);

    // Paused again: the slides start from where the hidden elements stopped and the buttons pop in
    // anew from zero size.
    Vector2 panelHeld = pos("Canvas/Pause/Panel");
    // Held where the hide found it: about 69 % of the way out.
    EXPECT_NEAR(panelHeld.y, lerp(panelIn, panelOut, 0.69f).y, 8.5f);
    double t1 = s.now();
    ui->PauseUI();
    s.runUntil(t1, 0.65);
    expectProgress("Canvas/Pause/Panel", panelHeld, panelIn, 0.5f, "second pause", 0);
    s.runUntil(t1, 1.14);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Resume"), 0.0f);
    s.runUntil(t1, 2.44);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);
    s.runUntil(t1, 2.48);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Pause);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Sound"), 1.0f);
}

TEST_F(PauseUITweenTest, ResumingAtOnceSlidesOutFromWhereTheElementsAre) {
    const Vector2 panelOut{0, 800}, panelIn{0, 0}, homeOut{-900, -250}, homeIn{-500, -250};
    double t0 = s.now();
    ui->PauseUI();
    s.runUntil(t0, 0.5);
    // Panel 35 % in (started at 0.15), home 20 % in (started at 0.30).
    expectProgress("Canvas/Pause/Home", homeOut, homeIn, 0.2f, "when resumed");
    Vector2 homeAt = pos("Canvas/Pause/Home");
    ui->ResumeUI();
    s.runUntil(t0, 0.64);
    expectPos("Canvas/Pause/Home", homeAt, "waiting for its slide out");  // the slide in was replaced
    s.runUntil(t0, 0.65);
    // The slide out is made in the sequence phase of the frame at 0.65 s, before that frame's tween
    // phase: the panel stays where the frame at 0.64 s left it.
    Vector2 panelAt = lerp(panelOut, panelIn, 0.49f);
    expectPos("Canvas/Pause/Panel", panelAt, "when its slide out is made");
    s.runUntil(t0, 1.15);
    expectProgress("Canvas/Pause/Home", homeAt, homeOut, 0.5f, "half way out", 0);
    expectProgress("Canvas/Pause/Panel", panelAt, panelOut, 0.35f, "panel on its way out", 2);
    // The buttons never pop in on a screen that is closing, and the menu state never turns to Pause.
    s.run(3.0);
    EXPECT_FLOAT_EQ(scale("Canvas/Pause/Resume"), 0.0f);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);
    EXPECT_FALSE(s.shown("Canvas/Pause"));
    EXPECT_TRUE(s.shown("Canvas/PlayArea"));
}

TEST_F(PauseUITweenTest, TheStepsAreReachableByName) {
    ui->PauseUI();
    PauseUITween* pause = PauseUITween::staticscript;
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->Invoke("StateChange"));
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Pause);
    ASSERT_TRUE(pause->Invoke("StateChangeOut"));
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::Gameplay);
    ASSERT_TRUE(pause->Invoke("FadeValue", 0.4f));
    EXPECT_FLOAT_EQ(alpha(), 0.4f);
    for (const char* op : {"PopBtnIn", "PopBtnOut"}) EXPECT_NE(pause->typeInfo()->findOp(op), nullptr) << op;
}

}  // namespace
