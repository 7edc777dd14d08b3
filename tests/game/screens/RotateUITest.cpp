// RotateUI: a value tween of one angle applied about the X axis; the axis string gates it.
#include <gtest/gtest.h>

#include "game/screens/RotateUI.h"
#include "game/screens/UiFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

using namespace rw;
using uitest::UiScene;

namespace {

class RotateUITest : public ::testing::Test {
protected:
    UiScene s;
    RotateUI* rot = nullptr;
    void SetUp() override {
        s.load(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
                   "children": [{"name": "Dial", "components": [{"type": "RectTransform"}, {"type": "RotateUI"}]}]}]})");
        s.run(uitest::kDt);
        rot = s.comp<RotateUI>("Canvas/Dial");
    }
    float angleX() const {
        // The turn is about X only: recover the signed angle from the quaternion.
        Quaternion q = rot->transform().localRotation();
        return 2.0f * std::atan2(q.x, q.w) * kRad2Deg;
    }
};

TEST_F(RotateUITest, TurnsAboutXWhateverTheAxisNamed) {
    for (const char* axis : {"x", "y", "z"}) {
        SCOPED_TRACE(axis);
        rot->transform().setLocalRotation(Quaternion::identity());
        double t0 = s.now();
        rot->SetRotateValue(1.0f, 0.0f, 90.0f, axis);
        EXPECT_EQ(rot->axis(), axis);
        s.runUntil(t0, 0.5);
        EXPECT_NEAR(angleX(), 45.0f, 0.5f);
        s.runUntil(t0, 1.05);
        EXPECT_NEAR(angleX(), 90.0f, 1e-3f);
        Vector3 e = rot->transform().localEulerAngles();
        EXPECT_NEAR(std::fmod(e.y, 360.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(std::fmod(e.z, 360.0f), 0.0f, 1e-3f);
    }
}

TEST_F(RotateUITest, StartsFromTheQuaternionComponentOfTheCurrentRotation) {
    // Turned 60 degrees about X: the quaternion's x is sin(30°) = 0.5, which is where the value starts.
    rot->transform().setLocalRotation(Quaternion::euler(60, 0, 0));
    LogCapture log;
    rot->SetRotateValue(1.0f, 0.0f, 10.0f, "x");
    s.run(uitest::kDt);
    EXPECT_NEAR(angleX(), 0.5f + (10.0f - 0.5f) * 0.01f, 0.02f);
    EXPECT_TRUE(log.contains("Hello Rotate"));
}

TEST_F(RotateUITest, AnEmptyOrUnknownAxisDoesNothing) {
    for (const char* axis : {"", "X", "w", "xy"}) {
        SCOPED_TRACE(axis);
        rot->SetRotateValue(1.0f, 0.0f, 90.0f, axis);
        EXPECT_FALSE(Tween::isRunning(&rot->gameObject()));
        s.run(0.3);
        EXPECT_NEAR(angleX(), 0.0f, 1e-4f);
    }
}

}  // namespace
