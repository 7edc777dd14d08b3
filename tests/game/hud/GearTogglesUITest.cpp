// GearTogglesUI: registers its instance and nothing else.
#include <gtest/gtest.h>

#include "game/hud/GearTogglesUI.h"
#include "game/screens/UiFixture.h"
#include "platform/ui/ToggleGroup.h"

using namespace rw;
using uitest::UiScene;

namespace {

// The instance follows creation and destruction, not the active state, so the object starts
// inactive to separate the two. The inner block ends the scene and its engine before the last
// check.
TEST(GearTogglesUITest, RegistersWhenCreatedAndClearsWhenDestroyed) {
    {
        UiScene s;
        // The toggle group is given by object name and sits on the same object as the component
        // that refers to it.
        s.load(R"({"objects": [{"name": "Gears", "active": false, "components": [{"type": "ToggleGroup"},
                   {"type": "GearTogglesUI", "GearToggles": "Gears", "Gearval": 2}]}]})");
        EXPECT_EQ(GearTogglesUI::Instance, nullptr);  // not created while inactive
        s.obj("Gears")->setActive(true);
        auto* gears = s.comp<GearTogglesUI>("Gears");
        EXPECT_EQ(GearTogglesUI::Instance, gears);
        EXPECT_EQ(gears->GearToggles, s.comp<ToggleGroup>("Gears"));
        EXPECT_EQ(gears->Gearval, 2);
        s.obj("Gears")->setActive(false);
        EXPECT_EQ(GearTogglesUI::Instance, gears);  // registered for its lifetime, not while enabled
        // Destroys the object at once, so the cleared instance can be checked without running a
        // frame.
        s.engine.destroyImmediate(s.obj("Gears"));
        EXPECT_EQ(GearTogglesUI::Instance, nullptr);
    }
    EXPECT_EQ(GearTogglesUI::Instance, nullptr);
}

}  // namespace
