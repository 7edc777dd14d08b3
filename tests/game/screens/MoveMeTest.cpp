// MoveMe: a row that moves in along one axis, or grows in, one element every 0.2 s.
#include <gtest/gtest.h>

#include "game/screens/MoveMe.h"
#include "game/screens/UiFixture.h"
#include "platform/core/Log.h"

using namespace rw;
using uitest::UiScene;

namespace {

// Builds the row that the tests here share, splicing in the kind of tween and the axis. The row is
// loaded inactive, so each test chooses the moment it starts by activating it, and the expected
// positions follow from x -500, y 300 and the 0.5 s linear run.
std::string scene(const char* type, const char* axis) {
    return std::string(
               R"({"objects": [{"name": "Row", "active": false, "components": [{"type": "MoveMe", "tweenTypee": ")") +
           type + R"(", "axis": ")" + axis + R"(", "x": -500, "y": 300, "time": 0.5, "easetype": "linear",
             "button": ["Row/A", "Row/B"]}],
           "children": [{"name": "A", "position": [10, 20, 0]}, {"name": "B", "position": [-30, 40, 5]}]}]})";
}

struct Case {
    const char* type;
    const char* axis;
    // Where A and B are at once, and A half way through its run (0.45 s), B half way (0.65 s).
    Vector3 aStart, bStart, aHalf, bHalf;
    // Only x and y start at zero when growing; z stays 1.
    Vector3 aScaleStart;
};

class MoveMeTest : public ::testing::TestWithParam<Case> {};

// A runs from 0.2 to 0.7 s and B from 0.4 to 0.9 s, both counted from the activation, so the
// samples sit just before each start, at each midpoint and after both ends.
TEST_P(MoveMeTest, ElementsStartAtPointTwoAndPointFourSeconds) {
    const Case& c = GetParam();
    UiScene s;
    s.load(scene(c.type, c.axis));
    GameObject* a = s.obj("Row/A");
    GameObject* b = s.obj("Row/B");
    double t0 = s.now();
    s.obj("Row")->setActive(true);
    // No frame has run since the activation, so the starting state must already be set by the
    // activation itself.
    uitest::expectVec(a->transform().localPosition(), c.aStart, 1e-4f, "A at once");
    uitest::expectVec(b->transform().localPosition(), c.bStart, 1e-4f, "B at once");
    uitest::expectVec(a->transform().localScale(), c.aScaleStart, 1e-6f, "A scale at once");

    s.runUntil(t0, 0.19);
    uitest::expectVec(a->transform().localPosition(), c.aStart, 1e-3f, "A before its start");
    s.runUntil(t0, 0.39);
    uitest::expectVec(b->transform().localPosition(), c.bStart, 1e-3f, "B before its start");
    s.runUntil(t0, 0.45);
    // For a move along X, A is midway between -500 and 10, at -245. It covers 510 units in 0.5 s,
    // so a tolerance of 1 unit allows a timing error of only about 1 ms.
    uitest::expectVec(a->transform().localPosition(), c.aHalf, 1.0f, "A half way");
    s.runUntil(t0, 0.65);
    uitest::expectVec(b->transform().localPosition(), c.bHalf, 1.0f, "B half way");
    s.runUntil(t0, 0.95);
    uitest::expectVec(a->transform().localPosition(), {10, 20, 0}, 1e-3f, "A in");
    uitest::expectVec(b->transform().localPosition(), {-30, 40, 5}, 1e-3f, "B in");
    uitest::expectVec(a->transform().localScale(), {1, 1, 1}, 1e-5f, "A full size");
}

// The last argument names each case from its kind and axis, as in movableAlongX; these names must
// stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MoveMeTest,
    ::testing::Values(
        // Along X from x = -500, other coordinates kept.
        Case{"movable", "X", {-500, 20, 0}, {-500, 40, 5}, {-245, 20, 0}, {-265, 40, 5}, {1, 1, 1}},
        // Along Y from y = 300.
        Case{"movable", "Y", {10, 300, 0}, {-30, 300, 5}, {10, 160, 0}, {-30, 170, 5}, {1, 1, 1}},
        // Growing in: positions never change, scale starts at zero width and height.
        Case{"scalable", "X", {10, 20, 0}, {-30, 40, 5}, {10, 20, 0}, {-30, 40, 5}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.type) + "Along" + info.param.axis; });

TEST(MoveMeDisable, AMoveAlongXPutsTheFirstElementAtZeroXAndTheYField) {
    UiScene s;
    s.load(scene("movable", "X"));
    s.obj("Row")->setActive(true);
    // A is 0.1 s into its run here, near x = -398, so the position checked below can only come
    // from the disabling.
    s.run(0.3);
    LogCapture log;
    s.obj("Row")->setActive(false);
    EXPECT_TRUE(log.contains("axisIs X"));
    uitest::expectVec(s.obj("Row/A")->transform().localPosition(), {0, 300, 0}, 1e-5f);
}

TEST(MoveMeDisable, OtherKindsOnlyLog) {
    for (const char* axis : {"Y"}) {
        UiScene s;
        s.load(scene("movable", axis));
        s.obj("Row")->setActive(true);
        // Both elements are home by 0.9 s, so A still being at (10, 20, 0) afterwards shows that
        // disabling did not move it.
        s.run(1.0);
        // Capturing starts after the run, so only lines logged from the disabling onwards count.
        LogCapture log;
        s.obj("Row")->setActive(false);
        EXPECT_FALSE(log.contains("axisIs"));
        EXPECT_GE(log.lines().size(), 1u);
        uitest::expectVec(s.obj("Row/A")->transform().localPosition(), {10, 20, 0}, 1e-4f);
    }
}

}  // namespace
