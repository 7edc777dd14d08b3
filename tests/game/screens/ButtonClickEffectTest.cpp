// ButtonClickEffect: a 0.2 s punch of the height on press; presses during a punch do nothing.
#include <gtest/gtest.h>

#include "game/screens/ButtonClickEffect.h"
#include "game/screens/UiFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace rw;
using uitest::UiScene;

namespace {

// A 200 × 100 button in the middle of a 1280 × 720 screen.
const char* kScene =
    R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [{"name": "Btn", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
                                              {"type": "Image"}, {"type": "ButtonClickEffect"}]}]}]})";

// Loads a fresh scene for each test and looks the button and its effect up there. Most tests send
// touches through the input system, so a press goes through the engine's own pointer handling
// before it reaches the effect; the others call the component directly.
class ButtonClickEffectTest : public ::testing::Test {
protected:
    UiScene s;
    GameObject* btn = nullptr;
    ButtonClickEffect* fx = nullptr;
    void SetUp() override {
        s.load(kScene);
        s.run(uitest::kDt);
        btn = s.obj("Canvas/Btn");
        fx = btn->getComponent<ButtonClickEffect>();
        ASSERT_EQ(fx->image(), btn->getComponent<Image>());
    }
    // Touches (640, 360), the centre of the screen and so of the button. The frame between the two
    // phases lets the press be handled before the release is injected; no frame follows the
    // release.
    void press() {
        auto& input = s.engine.system<InputSystem>();
        input.injectTouch(0, TouchPhase::Began, {640, 360});
        s.run(uitest::kDt);
        input.injectTouch(0, TouchPhase::Ended, {640, 360});
    }
};

TEST_F(ButtonClickEffectTest, APressPunchesTheHeightAndItRingsBack) {
    press();
    EXPECT_TRUE(Tween::isRunning(btn, TweenKind::PunchScale));
    float highest = 1.0f;
    // Samples after each frame because the peak lies somewhere inside the ring; x must stay at 1
    // throughout.
    for (int i = 0; i < 20; ++i) {
        s.run(uitest::kDt);
        highest = std::max(highest, btn->transform().localScale().y);
        EXPECT_FLOAT_EQ(btn->transform().localScale().x, 1.0f);
    }
    // Frame sampling can miss the exact peak, so half of the 0.5 swing is enough.
    EXPECT_GT(highest, 1.25f);  // swings out towards 1.5
    EXPECT_LE(highest, 1.5f + 1e-4f);
    s.run(0.05);
    EXPECT_FALSE(Tween::isRunning(btn));
    uitest::expectVec(btn->transform().localScale(), {1, 1, 1}, 1e-5f);
}

TEST_F(ButtonClickEffectTest, ASecondPressWithinTheFirstPunchDoesNothing) {
    press();
    double t0 = s.now();
    s.run(0.1);
    press();  // a new punch would restart the clock and run to 0.3 s after this
    // Just past the first punch's 0.2 s, while a punch restarted at about 0.1 s would still be
    // running.
    s.runUntil(t0, 0.21);
    EXPECT_FALSE(Tween::isRunning(btn));
    uitest::expectVec(btn->transform().localScale(), {1, 1, 1}, 1e-5f);
    // Once the first punch is over a press works again.
    press();
    EXPECT_TRUE(Tween::isRunning(btn, TweenKind::PunchScale));
}

TEST_F(ButtonClickEffectTest, AnImageThatTakesNoHitsIsNotPunched) {
    btn->getComponent<Image>()->hitTestable = false;
    // Calling the handler directly bypasses touch routing, so the result rests on the effect's own
    // check of the image.
    fx->onPointerDown(PointerEvent{});
    EXPECT_FALSE(Tween::isRunning(btn));
}

TEST_F(ButtonClickEffectTest, FillEffectAnimatesTheFillAmount) {
    Image* img = btn->getComponent<Image>();
    double t0 = s.now();
    fx->StartSequence("FillEffect", fx->FillEffect(0.0f, 1.0f, 0.5f, 3.0f /* no effect */, Ease::Linear));
    // Linear from 0 to 1 in 0.5 s, so 0.25 s gives 0.5.
    s.runUntil(t0, 0.25);
    EXPECT_NEAR(img->fillAmount, 0.5f, 0.021f);
    s.runUntil(t0, 0.55);
    EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
    EXPECT_FALSE(fx->IsSequenceRunning("FillEffect"));
}

}  // namespace
