// AutoSwitchControls: the touch-screen control style on creation and on every switch press.
#include <gtest/gtest.h>

#include "game/hud/AutoSwitchControls.h"
#include "game/screens/UiFixture.h"
#include "platform/vehicle/VehicleSettings.h"

using namespace rw;
using uitest::UiScene;

namespace {

TEST(AutoSwitchControlsTest, CreationSelectsTheTouchScreenStyleAndPageOne) {
    UiScene s;
    // The settings are changed through this reference before the scene loads and read through it
    // afterwards, so the component must work on the same object. Both values start out different
    // from the expected ones, so that creation has to change them.
    VehicleSettings& settings = VehicleSettings::load(s.engine);
    settings.controlType = VehicleControlType::SteeringWheel;
    settings.selectedPage = 3;
    LogCapture log;
    s.load(R"({"objects": [{"name": "Managers", "components": [{"type": "AutoSwitchControls"}]}]})");
    EXPECT_EQ(settings.controlType, VehicleControlType::TouchButtons);
    EXPECT_EQ(settings.selectedPage, 1);
    // The line reports the flag as it was before the flip: False is logged, and the flag reads
    // true afterwards.
    EXPECT_TRUE(log.contains("change index : False"));
    EXPECT_TRUE(s.comp<AutoSwitchControls>("Managers")->changeIndexValue());
}

TEST(AutoSwitchControlsTest, EveryPressSelectsTheTouchScreenStyleAgain) {
    UiScene s;
    s.load(R"({"objects": [{"name": "Managers", "components": [{"type": "AutoSwitchControls"}]}]})");
    auto* sw = s.comp<AutoSwitchControls>("Managers");
    VehicleSettings& settings = VehicleSettings::load(s.engine);
    // Two rounds take the flag through both directions, so both log texts are checked.
    for (VehicleControlType other : {VehicleControlType::Tilt, VehicleControlType::Keyboard}) {
        settings.controlType = other;
        settings.selectedPage = 0;
        bool before = sw->changeIndexValue();
        // A new capture in each round keeps the line of the previous press from satisfying the
        // check.
        LogCapture log;
        ASSERT_TRUE(sw->Invoke("AutoChange"));  // the control-switch button's binding
        EXPECT_TRUE(log.contains(std::string("change index : ") + (before ? "True" : "False")));
        EXPECT_NE(sw->changeIndexValue(), before);
        EXPECT_EQ(settings.controlType, VehicleControlType::TouchButtons);
        EXPECT_EQ(settings.selectedPage, 1);
    }
}

}  // namespace
