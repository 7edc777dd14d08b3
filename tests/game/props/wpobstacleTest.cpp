// The waypoint patrol: reaching points, the end of a non-looping patrol, looping, speed limits.
#include <gtest/gtest.h>

#include "game/props/wpobstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/ExpectVec.h"

using rw::Vector3;

namespace {

constexpr double kDt = 0.1;  // one frame; with speed 10 the patrol moves 1 unit a frame

struct PatrolFixture {
    rw::Engine engine;
    rw::GameObject* object = nullptr;
    wpobstacle* patrol = nullptr;

    explicit PatrolFixture(const std::vector<Vector3>& points, Vector3 start = {}, float speed = 10) {
        for (size_t i = 0; i < points.size(); ++i) {
            rw::GameObject* p = engine.createObject("WP" + std::to_string(i));
            p->transform().setPosition(points[i]);
            waypointObjects.push_back(p);
        }
        object = engine.createObject("Obstacle");
        object->transform().setPosition(start);
        patrol = object->addComponent<wpobstacle>();
        for (rw::GameObject* p : waypointObjects) patrol->waypoints.push_back(&p->transform());
        patrol->speed = speed;
    }
    Vector3 pos() const { return object->transform().position(); }
    std::vector<rw::GameObject*> waypointObjects;
};

using rwtest::expectVec;

}  // namespace

TEST(wpobstacle, StartingWithinTheRadiusOfTheFirstPointHeadsForTheSecondInTheFirstFrame) {
    PatrolFixture f({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, {0.5f, 0, 0});
    f.engine.frame(kDt);
    EXPECT_EQ(f.patrol->targetwaypoint, 1);
    // One unit toward (0, 0, 10) from (0.5, 0, 0).
    Vector3 dir = (Vector3{0, 0, 10} - Vector3{0.5f, 0, 0}).normalized();
    expectVec(f.pos(), Vector3{0.5f, 0, 0} + dir);
}

TEST(wpobstacle, ANonLoopingPatrolTurnsBackOneStepAfterTheLastPointAndThenStops) {
    PatrolFixture f({{0, 0, 0}, {4, 0, 0}});
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        f.engine.frame(kDt);
        xs.push_back(f.pos().x);
    }
    // (1) leaves point 0; (2), (3) approach point 1; (4) within 1 unit of it: wraps to point 0,
    // switches itself off and still takes this frame's step back toward point 0.
    EXPECT_NEAR(xs[0], 1, 1e-4f);
    EXPECT_NEAR(xs[1], 2, 1e-4f);
    EXPECT_NEAR(xs[2], 3, 1e-4f);
    EXPECT_NEAR(xs[3], 2, 1e-4f);
    EXPECT_EQ(f.patrol->targetwaypoint, 0);
    EXPECT_FALSE(f.patrol->enabled());
    f.engine.runFrames(20, kDt);
    expectVec(f.pos(), {2, 0, 0});
}

TEST(wpobstacle, ALoopingPatrolRunsFromTheLastPointStraightBackToTheFirst) {
    PatrolFixture f({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
    f.patrol->loop = true;
    std::vector<int> targets;
    for (int i = 0; i < 40; ++i) {
        f.engine.frame(kDt);
        if (targets.empty() || targets.back() != f.patrol->targetwaypoint)
            targets.push_back(f.patrol->targetwaypoint);
    }
    EXPECT_TRUE(f.patrol->enabled());
    ASSERT_GE(targets.size(), 5u);
    EXPECT_EQ(std::vector<int>(targets.begin(), targets.begin() + 5), (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST(wpobstacle, StepsAreSpeedTimesGameTimeAndNeverOvershootAPoint) {
    struct Case {
        float speed;
        double dt;
        float scale;
        float expectedX;  // after one frame, heading for (3, 0, 0) from (0, 0, 0) with the first point far
                          // behind
    };
    for (const Case& c :
         {Case{2, 0.5, 1, 1}, Case{2, 0.5, 0.5f, 0.5f}, Case{100, 0.5, 1, 3}, Case{2, 0.5, 0, 0}}) {
        PatrolFixture f({{3, 0, 0}}, {0, 0, 0}, c.speed);
        f.patrol->waypointRadius = 0.1f;
        f.engine.time().setTimeScale(c.scale);
        f.engine.frame(c.dt);
        EXPECT_NEAR(f.pos().x, c.expectedX, 1e-4f) << "speed " << c.speed << " time scale " << c.scale;
    }
}

TEST(wpobstacle, MovesOnlyThePositionAndSaysWhenItStandsOnTheLastPoint) {
    PatrolFixture f({{0, 0, 0}, {2, 0, 0}});
    f.patrol->waypointRadius = 0.01f;
    f.patrol->loop = true;
    f.object->transform().setEulerAngles({0, 45, 0});
    rw::LogCapture log;
    f.engine.runFrames(2, kDt);  // frame 1: point 0 reached, to (1, 0, 0); frame 2: exactly on the last point
    expectVec(f.pos(), {2, 0, 0});
    EXPECT_EQ(log.count("destination"), 1);
    f.engine.frame(kDt);  // turns back toward point 0: no longer on the last point
    EXPECT_EQ(log.count("destination"), 1);
    EXPECT_NEAR(f.object->transform().eulerAngles().y, 45, 1e-3f);
}

TEST(wpobstacle, ADisabledPatrolStandsStill) {
    PatrolFixture f({{0, 0, 0}, {4, 0, 0}});
    f.patrol->setEnabled(false);
    f.engine.runFrames(5, kDt);
    expectVec(f.pos(), {0, 0, 0});
    f.patrol->setEnabled(true);
    f.engine.frame(kDt);
    EXPECT_NEAR(f.pos().x, 1, 1e-4f);
}
