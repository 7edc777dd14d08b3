// Immediate-mode boxes collected from onImmediateGui.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// The text is built from mph during the pass, so a changed speed shows from the next frame on.
class Speedo : public Component {
public:
    int mph = 42;
    void onImmediateGui() override {
        Gui::Box({10, 10, 70, 30}, "MPH: " + std::to_string(mph));
        Gui::Box({10, 70, 70, 30}, "Gear: R");
    }
};

TEST(ImmediateGuiTest, BoxesOfEveryPassAreCollectedAndDrawnFromTheTopLeft) {
    Engine engine;
    UiSystem& ui = UiSystem::of(engine);
    auto* s = engine.createObject("Car")->addComponent<Speedo>();
    engine.frame(1.0 / 60);
    ASSERT_EQ(ui.immediateBoxes().size(), 2u);
    EXPECT_EQ(ui.immediateBoxes()[0].text, "MPH: 42");
    EXPECT_EQ(ui.immediateBoxes()[1].rect, Rect(10, 70, 70, 30));
    s->mph = 43;
    engine.frame(1.0 / 60);
    ASSERT_EQ(ui.immediateBoxes().size(), 2u) << "each pass starts afresh";
    EXPECT_EQ(ui.immediateBoxes()[0].text, "MPH: 43");

    // Drawn with y flipped: a box at y 10 from the top of a 720-pixel screen spans 680 – 710.
    UiDrawList list;
    ui.buildDrawList(list);
    ASSERT_GE(list.vertices.size(), 6u);
    // Vertices 0 and 1 are the lower and upper end of the box's side: 720 - 10 - 30 = 680 and 720
    // - 10 = 710.
    EXPECT_FLOAT_EQ(list.vertices[0].y, 680);
    EXPECT_FLOAT_EQ(list.vertices[1].y, 710);
    EXPECT_GT(list.vertices.size(), 12u) << "the texts are drawn too";

    // Outside a pass a box goes nowhere.
    Gui::Box(engine, {0, 0, 5, 5}, "stray");
    // The two boxes of the last frame are still there, and the stray one has not joined them.
    EXPECT_EQ(ui.immediateBoxes().size(), 2u);
    // With its component disabled nothing adds boxes, and the next frame must empty the list
    // instead of keeping the old ones on screen.
    s->setEnabled(false);
    engine.frame(1.0 / 60);
    EXPECT_TRUE(ui.immediateBoxes().empty());
}

}  // namespace
