// Overlay panels: Escape's first target (the latest shown), and a box shrunk to fit a narrow window.
#include "game/settings/OverlayPanel.h"

#include <gtest/gtest.h>

#include "game/screens/UiFixture.h"
#include "platform/core/Transform.h"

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
    s.engine.screen() = rw::Screen{1024, 768, 1};
    s.load(kScreen);
    s.comp<OverlayPanel>("Canvas/Settings")->Open();
    s.comp<OverlayPanel>("Canvas/Quit")->Open();
    s.engine.frame(1.0 / 60);
    EXPECT_NEAR(s.obj("Canvas/Settings/Panel")->transform().localScale().x, 960.0f / 1200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.obj("Canvas/Quit/Panel")->transform().localScale().x, 1.0f);

    s.engine.screen() = rw::Screen{1920, 1080, 1};
    s.engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(s.obj("Canvas/Settings/Panel")->transform().localScale().x, 1.0f)
        << "wide again: full size";
}

}  // namespace
