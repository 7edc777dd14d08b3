// Overlay panels: Escape's first target (the latest shown), and a box shrunk to fit a narrow window.
#include "game/settings/OverlayPanel.h"

#include <gtest/gtest.h>

#include "game/screens/UiFixture.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"

namespace {

// A 1280 × 720 canvas matched on its height, as the game's are: a 4:3 window makes it 960 wide.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
    {"name": "Settings", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "OverlayPanel"}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [1200, 640]}]}]},
    {"name": "Quit", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "OverlayPanel"}],
     "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [560, 300]}]}]}
  ]}]})";

// Two panels are opened in turn, and each Close must hand shown() back to the one opened before
// it, ending at null once none is left. Keeping just the latest panel would fail at the second
// check.
TEST(OverlayPanel, TheLatestShownIsClosedFirst) {
    uitest::UiScene s;
    s.load(kScreen);
    s.comp<OverlayPanel>("Canvas/Settings")->Open();
    s.comp<OverlayPanel>("Canvas/Quit")->Open();
    EXPECT_EQ(OverlayPanel::shown(), s.comp<OverlayPanel>("Canvas/Quit"));
    OverlayPanel::shown()->Close();
    EXPECT_EQ(OverlayPanel::shown(), s.comp<OverlayPanel>("Canvas/Settings"));
    OverlayPanel::shown()->Close();
    EXPECT_EQ(OverlayPanel::shown(), nullptr);
}

TEST(OverlayPanel, ABoxWiderThanTheWindowIsShrunkToFitAndNeverGrown) {
    uitest::UiScene s;
    // The window size is set before the scene loads. Matched on height, the canvas stays 720 units
    // high, so 1024 × 768 makes it 720 × 1024 / 768 = 960 units wide.
    s.engine.screen() = rw::Screen{1024, 768, 1};
    s.load(kScreen);
    s.comp<OverlayPanel>("Canvas/Settings")->Open();
    s.comp<OverlayPanel>("Canvas/Quit")->Open();
    // The scales are read after a frame has run, here and again after the window changes below.
    s.engine.frame(1.0 / 60);
    // Settings is 1200 wide in 960 units, so its scale is 0.8. Quit, at 560, already fits and must
    // stay at 1 instead of growing to fill the width.
    EXPECT_NEAR(s.obj("Canvas/Settings/Panel")->transform().localScale().x, 960.0f / 1200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.obj("Canvas/Quit/Panel")->transform().localScale().x, 1.0f);

    // A 16:9 window makes the canvas 1280 units wide, so the 1200 box fits again. A fit that could
    // only shrink would leave the scale at 0.8.
    s.engine.screen() = rw::Screen{1920, 1080, 1};
    s.engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(s.obj("Canvas/Settings/Panel")->transform().localScale().x, 1.0f)
        << "wide again: full size";
}

// A pop-up with an X, one that waits for an answer, and a plain panel.
const char* kPopups = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
    {"name": "Bonus", "active": false, "components": [{"type": "RectTransform"},
       {"type": "OverlayPanel", "closeButton": "Canvas/Bonus/Close"}],
     "children": [{"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image", "hitTestable": true},
                                                  {"type": "Button"}]}]},
    {"name": "Gift", "active": false, "components": [{"type": "RectTransform"},
       {"type": "OverlayPanel", "waitsForAnswer": true}]},
    {"name": "Plain", "active": false, "components": [{"type": "RectTransform"}, {"type": "OverlayPanel"}]}
  ]}]})";

struct BackCase {
    const char* name;
    const char* panel;
    bool closeButtonShown;
    int clicks;       // presses of the close button
    bool stillShown;  // the panel after Back
};

// gtest finds this by argument type and prints the case's name in a failure instead of its raw
// bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

// In the first row the panel stays shown because the button's one listener here just counts. That
// tells a real press of the button from Back hiding the panel by itself, which is what the last
// row expects.
const BackCase kBackCases[] = {
    {"PressesTheCloseButtonAsAClickWould", "Canvas/Bonus", true, 1, true},
    {"DoesNothingWhileTheCloseButtonIsHidden", "Canvas/Bonus", false, 0, true},
    {"LeavesAPopUpThatWaitsForAnAnswer", "Canvas/Gift", true, 0, true},
    {"HidesAPanelWithoutACloseButton", "Canvas/Plain", true, 0, false},
};

class OverlayPanelBack : public ::testing::TestWithParam<BackCase> {};

TEST_P(OverlayPanelBack, BacksOutAsThePanelAllows) {
    const BackCase& c = GetParam();
    uitest::UiScene s;
    s.load(kPopups);
    int clicks = 0;
    s.comp<rw::Button>("Canvas/Bonus/Close")->addListener([&] { ++clicks; });
    // Set for each case, though it matters just to the Bonus rows: the other two panels name no
    // close button.
    s.obj("Canvas/Bonus/Close")->setActive(c.closeButtonShown);
    auto* panel = s.comp<OverlayPanel>(c.panel);
    panel->Open();
    ASSERT_EQ(OverlayPanel::shown(), panel);
    panel->Back();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(panel->gameObject().activeSelf(), c.stillShown);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(OverlayPanel, OverlayPanelBack, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
