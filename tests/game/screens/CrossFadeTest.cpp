// CrossFade: the image's display alpha at 0, faded in after a delay, optionally in and out for ever;
// fades in real time, waits in game time; disabling fades back to full and ends the loop.
#include <gtest/gtest.h>

#include "game/screens/CrossFade.h"
#include "game/screens/UiFixture.h"
#include "platform/ui/Image.h"

using namespace rw;
using uitest::UiScene;

namespace {

const char* kScene =
    R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [{"name": "Glow", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                                {"type": "CrossFade"}]}]}]})";

class CrossFadeTest : public ::testing::Test {
protected:
    UiScene s;
    GameObject* glow = nullptr;
    Image* img = nullptr;
    CrossFade* fade = nullptr;
    void SetUp() override {
        s.load(kScene);
        s.run(uitest::kDt);
        glow = s.obj("Canvas/Glow");
        img = glow->getComponent<Image>();
        fade = glow->getComponent<CrossFade>();
    }
    // Samples the display alpha at times after `t0` (real seconds).
    void expectAlphas(double t0, std::initializer_list<std::pair<double, float>> samples, float tol = 0.03f) {
        for (auto [t, a] : samples) {
            s.runUntil(t0, t);
            EXPECT_NEAR(img->displayAlpha(), a, tol) << "at " << t << " s";
        }
    }
};

TEST_F(CrossFadeTest, DefaultsStayInvisibleHalfASecondThenFadeInAndStay) {
    EXPECT_FLOAT_EQ(fade->duration, 0.5f);
    EXPECT_FLOAT_EQ(fade->delayTime, 0.5f);
    EXPECT_FALSE(fade->loop);
    double t0 = s.now();
    glow->setActive(true);
    EXPECT_FLOAT_EQ(img->displayAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(img->color.a, 1.0f);  // the colour's own alpha is not touched
    expectAlphas(t0, {{0.25, 0.0f}, {0.49, 0.0f}, {0.75, 0.5f}, {1.02, 1.0f}, {3.0, 1.0f}});
}

TEST_F(CrossFadeTest, LoopFadesInAndOutOneDurationPerHalfCycle) {
    fade->loop = true;
    double t0 = s.now();
    glow->setActive(true);
    expectAlphas(t0, {{0.49, 0.0f},
                      {0.75, 0.5f},
                      {1.0, 1.0f},
                      {1.25, 0.5f},
                      {1.5, 0.0f},
                      {1.75, 0.5f},
                      {2.0, 1.0f},
                      {2.25, 0.5f},
                      {4.5, 0.0f}});
}

TEST_F(CrossFadeTest, FadesCountRealTimeAndWaitsCountGameTime) {
    s.engine.time().setTimeScale(0.5f);
    double t0 = s.engine.time().unscaledTimeExact();
    glow->setActive(true);
    auto at = [&](double realT) {
        double left = t0 + realT - s.engine.time().unscaledTimeExact();
        if (left > 1e-9) s.engine.runFor(left, uitest::kDt);
        return img->displayAlpha();
    };
    EXPECT_NEAR(at(0.9), 0.0f, 1e-6f);   // the 0.5 s wait is 1 s of real time at half speed
    EXPECT_NEAR(at(1.25), 0.5f, 0.03f);  // the fade itself takes 0.5 s of real time
    EXPECT_NEAR(at(1.52), 1.0f, 1e-6f);
}

TEST_F(CrossFadeTest, DisablingFadesBackToFullAndEndsTheLoop) {
    fade->loop = true;
    double t0 = s.now();
    glow->setActive(true);
    s.runUntil(t0, 1.25);  // half way out
    glow->setActive(false);
    double t1 = s.now();
    expectAlphas(t1, {{0.25, 0.75f}, {0.52, 1.0f}, {3.0, 1.0f}});  // no leftover fade runs while hidden

    // Enabled again: a single loop from the start (a leftover one would show up out of step).
    double t2 = s.now();
    glow->setActive(true);
    EXPECT_FLOAT_EQ(img->displayAlpha(), 0.0f);
    expectAlphas(t2, {{0.49, 0.0f}, {0.75, 0.5f}, {1.0, 1.0f}, {1.25, 0.5f}, {1.5, 0.0f}, {2.0, 1.0f}});
}

}  // namespace
