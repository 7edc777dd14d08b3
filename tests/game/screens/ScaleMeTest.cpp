// ScaleMe: the staggered scale-in of a row when enabled, full size when disabled.
#include <gtest/gtest.h>

#include "game/screens/ScaleMe.h"
#include "game/screens/UiFixture.h"

using namespace rw;
using uitest::UiScene;

namespace {

// Enables and disables a row of elements and compares their scales with a worked-out timeline. The
// row is loaded inactive, so each test chooses the moment growth begins and measures from a clock
// reading taken just before. The three authored scales differ on purpose: B shows that growth ends
// at an element's own size, C that z is left alone while growing.
const char* kScene = R"({"objects": [{"name": "Row", "active": false,
  "components": [{"type": "ScaleMe", "buttons": ["Row/A", "Row/B", "Row/C"], "easetype": "linear"}],
  "children": [{"name": "A", "scale": [1, 1, 1]}, {"name": "B", "scale": [2, 2, 1]}, {"name": "C", "scale": [1, 1, 3]}]}]})";

class ScaleMeTest : public ::testing::Test {
protected:
    UiScene s;
    GameObject* row = nullptr;
    void SetUp() override {
        s.load(kScene);
        row = s.obj("Row");
    }
    // Finds inactive objects too, so it still works after the row has been disabled.
    Vector3 scaleOf(const char* path) { return s.obj(path)->transform().localScale(); }
};

TEST_F(ScaleMeTest, DefaultsGrowTheRowInAtPointTwoSecondSteps) {
    // Defaults are read from a component built on its own, because the scene overrides easetype
    // with linear.
    const ScaleMe defaults;
    EXPECT_FLOAT_EQ(defaults.time, 0.5f);
    EXPECT_FLOAT_EQ(defaults.delay, 1.0f);
    EXPECT_FLOAT_EQ(defaults.buttonQueDelay, 0.2f);
    EXPECT_EQ(defaults.easetype, Ease::OutBack);

    double t0 = s.now();
    row->setActive(true);
    // At once every element has zero width and height; z is untouched.
    uitest::expectVec(scaleOf("Row/A"), {0, 0, 1}, 1e-6f);
    uitest::expectVec(scaleOf("Row/B"), {0, 0, 1}, 1e-6f);
    uitest::expectVec(scaleOf("Row/C"), {0, 0, 3}, 1e-6f);

    struct Sample {
        double t;
        Vector3 a, b, c;
    };
    // Starts at 0.2, 0.4 and 0.6 s, each 0.5 s long (linear in this scene).
    const Sample samples[] = {
        {0.19, {0, 0, 1}, {0, 0, 1}, {0, 0, 3}},
        {0.45, {0.5f, 0.5f, 1}, {0.2f, 0.2f, 1}, {0, 0, 3}},
        {0.65, {0.9f, 0.9f, 1}, {1.0f, 1.0f, 1}, {0.1f, 0.1f, 3}},
        {0.90, {1, 1, 1}, {2, 2, 1}, {0.6f, 0.6f, 3}},
        {1.11, {1, 1, 1}, {2, 2, 1}, {1, 1, 3}},
    };
    // Times must rise, as runUntil can't go back. At 0.45 s A is 0.25 s into its 0.5 s, so at 0.5;
    // B is 0.05 s in, a tenth of the way to 2, so at 0.2; C hasn't started.
    for (const Sample& x : samples) {
        s.runUntil(t0, x.t);
        SCOPED_TRACE(x.t);
        // The tolerances allow just over one 0.01 s frame of growth: 0.02 for A and C, 0.04 for B,
        // which covers twice the distance in the same time.
        uitest::expectVec(scaleOf("Row/A"), x.a, 0.021f, "A");
        uitest::expectVec(scaleOf("Row/B"), x.b, 0.041f, "B");
        uitest::expectVec(scaleOf("Row/C"), x.c, 0.021f, "C");
    }
}

TEST_F(ScaleMeTest, DisablingMidWayLeavesEveryElementAtFullSize) {
    double t0 = s.now();
    row->setActive(true);
    // Catches the elements in different states: A is 0.6 of the way, B 0.2, and C is still waiting
    // for its start at 0.6 s.
    s.runUntil(t0, 0.5);
    row->setActive(false);
    // Full size here is {1, 1, 1} for each element, not the authored scale: B drops from 2 to 1
    // and C's z from 3 to 1.
    for (const char* p : {"Row/A", "Row/B", "Row/C"}) uitest::expectVec(scaleOf(p), {1, 1, 1}, 1e-6f, p);
    // Runs to 1.5 s, past the 1.1 s at which the last growth would have ended, so a tween left
    // alive would show.
    s.run(1.0);
    for (const char* p : {"Row/A", "Row/B", "Row/C"}) uitest::expectVec(scaleOf(p), {1, 1, 1}, 1e-6f, p);
    // Enabled again, the row grows in afresh, to full size.
    t0 = s.now();
    row->setActive(true);
    // B now grows to 1, not 2, since the reset replaced its authored scale.
    s.runUntil(t0, 1.2);
    for (const char* p : {"Row/A", "Row/B", "Row/C"}) uitest::expectVec(scaleOf(p), {1, 1, 1}, 1e-6f, p);
}

TEST_F(ScaleMeTest, ElementsOutsideTheRowObjectStopGrowingWhenDisabled) {
    // The row lists an element that is not its child: disabling must stop its growth too.
    s.load(
        R"({"objects": [{"name": "Row", "active": false, "components": [{"type": "ScaleMe", "buttons": ["Other"]}]},
                           {"name": "Other"}]})");
    double t0 = s.now();
    // Looked up by path, because the fixture's row pointer was taken from the scene loaded in
    // SetUp.
    s.obj("Row")->setActive(true);
    s.runUntil(t0, 0.35);
    s.obj("Row")->setActive(false);
    s.run(0.1);
    uitest::expectVec(s.obj("Other")->transform().localScale(), {1, 1, 1}, 1e-6f);
}

TEST_F(ScaleMeTest, EmptySlotsAreSkipped) {
    s.load(
        R"({"objects": [{"name": "Row", "active": false, "components": [{"type": "ScaleMe", "buttons": [null, "Row/A"]}],
                           "children": [{"name": "A"}]}]})");
    // The null slot comes before Row/A, so both enabling and disabling must go on past it to reach
    // the real element.
    s.obj("Row")->setActive(true);
    uitest::expectVec(s.obj("Row/A")->transform().localScale(), {0, 0, 1}, 1e-6f);
    s.obj("Row")->setActive(false);
    uitest::expectVec(s.obj("Row/A")->transform().localScale(), {1, 1, 1}, 1e-6f);
}

}  // namespace
