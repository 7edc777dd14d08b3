// Curved paths: points at a parameter and at a distance, clamping, tangents and scene data.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/CurvePath.h"
#include "support/ExpectVec.h"

using namespace rw;

namespace {

using rwtest::expectVec;

// The reference: the curve evaluated in double and its length summed over very fine chords.
struct Reference {
    // Holds 3n + 1 control points for n segments. Each segment takes four of them and shares its
    // end point with the next segment's start.
    std::vector<Vector3> p;
    // The whole part of t picks the segment and the rest is the place in it. Capping the index at
    // n - 1 lets the end of the path evaluate: with ten points, n = 3, so t = 3 gives i = 2 and u
    // = 1, which is p[9]. There is no lower clamp, so t must not be negative.
    void at(double t, double out[3]) const {
        int n = static_cast<int>((p.size() - 1) / 3);
        int i = std::min(static_cast<int>(std::floor(t)), n - 1);
        double u = t - i, v = 1 - u;
        double b[4] = {v * v * v, 3 * v * v * u, 3 * v * u * u, u * u * u};
        for (int a = 0; a < 3; ++a) {
            out[a] = 0;
            for (int k = 0; k < 4; ++k) out[a] += b[k] * p[static_cast<size_t>(3 * i + k)][a];
        }
    }
    // Chords run slightly short of the curve, so accuracy comes from their number, which grows
    // with t: t = 3 uses 600000. At least one step is taken, since at t = 0 the division by steps
    // would otherwise be by zero.
    double lengthTo(double t, int stepsPerUnit = 200000) const {
        int steps = std::max(1, static_cast<int>(std::ceil(t * stepsPerUnit)));
        double prev[3], cur[3], sum = 0;
        at(0, prev);
        for (int s = 1; s <= steps; ++s) {
            at(t * s / steps, cur);
            sum +=
                std::sqrt((cur[0] - prev[0]) * (cur[0] - prev[0]) + (cur[1] - prev[1]) * (cur[1] - prev[1]) +
                          (cur[2] - prev[2]) * (cur[2] - prev[2]));
            std::copy(cur, cur + 3, prev);
        }
        return sum;
    }
};

class CurvePathTest : public ::testing::Test {
protected:
    // The engine must be declared first, because the initialisers of obj and path below use it in
    // declaration order.
    Engine e;
    GameObject* obj = e.createObject("Path");
    CurvePath* path = obj->addComponent<CurvePath>();
};

TEST_F(CurvePathTest, PointAtParameterFollowsTheSegmentsAndClampsAtBothEnds) {
    // Seven points make two segments that share {4, 0, 0}.
    path->controlPoints = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {4, -4, 0}, {8, -4, 0}, {8, 0, 8}};
    ASSERT_EQ(path->segmentCount(), 2);
    const auto& p = path->controlPoints;
    // Whole parameters are the segments' end points; halves are the Bézier midpoints.
    const std::pair<float, Vector3> table[] = {
        {0.0f, p[0]},
        {1.0f, p[3]},
        {2.0f, p[6]},
        {0.5f, (p[0] + p[1] * 3 + p[2] * 3 + p[3]) / 8},
        {1.5f, (p[3] + p[4] * 3 + p[5] * 3 + p[6]) / 8},
        {1.25f, p[3] * (27.f / 64) + p[4] * (27.f / 64) + p[5] * (9.f / 64) + p[6] * (1.f / 64)},
        {-3.0f, p[0]},  // clamped before the start
        {2.5f, p[6]},   // and past the end: the end point
        {100.0f, p[6]},
    };
    for (auto [t, expected] : table) expectVec(path->pointAt(t), expected, 1e-5f, "t = " + std::to_string(t));

    // The points are in the object's local space.
    obj->transform().setPosition({10, 0, 0});
    obj->transform().setEulerAngles({0, 90, 0});
    expectVec(path->pointAt(1.0f), {10, 0, -4}, 1e-4f);  // local +x turns to world -z
    // The local variant ignores the position and rotation just set on the object.
    expectVec(path->localPointAt(1.0f), p[3], 1e-6f);
}

TEST_F(CurvePathTest, DistanceAlongAStraightKilometreWithUnevenHandlesIsWithinOneCentimetre) {
    // Uneven handles make the parameter a poor measure of distance: half of it covers about a third.
    path->controlPoints = {{0, 0, 0}, {10, 0, 0}, {600, 0, 0}, {1000, 0, 0}};
    EXPECT_NEAR(path->length(), 1000.0f, 0.01f);
    // The four weights at one half are 1, 3, 3 and 1 eighths: (0 + 3 * 10 + 3 * 600 + 1000) / 8 =
    // 353.75.
    EXPECT_NEAR(path->pointAt(0.5f).x, 353.75f, 1e-3f);
    for (float d = 0; d <= 1000.0f; d += 7.3f) {
        Vector3 q = path->pointAtDistance(d);
        ASSERT_NEAR(q.x, d, 0.01f) << "at distance " << d;
        ASSERT_EQ(q.y, 0.0f);
    }
    expectVec(path->pointAtDistance(-5.0f), {0, 0, 0}, 1e-6f);
    expectVec(path->pointAtDistance(1e6f), {1000, 0, 0}, 1e-6f);
    // A single segment ends at parameter 1, so any distance past the length maps there.
    EXPECT_FLOAT_EQ(path->parameterAtDistance(1e6f), 1.0f);
}

TEST_F(CurvePathTest, DistanceAlongACurvedKilometreMatchesAFineReference) {
    path->controlPoints = {{0, 0, 0},      {150, 0, 100}, {250, 20, -100},  {400, 10, 0},   {550, 0, 100},
                           {600, 30, 300}, {800, 0, 300}, {1000, -30, 300}, {1000, 0, 500}, {900, 0, 600}};
    // The reference takes a copy of the points, and shares no arithmetic with the path under test.
    Reference ref{path->controlPoints};
    double total = ref.lengthTo(3.0);
    // Guards the test's premise: a one-centimetre tolerance means little on a short curve.
    ASSERT_GT(total, 1000.0);
    EXPECT_NEAR(path->length(), total, 0.01);
    for (int k = 1; k < 40; ++k) {
        double d = total * k / 40.0;
        double t = path->parameterAtDistance(static_cast<float>(d));
        // The distance of the returned place, measured independently, is the one asked for.
        EXPECT_NEAR(ref.lengthTo(t, 50000), d, 0.01) << "at distance " << d;
        // Compares the point itself too, so that pointAtDistance has to agree with
        // parameterAtDistance and not just lie somewhere on the curve.
        double q[3];
        ref.at(t, q);
        expectVec(path->pointAtDistance(static_cast<float>(d)), {float(q[0]), float(q[1]), float(q[2])},
                  0.01f);
    }
    expectVec(path->pointAtDistance(static_cast<float>(total) + 50), path->controlPoints.back(), 1e-4f);
    expectVec(path->pointAtDistance(0), path->controlPoints.front(), 1e-6f);
}

TEST_F(CurvePathTest, TangentFollowsTheDirectionOfTravel) {
    // A quarter circle of radius 10 from +x round to +z.
    const float k = 0.5523f * 10;
    // The tangent at each end runs along its handle: from {10, 0, 0} towards {10, 0, k} is +z, and
    // from {k, 0, 10} to {0, 0, 10} is -x.
    path->controlPoints = {{10, 0, 0}, {10, 0, k}, {k, 0, 10}, {0, 0, 10}};
    expectVec(path->tangentAt(0), {0, 0, 1}, 1e-5f);
    expectVec(path->tangentAt(1), {-1, 0, 0}, 1e-5f);
    Vector3 mid = path->tangentAt(0.5f);
    expectVec(mid, Vector3{-1, 0, 1}.normalized(), 1e-4f);
    // The arc is symmetric, so half its length falls at parameter 0.5.
    expectVec(path->tangentAtDistance(path->length() / 2), mid, 1e-3f);
    // A handle on its end point still gives a direction.
    path->controlPoints = {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
    // The derivative at the start is 3 * (p[1] - p[0]), which is zero here, so the direction has
    // to be found from the points further on, along +z.
    expectVec(path->tangentAt(0), {0, 0, 1}, 1e-4f);
}

TEST_F(CurvePathTest, PointsComeFromSceneDataAndTheTableFollowsChanges) {
    DataValue scene;
    std::string err;
    ASSERT_TRUE(DataValue::parseJson(R"({"objects": [{"name": "Flight", "position": [0, 50, 0],
        "components": [{"type": "CurvePath", "controlPoints": [[0,0,0],[0,0,10],[0,0,20],[0,0,30]]}]}]})",
                                     scene, err))
        << err;
    ASSERT_TRUE(e.scenes().loadSceneFromData("Flight", scene, &err)) << err;
    CurvePath* flight = e.find("Flight")->getComponent<CurvePath>();
    ASSERT_NE(flight, nullptr);
    EXPECT_NEAR(flight->length(), 30, 1e-4);
    // Evenly spaced points on a line make distance proportional to the parameter, so 15 of 30 is
    // the middle. The object's y of 50 is added on top.
    expectVec(flight->pointAtDistance(15), {0, 50, 15}, 1e-4f);
    // The point is changed in place with no call to tell the path, so length() has to notice the
    // change by itself.
    flight->controlPoints.back() = {0, 0, 60};
    EXPECT_NEAR(flight->length(), 60, 1e-4);
}

TEST_F(CurvePathTest, TooFewPointsMakeNoSegmentsAndExtraPointsAreReported) {
    EXPECT_EQ(path->length(), 0.0f);
    expectVec(path->pointAt(0.5f), Vector3::zero(), 0);
    // Two points are short of the four a segment needs, yet the first one is still returned as the
    // place on the path.
    path->controlPoints = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(path->segmentCount(), 0);
    expectVec(path->pointAtDistance(3), {1, 2, 3}, 0);

    // Capture starts before the points are set, so the report is caught whichever of the calls
    // below makes it.
    LogCapture log;
    // Five points give (5 - 1) / 3 = 1 segment from the first four, leaving one over.
    path->controlPoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {9, 9, 9}};
    EXPECT_EQ(path->segmentCount(), 1);
    EXPECT_NEAR(path->length(), 3, 1e-4);
    EXPECT_TRUE(log.contains("the last 1 are ignored"));
}

}  // namespace
