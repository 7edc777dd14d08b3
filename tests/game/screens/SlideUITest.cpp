// SlideUI: value-tween slides of an element's anchored position, from wherever it is.
#include <gtest/gtest.h>

#include "game/screens/SlideUI.h"
#include "game/screens/UiFixture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

using namespace rw;
using uitest::UiScene;

namespace {

// Slides a panel by SetSlideValue and samples its anchored position against the clock. The panel
// is linear and doesn't loop, so expected positions are plain fractions of the way. "Plain"
// carries the same component without a RectTransform, for the case where there is nothing to
// slide.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0]},
                                     {"type": "SlideUI", "easeTypeSlide": "linear", "looptypeSlide": "none"}]}]},
  {"name": "Plain", "components": [{"type": "SlideUI"}]}
]})";

class SlideUITest : public ::testing::Test {
protected:
    UiScene s;
    SlideUI* slider = nullptr;
    RectTransform* rect = nullptr;
    void SetUp() override {
        s.load(kScene);
        s.run(uitest::kDt);
        slider = s.comp<SlideUI>("Canvas/Panel");
        // The object hands out its transform as the base type, so the cast shows whether it is a
        // RectTransform. A failed ASSERT in SetUp keeps the test body from running with a null
        // rect.
        rect = dynamic_cast<RectTransform*>(&s.obj("Canvas/Panel")->transform());
        ASSERT_NE(rect, nullptr);
    }
    // Half a unit is tighter than one frame of the linear slides: 100 units in 1 s is 1 unit per
    // 0.01 s frame, 300 units is 3.
    void expectAt(Vector2 want, const char* when) {
        EXPECT_NEAR(rect->anchoredPosition().x, want.x, 0.5f) << when;
        EXPECT_NEAR(rect->anchoredPosition().y, want.y, 0.5f) << when;
    }
};

TEST_F(SlideUITest, SlidesAfterItsDelayAndTheTargetZIsIgnored) {
    for (float z : {0.0f, 55.0f, -9000.0f}) {
        SCOPED_TRACE(z);
        // The rounds share one panel and one clock, so each puts the panel back and takes a new
        // t0.
        rect->setAnchoredPosition({0, 0});
        double t0 = s.now();
        slider->SetSlideValue(1.0f, 0.5f, {300, -200, z});
        s.runUntil(t0, 0.5);
        expectAt({0, 0}, "end of the delay");
        // 0.5 s of delay plus half of the 1 s slide, hence half of (300, -200).
        s.runUntil(t0, 1.0);
        expectAt({150, -100}, "half way");
        EXPECT_NEAR(rect->localPosition().z, 0.0f, 1e-6f);
        s.runUntil(t0, 1.5);
        expectAt({300, -200}, "arrived");
        s.run(0.2);
        expectAt({300, -200}, "stays");
        EXPECT_FALSE(Tween::isRunning(&slider->gameObject()));
    }
}

TEST_F(SlideUITest, ANewSlideStartsFromWhereTheElementIsNow) {
    double t0 = s.now();
    slider->SetSlideValue(1.0f, 0.0f, {100, 0, 0});
    s.runUntil(t0, 0.5);
    expectAt({50, 0}, "first slide half way");
    // Called while the first slide is still running. The start is the position at this moment,
    // (50, 0); starting from (0, 0) would give x = 0 at 1.0 s instead of 25.
    slider->SetSlideValue(1.0f, 0.0f, {0, 100, 0});
    s.runUntil(t0, 1.0);
    expectAt({25, 50}, "second slide half way, from (50, 0)");
    s.runUntil(t0, 1.6);
    expectAt({0, 100}, "second slide arrived; the first one was replaced");
}

TEST_F(SlideUITest, ASlideToWhereItIsRunsItsFullSecondWithoutMotion) {
    rect->setAnchoredPosition({40, 60});
    double t0 = s.now();
    slider->SetSlideValue(1.0f, 0.0f, {40, 60, 0});
    s.runUntil(t0, 0.9);
    // A slide of no distance isn't cut short: it counts as running until its duration is over.
    EXPECT_TRUE(Tween::isRunning(&slider->gameObject()));
    expectAt({40, 60}, "mid-way");
    s.runUntil(t0, 1.05);
    EXPECT_FALSE(Tween::isRunning(&slider->gameObject()));
    expectAt({40, 60}, "after");
}

TEST_F(SlideUITest, UsesItsOwnEaseAndLoopSettings) {
    // SetSlideValue takes no ease or loop argument, so both are set on the component before the
    // call. OutQuad at half time is 0.75, which puts the panel at 150, where linear would give
    // 100.
    slider->easeTypeSlide = Ease::OutQuad;
    slider->looptypeSlide = LoopType::PingPong;
    double t0 = s.now();
    slider->SetSlideValue(1.0f, 0.0f, {200, 0, 0});
    s.runUntil(t0, 0.5);
    expectAt({200 * evaluateEase(Ease::OutQuad, 0.5f), 0}, "eased");
    // At 1.5 s the reversed leg passes the same 0.75 and so x = 150 again; easing the way back
    // afresh would give 50.
    s.runUntil(t0, 1.5);  // back leg of the ping-pong, replayed in reverse
    expectAt({200 * evaluateEase(Ease::OutQuad, 0.5f), 0}, "coming back");
    s.runUntil(t0, 2.0);
    expectAt({0, 0}, "back at the start");
    EXPECT_TRUE(Tween::isRunning(&slider->gameObject()));
}

TEST_F(SlideUITest, AnElementWithoutALayoutRectangleDoesNotSlide) {
    auto* plain = s.comp<SlideUI>("Plain");
    // Without a RectTransform rect() is null, and SetSlideValue then starts no tween rather than
    // moving the plain transform.
    EXPECT_EQ(plain->rect(), nullptr);
    plain->SetSlideValue(1.0f, 0.0f, {100, 100, 0});
    EXPECT_FALSE(Tween::isRunning(&plain->gameObject()));
    s.run(1.1);
    uitest::expectVec(plain->transform().localPosition(), {0, 0, 0}, 1e-6f);
}

TEST_F(SlideUITest, MoveCanvasElementIsReachableByName) {
    // The method is found by its string, so renaming it means changing this text as well. No frame
    // is run before the check: the position is set within the call.
    EXPECT_TRUE(slider->Invoke("MoveCanvasElement", Vector2{12, -7}));
    expectAt({12, -7}, "after the named step");
}

}  // namespace
