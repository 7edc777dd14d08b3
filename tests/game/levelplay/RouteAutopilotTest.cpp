// The autopilot's look ahead at a patrol: where it says the patrol will be is where it goes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/levelplay/RouteAutopilot.h"
#include "game/props/wpobstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

using rw::Vector3;

namespace {

struct SweeperFixture {
    rw::Engine engine;
    rw::GameObject* block = nullptr;
    wpobstacle* patrol = nullptr;

    SweeperFixture() {
        for (float x : {-4.5f, 4.5f}) {
            rw::GameObject* p = engine.createObject("Point");
            p->transform().setPosition({x, 0, 20});
            points.push_back(p);
        }
        block = engine.createObject("Sweeper");
        block->transform().setPosition({-4.5f, 0, 20});
        patrol = block->addComponent<wpobstacle>();
        for (rw::GameObject* p : points) patrol->waypoints.push_back(&p->transform());
        patrol->speed = 5;
        patrol->loop = true;
    }
    Vector3 pos() const { return block->transform().position(); }
    std::vector<rw::GameObject*> points;
};

}  // namespace

TEST(RouteAutopilot, APatrolIsPredictedAlongItsPointsAcrossTurnsAndLoops) {
    SweeperFixture f;
    f.engine.frame(0.05);  // started, on its way to the far point
    // From 0.5 s to three legs ahead (each leg of 9 m takes 1.8 s): the prediction may only differ by
    // the turning radius (a patrol turns once within 1 unit of a point).
    const std::vector<float> horizons = {0.5f, 1.5f, 2.5f, 4.0f, 5.5f};
    std::vector<Vector3> predicted;
    for (float h : horizons) predicted.push_back(RouteAutopilot::predictPatrol(*f.patrol, f.pos(), h));
    float elapsed = 0;
    for (size_t i = 0; i < horizons.size(); ++i) {
        SCOPED_TRACE(horizons[i]);
        f.engine.runFor(horizons[i] - elapsed, 0.05);
        elapsed = horizons[i];
        EXPECT_NEAR(predicted[i].x, f.pos().x, 1.2f);
        EXPECT_FLOAT_EQ(predicted[i].z, 20.0f);
        EXPECT_LE(std::fabs(predicted[i].x), 4.5f + 1e-4f);  // never beyond its points
    }
}

TEST(RouteAutopilot, APatrolNotYetSetGoingIsPredictedToStayPut) {
    SweeperFixture f;
    f.patrol->setEnabled(false);  // waits for its trigger volume
    f.engine.frame(0.05);
    Vector3 predicted = RouteAutopilot::predictPatrol(*f.patrol, f.pos(), 3.0f);
    EXPECT_FLOAT_EQ(predicted.x, -4.5f);
}
