// The configurable joint: locked, limited and free angular motion, switched at run time, and a
// trailer hitch that follows its car.
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/ConfigurableJoint.h"

using namespace rw;
using namespace rw::test;

namespace {

// Builds jointed bodies in a physics world, pushes or moves them, and judges the joint by the
// poses that result after a number of steps. The pendulum tests hang a bar from a fixed point and
// measure how far it leans; the others join two bodies and watch one follow or lose the other.
// Bounds leave some slack around the nominal limits, because the poses come from a stepped
// simulation.
class ConfigurableJointTest : public PhysicsTest {
protected:
    /// A 2 m bar hanging from a joint to the world at its top end (the origin).
    GameObject* pendulum(JointMotion angular, float limitDeg) {
        GameObject* bar = dynamicBox("Bar", {0, -1, 0}, {0.2f, 2, 0.2f}, 5);
        auto* j = bar->addComponent<ConfigurableJoint>();
        // In the bar's own space: its centre is at y = -1, so one metre up is the origin. No
        // connected body is set, so the joint holds on to the world.
        j->anchor = {0, 1, 0};
        j->angularXMotion = j->angularYMotion = j->angularZMotion = angular;
        // The X axis has separate low and high limits, while Y and Z each take one value.
        j->lowAngularXLimit = -limitDeg;
        j->highAngularXLimit = limitDeg;
        j->angularYLimit = j->angularZLimit = limitDeg;
        return bar;
    }
    static float tiltDegrees(const GameObject* o) {
        // Rounding can push the dot product slightly past 1, where acos would return NaN. Twisting
        // about the bar's own length does not change this angle.
        float c = std::clamp(Vector3::dot(o->transform().up(), Vector3::up()), -1.0f, 1.0f);
        return std::acos(c) * 57.29578f;
    }
};

TEST_F(ConfigurableJointTest, AngularMotionLockedLimitedOrFreeBoundsTheSwing) {
    struct Case {
        JointMotion motion;
        float limit;
        float minSwing, maxSwing;
    };
    // Lower bounds matter too: a limited bar has to pass 10 degrees, or a joint that is simply
    // stiff would pass. The free case keeps the limit of 15 and must ignore it.
    const Case cases[] = {
        {JointMotion::Locked, 15, 0, 1.5f},
        {JointMotion::Limited, 15, 10, 17.5f},
        {JointMotion::Free, 15, 40, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.motion));
        // Each case in its own engine, far from the others' world.
        GameObject* bar = pendulum(c.motion, c.limit);
        steps(1);
        body(bar).setVelocity({6, 0, 0});  // a kick at the bar's middle
        float maxTilt = 0;
        Vector3 top;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            // The bar swings out and back, so the largest lean has to be gathered at each step;
            // the final pose would not show it.
            maxTilt = std::max(maxTilt, tiltDegrees(bar));
            top = bar->transform().transformPoint({0, 1, 0});
            EXPECT_LT(top.magnitude(), 0.05f) << "the anchor stays on its point";
        }
        EXPECT_GE(maxTilt, c.minSwing);
        EXPECT_LE(maxTilt, c.maxSwing);
        // Clears the place before the next case puts its own bar there.
        engine.destroyImmediate(bar);
    }
}

TEST_F(ConfigurableJointTest, SwitchingFromLimitedToLockedStraightensAndBack) {
    GameObject* bar = pendulum(JointMotion::Limited, 40);
    auto* joint = bar->getComponent<ConfigurableJoint>();
    steps(1);
    EXPECT_TRUE(joint->isActiveInWorld());
    body(bar).setVelocity({2.5f, 0, 0});
    steps(12);
    float tilted = tiltDegrees(bar);
    EXPECT_GT(tilted, 8.0f);
    // Locking the swing drives the bar back to the pose the joint was made in.
    joint->angularXMotion = joint->angularZMotion = JointMotion::Locked;
    // With gravity off, the bar cannot simply swing back down by itself; the joint has to
    // straighten it.
    body(bar).useGravity = false;
    steps(100);
    EXPECT_LT(tiltDegrees(bar), 1.0f);
    joint->angularXMotion = joint->angularZMotion = JointMotion::Limited;
    body(bar).useGravity = true;
    body(bar).setVelocity({2.5f, 0, 0});
    steps(12);
    EXPECT_GT(tiltDegrees(bar), 8.0f) << "free to swing again";
}

TEST_F(ConfigurableJointTest, TrailerOnAHitchFollowsTheCarAndTurnsWithinItsLimit) {
    ground();
    GameObject* car = dynamicBox("Car", {0, 0.6f, 0}, {1.8f, 1, 4}, 1200);
    // Kinematic, so the car goes exactly where the test puts it and the trailer's pull cannot hold
    // it back.
    body(car).isKinematic = true;
    GameObject* trailer = dynamicBox("Trailer", {0, 0.6f, -4.5f}, {1.8f, 1, 4}, 300);
    auto* hitch = trailer->addComponent<ConfigurableJoint>();
    hitch->connectedBody = &body(car);
    // -4.5 + 2.5 = -2, which is also the rear end of a 4 m car centred at 0.
    hitch->anchor = {0, 0, 2.5f};  // half a metre ahead of the trailer: the car's rear end
    hitch->angularXMotion = JointMotion::Limited;
    hitch->angularYMotion = JointMotion::Limited;
    hitch->angularZMotion = JointMotion::Locked;
    hitch->angularYLimit = 25;
    // A low centre of mass helps the trailer stay upright, which the last check asks for.
    body(trailer).setCenterOfMass({0, -0.4f, 0});
    steps(5);
    // Drive the car forwards 20 m, then turn it 90° about the hitch.
    for (int i = 0; i < 100; ++i) {
        // Small moves with a step after each let the joint pull the trailer along, rather than
        // tearing it 20 m in one go.
        car->transform().translate({0, 0, 0.2f}, Space::World);
        steps(1);
    }
    Vector3 hitchPoint = trailer->transform().transformPoint(hitch->anchor);
    EXPECT_NEAR(hitchPoint.z, car->transform().position().z - 2.0f, 0.1f) << "pulled along";
    EXPECT_NEAR(hitchPoint.x, 0.0f, 0.1f);
    // Turning about the hitch itself leaves that point in place, so the 45 turns of 2 degrees test
    // the angle alone.
    Vector3 pivot = car->transform().position() - Vector3{0, 0, 2.0f};
    for (int i = 0; i < 45; ++i) {
        car->transform().rotateAround(pivot, Vector3::up(), 2);
        steps(1);
    }
    steps(10);
    // This is the whole angle between the two poses, not only yaw, so any lean of the trailer
    // counts as well.
    float relativeYaw = Quaternion::angle(car->transform().rotation(), trailer->transform().rotation());
    EXPECT_LE(relativeYaw, 27.0f) << "the limit keeps the trailer within 25° of the car";
    EXPECT_GE(relativeYaw, 15.0f) << "the trailer lags the turn";
    EXPECT_GT(Vector3::dot(trailer->transform().up(), Vector3::up()), 0.97f);
}

TEST_F(ConfigurableJointTest, ADestroyedConnectedBodyFreesTheJoint) {
    GameObject* anchorBody = dynamicBox("Anchor", {0, 5, 0});
    body(anchorBody).isKinematic = true;
    GameObject* bar = dynamicBox("Bar", {0, 3, 0}, {0.2f, 2, 0.2f});
    auto* j = bar->addComponent<ConfigurableJoint>();
    // A joint without a connected body hangs from the world, as in pendulum(). Losing the body
    // must not turn this joint into one of those, or the bar would stay up.
    j->connectedBody = &body(anchorBody);
    j->anchor = {0, 1, 0};
    steps(30);
    EXPECT_NEAR(bar->transform().position().y, 3.0f, 0.05f) << "held up by the joint";
    engine.destroy(anchorBody);
    steps(30);
    EXPECT_FALSE(j->isActiveInWorld());
    EXPECT_LT(bar->transform().position().y, 2.0f) << "falls once its anchor body is gone";
}

}  // namespace
