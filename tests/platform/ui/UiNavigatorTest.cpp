// Keyboard, gamepad and mouse on the screen widgets: focus moved by direction among the buttons that
// can be pressed now, pressed with Return or the gamepad's A, a ring drawn round it, and the button
// under the mouse highlighted.
#include "platform/ui/UiNavigator.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// 1280 × 720, canvas scale 1. Play at the top middle; Cars and Levels below it, left and right;
// Shop far to the right on the Cars row but lower; Locked (not interactable) and Hidden (inactive)
// are never focused; Popup (off until a test turns it on) covers Levels.
const char* kMenu = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ], "children": [
    { "name": "Play", "components": [ { "type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, 150] },
        { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Cars", "components": [ { "type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [-250, 0] },
        { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Levels", "components": [ { "type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [250, 0] },
        { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Shop", "components": [ { "type": "RectTransform", "sizeDelta": [120, 80], "anchoredPosition": [200, -250] },
        { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Locked", "components": [ { "type": "RectTransform", "sizeDelta": [120, 80], "anchoredPosition": [0, -120] },
        { "type": "Image" }, { "type": "Button", "interactable": false } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "RectTransform", "sizeDelta": [120, 80], "anchoredPosition": [0, 0] },
        { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Popup", "active": false, "components": [ { "type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": [250, 0] },
        { "type": "Image" } ] }
  ] } ] })";

class UiNavigatorTest : public ::testing::Test {
protected:
    Engine engine;
    InputSystem& input = InputSystem::of(engine);
    UiNavigator& nav = UiNavigator::of(engine);

    void SetUp() override {
        DataValue data;
        std::string err;
        ASSERT_TRUE(DataValue::parseJson(kMenu, data, err)) << err;
        ASSERT_TRUE(engine.scenes().loadSceneFromData("Menu", data, &err)) << err;
        frame();
    }
    void frame() { engine.frame(1.0 / 60); }
    void press(const char* key) {
        input.injectKey(key, true);
        frame();
        input.injectKey(key, false);
        frame();
    }
    Button* button(const char* path) { return engine.findIncludingInactive(path)->getComponent<Button>(); }
    std::string focusedName() { return nav.focused() ? nav.focused()->gameObject().name() : "none"; }
};

TEST_F(UiNavigatorTest, ArrowsMoveTheFocusByDirectionAndReturnPressesIt) {
    EXPECT_EQ(focusedName(), "none") << "no focus until a key asks for it";
    int played = 0, cars = 0;
    button("Canvas/Play")->addListener([&] { ++played; });
    button("Canvas/Cars")->addListener([&] { ++cars; });

    struct Step {
        const char* key;
        const char* expected;
    };
    const Step steps[] = {
        {"Down", "Play"},     // the first press shows the focus on the highest button
        {"Down", "Cars"},     // Cars and Levels are as far below; the first found of two equals wins
        {"Right", "Levels"},  // straight across
        {"Down", "Shop"},     // the only one below (Locked is not interactable)
        {"Up", "Levels"},     // back up: Levels is straighter above Shop than Play
        {"Left", "Cars"},    {"Up", "Play"}, {"Up", "Play"},  // nothing above: the focus stays
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(focusedName(), s.expected) << "after " << s.key;
    }
    press("Return");
    EXPECT_EQ(played, 1);
    EXPECT_EQ(cars, 0);
}

TEST_F(UiNavigatorTest, AButtonUnderAPopupOrInactiveOrLockedIsPassedOver) {
    engine.findIncludingInactive("Canvas/Popup")->setActive(true);
    frame();
    std::vector<std::string> names;
    for (const auto& c : nav.candidates()) names.push_back(c.button->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "Cars", "Shop"}));

    nav.focus(button("Canvas/Levels"));
    EXPECT_EQ(focusedName(), "Levels");
    frame();
    EXPECT_EQ(focusedName(), "none") << "a button covered by a pop-up loses the focus";
    nav.focus(button("Canvas/Cars"));
    press("Down");
    EXPECT_EQ(focusedName(), "Shop");
    // A focused button that goes away loses the focus.
    engine.find("Canvas/Shop")->setActive(false);
    frame();
    EXPECT_EQ(focusedName(), "none");
}

TEST_F(UiNavigatorTest, TheGamepadsDpadMovesAndItsAPresses) {
    int levels = 0;
    button("Canvas/Levels")->addListener([&] { ++levels; });
    input.injectGamepadConnected(0, true);
    auto pad = [&](const char* b) {
        input.injectGamepadButton(0, b, true);
        frame();
        input.injectGamepadButton(0, b, false);
        frame();
    };
    pad("GamepadDpadDown");
    pad("GamepadDpadDown");
    pad("GamepadDpadRight");
    EXPECT_EQ(focusedName(), "Levels");
    pad("GamepadA");
    EXPECT_EQ(levels, 1);
    // The left stick pushed over moves once per push, not every frame it is held.
    nav.focus(button("Canvas/Cars"));
    input.injectGamepadAxis(0, GamepadAxis::LeftX, 1.0f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(focusedName(), "Levels");
    input.injectGamepadAxis(0, GamepadAxis::LeftX, 0.0f);
    frame();
    input.injectGamepadAxis(0, GamepadAxis::LeftX, -1.0f);
    frame();
    EXPECT_EQ(focusedName(), "Cars");
}

TEST_F(UiNavigatorTest, TheFocusRingIsDrawnRoundTheFocusedButtonOnlyWhileEnabled) {
    UiDrawList plain, ringed, disabled;
    UiSystem::of(engine).buildDrawList(plain);
    press("Down");
    UiSystem::of(engine).buildDrawList(ringed);
    // Play is 200 × 80 at (540, 470); the ring is 5 px wide, 3 px out from it.
    const float ring = 2 * (200 + 16) * 5 + 2 * (80 + 16 - 10) * 5;
    EXPECT_NEAR(ringed.area() - plain.area(), ring, 1.0f);

    nav.setEnabled(false);
    EXPECT_EQ(focusedName(), "none");
    press("Down");
    EXPECT_EQ(focusedName(), "none") << "disabled: the arrows belong to someone else";
    UiSystem::of(engine).buildDrawList(disabled);
    EXPECT_NEAR(disabled.area(), plain.area(), 1.0f);
}

TEST_F(UiNavigatorTest, TheMouseHighlightsTheButtonItIsOver) {
    Button* play = button("Canvas/Play");
    input.injectMouseMove({640, 510});
    frame();
    EXPECT_TRUE(play->isHighlighted());
    EXPECT_EQ(nav.hovered(), play);
    input.injectMouseMove({20, 20});
    frame();
    EXPECT_FALSE(play->isHighlighted());
    EXPECT_EQ(nav.hovered(), nullptr);
    EXPECT_FALSE(button("Canvas/Locked")->isHighlighted());
}

}  // namespace
