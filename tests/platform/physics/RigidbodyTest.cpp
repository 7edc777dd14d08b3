// Rigid bodies: falling and resting, kinematic and gravity switches, forces, explosions,
// transform sync, compound shapes and bodies added at run time.
#include <cmath>
#include <cstring>

#include "PhysicsTestKit.h"
#include "platform/physics/ConstantForce.h"

using namespace rw;
using namespace rw::test;

namespace {

// Uses the kit's fixture as it is. Most expected values come from a step of 0.02 s and g = 9.81,
// so changing either means working them out again.
class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallingBoxLandsAndRests) {
    ground();
    GameObject* box = dynamicBox("Box", {0, 5, 0});
    steps(20);
    // 20 steps are 0.4 s, a fall of 0.785 m by the formula. Stepping in whole steps falls about
    // 0.04 m further, which the tolerance of 0.05 allows for.
    EXPECT_NEAR(box->transform().position().y, 5 - 0.5f * 9.81f * 0.4f * 0.4f, 0.05f)
        << "gravity pulls the box down";
    EXPECT_LT(body(box).velocity().y, -1.0f);
    steps(200);
    // Resting on the ground: centre half a metre up, still, upright.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(body(box).velocity().magnitude(), 0.05f);
    EXPECT_NEAR(Vector3::dot(box->transform().up(), Vector3::up()), 1.0f, 1e-3f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, FreeFallFollowsGravity) {
    GameObject* ball = engine.createObject("Ball");
    ball->transform().setPosition({0, 100, 0});
    ball->addComponent<SphereCollider>();
    ball->addComponent<Rigidbody>();
    steps(50);  // one second
    // v = g t; the semi-implicit step puts the drop between ½gt² and ½g(t+dt)².
    EXPECT_NEAR(body(ball).velocity().y, -9.81f, 0.05f);
    float drop = 100 - ball->transform().position().y;
    // Summed over 50 steps the drop is 9.81 · 0.02² · 1275 = 5.0 m, between the exact 4.905 and
    // the upper bound of 5.1.
    EXPECT_GT(drop, 4.9f);
    EXPECT_LT(drop, 5.2f);
}

TEST_F(RigidbodyTest, GravitySwitchedOffMidAirKeepsVelocityAndBackOnFallsAgain) {
    // High up and with no ground, so nothing but gravity acts on the box throughout.
    GameObject* box = dynamicBox("Box", {0, 50, 0});
    steps(25);
    Rigidbody& rb = body(box);
    float vBefore = rb.velocity().y;
    rb.setUseGravity(false);
    steps(25);
    EXPECT_NEAR(rb.velocity().y, vBefore, 1e-3f) << "no gravity: the velocity stays";
    float y = box->transform().position().y;
    steps(10);
    // Ten steps are 0.2 s at constant speed.
    EXPECT_NEAR(box->transform().position().y, y + vBefore * 0.2f, 0.01f);
    rb.useGravity = true;  // the field alone also works
    steps(25);
    // Half a second of gravity adds 4.9 m/s of downward speed to what was kept while it was off.
    EXPECT_NEAR(rb.velocity().y, vBefore - 9.81f * 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    ground();
    GameObject* pusher = dynamicBox("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, 50);
    GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Rigidbody& prb = body(pusher);
    // The field is set before the first step, so the pusher never gets to fall or be pushed as a
    // dynamic body.
    prb.isKinematic = true;
    steps(30);
    EXPECT_NEAR(pusher->transform().position().x, -3.0f, 1e-4f)
        << "kinematic: gravity and contacts do not move it";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate({0.05f, 0, 0}, Space::World);  // 2.5 m/s, driven by game code
        steps(1);
    }
    // 100 moves of 0.05 m from -3 end at 2.
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 2.5, so a crate touching it has its centre near 3.0; 2.4
    // leaves a margin.
    EXPECT_GT(crate->transform().position().x, 2.4f) << "the crate was pushed ahead of the kinematic body";

    // Back to dynamic: it falls when lifted.
    pusher->transform().setPosition({-6, 3, 0});
    // The body has been moved by its transform until now; from here on the simulation has to take
    // over from the new position.
    prb.setIsKinematic(false);
    steps(100);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    ground();
    GameObject* box = dynamicBox("Box", {0, 0.5f, 0});
    steps(10);
    box->transform().setPosition({10, 3, -4});
    steps(1);
    EXPECT_NEAR(body(box).position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(body(box).position().z, -4.0f, 1e-3f);
    // One step after the move the box has fallen only 9.81 · 0.02² = 0.004 m, so it lies just
    // under 3 and far from its old height of 0.5.
    EXPECT_LT(body(box).position().y, 3.0f);
    EXPECT_GT(body(box).position().y, 2.9f);
    steps(120);
    EXPECT_NEAR(box->transform().position().x, 10.0f, 1e-2f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirDefinition) {
    struct Case {
        ForceMode mode;
        float mass;
        float applied;
        // Force gives F · dt / m = 100 · 0.02 / 2 = 1 and Impulse gives 10 / 2 = 5. Acceleration
        // leaves out the mass, 100 · 0.02 = 2, and VelocityChange leaves out both mass and time.
        float expectedDv;
    };
    // One step of 0.02 s.
    const Case cases[] = {
        {ForceMode::Force, 2, 100, 100 * 0.02f / 2},
        {ForceMode::Acceleration, 2, 100, 100 * 0.02f},
        {ForceMode::Impulse, 2, 10, 10 / 2.0f},
        {ForceMode::VelocityChange, 2, 3, 3},
    };
    for (const Case& c : cases) {
        // Each case has its own engine, separate from the fixture's, so bodies of different cases
        // cannot meet.
        Engine e;
        GameObject* o = e.createObject("Body");
        o->addComponent<SphereCollider>();
        auto* rb = o->addComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->useGravity = false;
        // One frame without a force, so that the push acts on a body which has already been
        // stepped.
        e.frame(0.02);
        rb->AddForce({c.applied, 0, 0}, c.mode);
        e.frame(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, TorqueAndForceAtPositionTurnTheBody) {
    GameObject* o = dynamicBox("Plank", {0, 10, 0}, {2, 0.2f, 0.2f}, 1);
    Rigidbody& rb = body(o);
    rb.useGravity = false;
    rb.angularDrag = 0;
    steps(1);
    // The push acts at the plank's right end, 1 m from its centre, so it both lifts and turns it.
    rb.AddForceAtPosition({0, 1, 0}, o->transform().position() + Vector3{1, 0, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-3f);
    // r × F = (1,0,0) × (0,1,0) = (0,0,1): the plank turns about +Z.
    EXPECT_GT(rb.angularVelocity().z, 1.0f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
    // Clears the spin of the first push, so the next check sees the torque alone.
    rb.setAngularVelocity({});
    // In this mode the value is the change of spin itself, whatever the inertia. The plank has
    // turned only about Z, so its own Z axis still matches the world's.
    rb.AddRelativeTorque({0, 0, -2}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().z, -2.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayWithLinearFalloffAndNothingBeyondTheRadius) {
    struct Case {
        float distance;
        // The full push is 1000 · 0.02 / 1 = 20 m/s, scaled by 1 - distance / 10: 16, 10, 4 and 0.
        // The distance runs to the body's centre; measured to the near side of the 0.2 m sphere
        // the first would be 16.4.
        float expectedSpeed;  // force 1000 N over one step on 1 kg, radius 10
    };
    const Case cases[] = {{2, 20 * (1 - 0.2f)}, {5, 20 * 0.5f}, {8, 20 * 0.2f}, {12, 0}};
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) {
        GameObject* o = engine.createObject("B");
        o->transform().setPosition({c.distance, 50, 0});
        o->addComponent<SphereCollider>()->radius = 0.2f;
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        bodies.push_back(o);
    }
    steps(1);
    // The blast is at the bodies' own height, so the push is purely along X.
    for (GameObject* o : bodies) body(o).AddExplosionForce(1000, {0, 50, 0}, 10);
    steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Vector3 v = body(bodies[i]).velocity();
        EXPECT_NEAR(v.magnitude(), cases[i].expectedSpeed, 0.01f) << "at " << cases[i].distance << " m";
        // The body at 12 m is not pushed, so it has no direction to check.
        if (cases[i].expectedSpeed > 0) {
            EXPECT_GT(v.x, 0) << "pushed away from the centre";
        }
    }
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierLifts) {
    GameObject* o = dynamicBox("Car", {3, 0.5f, 0});
    Rigidbody& rb = body(o);
    rb.useGravity = false;
    steps(1);
    rb.AddExplosionForce(100, {0, 0.5f, 0}, 10, 3, ForceMode::Impulse);
    steps(1);
    // The falloff uses the real distance, 3 of 10, and only the direction uses the lowered centre.
    // That gives 100 · 0.7 = 70 m/s on 1 kg, split evenly into 49.5 along X and Y.
    Vector3 v = rb.velocity();
    // Apparent centre 3 m below the explosion: the direction (3, 3, 0) normalised, falloff 0.7.
    EXPECT_NEAR(v.x, 70 / std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(v.y, 70 / std::sqrt(2.0f), 0.05f);
}

TEST_F(RigidbodyTest, ConstantForceLiftsAGravityLessBodyWhileEnabled) {
    GameObject* o = dynamicBox("Platform", {0, 1, 0}, {2, 0.2f, 2}, 4);
    Rigidbody& rb = body(o);
    rb.useGravity = false;
    auto* cf = o->addComponent<ConstantForce>();
    cf->force = {0, 8, 0};  // 2 m/s² on 4 kg
    steps(51);              // started on the first frame, then 50 steps of force
    EXPECT_NEAR(rb.velocity().y, 2.0f, 0.05f);
    // One second at 2 m/s² raises the platform by about 1 m from its start at 1.
    EXPECT_GT(o->transform().position().y, 1.9f);
    cf->setEnabled(false);
    float v = rb.velocity().y;
    steps(20);
    EXPECT_NEAR(rb.velocity().y, v, 1e-4f) << "switched off: no more push";

    cf->setEnabled(true);
    cf->force = {};
    // 4 N on 4 kg is 1 m/s², so 11 steps can add 0.22 m/s; the bound of 0.15 leaves room for the
    // component's start.
    cf->relativeForce = {0, 0, 4};  // along the body's own forward, turned to +X
    o->transform().setRotation(Quaternion::euler(0, 90, 0));
    steps(11);
    // The upward speed from the first part is still there, so only X and Z are checked.
    EXPECT_GT(rb.velocity().x, 0.15f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheParentBodyAsOneCompound) {
    ground();
    GameObject* car = engine.createObject("Car");
    car->transform().setPosition({0, 3, 0});
    // The parent has a body but no collider; its shape comes entirely from the two children.
    auto* rb = car->addComponent<Rigidbody>();
    rb->mass = 10;
    staticBox("Front", {0, 3, 1}, {1, 0.5f, 1}, car);
    staticBox("Back", {0, 3, -1}, {1, 0.5f, 1}, car);
    steps(150);
    // The two boxes fell together and rest side by side on the ground.
    GameObject* front = car->findChild("Front");
    GameObject* back = car->findChild("Back");
    // Half of each box's 0.5 m height.
    EXPECT_NEAR(front->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(back->transform().position().y, 0.25f, 0.03f);
    // The 2 m between the centres is unchanged, so the boxes moved as one rigid piece.
    EXPECT_NEAR(front->transform().position().z - back->transform().position().z, 2.0f, 1e-3f);
    EXPECT_EQ(front->getComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_NEAR(rb->centerOfMass.z, 0.0f, 1e-4f) << "computed between the two boxes";
    EXPECT_EQ(world().stats().staticColliders, 1) << "only the ground is static";
}

TEST_F(RigidbodyTest, BodyAddedAtRunTimeJoinsAtOnceAndTakesTheStaticCollidersWithIt) {
    ground();
    GameObject* part = staticBox("Part", {0, 2, 0}, {1, 1, 1});
    steps(30);
    // Held in mid-air for 30 steps, which proves that a collider without a body does not fall.
    EXPECT_NEAR(part->transform().position().y, 2.0f, 1e-5f) << "static until it gets a body";
    auto* rb = part->addComponent<Rigidbody>();
    rb->mass = 1;
    steps(1);
    EXPECT_LT(part->transform().position().y, 2.0f) << "falls from the first step after it was added";
    // The part has left the static set, and only the ground remains in it.
    EXPECT_EQ(world().stats().staticColliders, 1);
    steps(100);
    EXPECT_NEAR(part->transform().position().y, 0.5f, 0.03f);
    // And without it, it is static again where it lies.
    engine.destroy(rb);
    // The removal is given two frames to take effect before the counts are read.
    steps(2);
    // The ground and the part, which has become static again.
    EXPECT_EQ(world().stats().staticColliders, 2);
    EXPECT_EQ(part->getComponent<Collider>()->attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, CentreOfMassSetByGameCodeDecidesWhetherATiltedPostRights) {
    ground();
    // A low centre of mass rights the tilted post; the automatic one (its middle) lets it topple.
    GameObject* weighted = dynamicBox("Weighted", {0, 1, 0}, {0.5f, 2, 0.5f}, 10);
    GameObject* plain = dynamicBox("Plain", {5, 1, 0}, {0.5f, 2, 0.5f}, 10);
    // The post's half height is 1, so this puts the centre of mass 0.1 m above its base.
    body(weighted).setCenterOfMass({0, -0.9f, 0});
    // A post tips over once its centre of mass passes the base edge, 0.25 m out. That takes about
    // 14° with the centre 1 m up, but about 68° at 0.1 m, so a tilt of 30° separates the two.
    weighted->transform().setRotation(Quaternion::euler(0, 0, 30));
    plain->transform().setRotation(Quaternion::euler(0, 0, 30));
    steps(500);
    EXPECT_GT(Vector3::dot(weighted->transform().up(), Vector3::up()), 0.99f);
    EXPECT_LT(std::fabs(Vector3::dot(plain->transform().up(), Vector3::up())), 0.05f) << "lying on its side";
    EXPECT_FALSE(body(weighted).centerOfMassIsAutomatic());
    EXPECT_TRUE(body(plain).centerOfMassIsAutomatic());
    // Upright again, the centre of mass is 1 - 0.9 = 0.1 above the ground.
    EXPECT_NEAR(body(weighted).worldCenterOfMass().y, 0.1f, 0.05f);
}

TEST_F(RigidbodyTest, FrozenRotationStaysFrozen) {
    ground();
    GameObject* o = dynamicBox("Box", {0, 2, 0});
    Rigidbody& rb = body(o);
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    steps(1);
    // The spin and the push come together: the torque must have no effect while the straight
    // movement stays free.
    rb.AddTorque({50, 50, 50}, ForceMode::Impulse);
    rb.AddForce({0, 0, 3}, ForceMode::VelocityChange);
    steps(60);
    EXPECT_NEAR(Quaternion::angle(o->transform().rotation(), Quaternion::identity()), 0.0f, 0.01f);
    // At 3 m/s the box covers about 1.6 m before it lands, so the bound holds even if friction
    // then stops it quickly.
    EXPECT_GT(o->transform().position().z, 0.5f);
}

TEST_F(RigidbodyTest, ABodyAtRestFallsAsleepAndWakesWhenPushed) {
    ground();
    GameObject* o = dynamicBox("Box", {0, 0.5f, 0});
    // Six seconds at rest, placed exactly on the ground so that no fall delays its sleep.
    steps(300);
    EXPECT_TRUE(body(o).IsSleeping());
    // The push alone has to wake the body; nothing else in the scene changes.
    body(o).AddForce({0, 0, 5}, ForceMode::VelocityChange);
    steps(2);
    EXPECT_FALSE(body(o).IsSleeping());
    EXPECT_GT(o->transform().position().z, 0.05f);
}

TEST_F(RigidbodyTest, ASleepingBodyFallsWhenTheStaticFloorUnderItMovesOrGoes) {
    ground();
    GameObject* shelf = staticBox("Shelf", {0, 2, 0}, {2, 0.2f, 2});
    // The shelf's top is at 2.1 and the box's half size is 0.5, so the box starts already resting
    // on it.
    GameObject* a = dynamicBox("A", {0, 2.6f, 0});
    GameObject* ledge = staticBox("Ledge", {6, 2, 0}, {2, 0.2f, 2});
    GameObject* b = dynamicBox("B", {6, 2.6f, 0});
    steps(300);
    ASSERT_TRUE(body(a).IsSleeping());
    ASSERT_TRUE(body(b).IsSleeping());
    // Two ways to lose support: one floor is switched off, the other slides 3 m aside, clear of
    // its box. Neither touches the sleeping box, so the world itself has to wake what rested
    // there.
    shelf->getComponent<Collider>()->setEnabled(false);
    ledge->transform().translate({3, 0, 0}, Space::World);
    steps(100);
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.05f) << "fell to the ground";
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, InterpolationBlendsTheDrawnPoseBetweenSteps) {
    GameObject* o = dynamicBox("Box", {0, 0, 0});
    Rigidbody& rb = body(o);
    rb.useGravity = false;
    rb.interpolate = true;
    rb.setVelocity({1, 0, 0});
    steps(10);
    // The body's position is that of the last step, while the transform shows a drawn pose that
    // may lag behind it.
    float atStep = rb.position().x;
    // Half a step of frame time: the transform shows halfway between the last two steps.
    engine.frame(0.01);
    // Halfway between the last two steps: with the body at about 0.20 and the step before at 0.18,
    // the transform shows 0.19.
    EXPECT_NEAR(o->transform().position().x, atStep - 0.02f + 0.01f, 1e-4f);
    EXPECT_NEAR(rb.position().x, atStep, 1e-5f);
    // The two half frames complete a step. With no time left over the drawing shows the earlier of
    // the two latest steps, which is the old position.
    engine.frame(0.01);  // the next step, then alpha 0
    EXPECT_NEAR(o->transform().position().x, atStep, 1e-4f);
    steps(5);  // interpolated writes are not mistaken for teleports
    // One step from the two half frames and five more, at 0.02 m each. A drawn pose taken for a
    // teleport would set the body back and leave it short.
    EXPECT_NEAR(rb.position().x, atStep + 6 * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, ScaleOfTheTransformScalesTheShape) {
    ground();
    GameObject* o = dynamicBox("Big", {0, 5, 0});
    o->transform().setLocalScale({1, 3, 1});
    steps(200);
    // The unit box becomes 3 m tall, so it rests with its centre at 1.5.
    EXPECT_NEAR(o->transform().position().y, 1.5f, 0.03f);
}

// The same scene run twice gives the same trajectories to the last bit.
uint64_t runScene() {
    // The engine is local, so the second run starts from the same fresh state as the first.
    Engine e;
    GameObject* g = e.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->size = {100, 1, 100};
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = e.createObject("B" + std::to_string(i));
        // Five columns by four rows, closer together than the shapes are wide, and each 1.1 m
        // higher than the last, so they fall onto each other and make many contacts. For i = 7
        // this gives (0, 8.7, -0.3).
        o->transform().setPosition({(i % 5) * 0.7f - 1.4f, 1.0f + i * 1.1f, (i / 5) * 0.6f - 0.9f});
        o->transform().setRotation(Quaternion::euler(i * 7.0f, i * 13.0f, i * 3.0f));
        if (i % 2)
            o->addComponent<SphereCollider>()->radius = 0.4f;
        else
            o->addComponent<BoxCollider>()->size = {0.8f, 0.5f, 0.6f};
        o->addComponent<Rigidbody>()->mass = 1.0f + i * 0.1f;
        boxes.push_back(o);
    }
    for (int s = 0; s < 1000; ++s) e.frame(0.02);
    uint64_t h = 1469598103934665603ull;
    // Bodies are hashed in the order of creation, because the result depends on the order of the
    // values.
    for (GameObject* o : boxes) {
        Vector3 p = o->transform().position();
        Quaternion q = o->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
            uint32_t bits;
            // Takes the float's exact bits, so a difference in the last bit changes the input,
            // which a comparison with a tolerance would hide.
            std::memcpy(&bits, &f, 4);
            // Unsigned arithmetic wraps around on overflow, which is well defined, so the result
            // is repeatable.
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}

// Compares two runs within one process and no stored value, so a deliberate change to the
// simulation does not break it.
TEST(PhysicsDeterminism, SameSceneSameHashAfterAThousandSteps) {
    uint64_t a = runScene();
    uint64_t b = runScene();
    EXPECT_EQ(a, b);
}

}  // namespace

TEST(RigidbodyTeleportTest, MovingAnInterpolatedBodyBetweenStepsIsNotUndoneByDrawing) {
    rw::Engine e;
    rw::GameObject* o = e.createObject("Car");
    auto* rb = o->addComponent<rw::Rigidbody>();
    rb->interpolate = true;
    rb->useGravity = false;
    o->addComponent<rw::BoxCollider>();
    e.runFor(0.2, 0.02);
    // A frame shorter than a step runs no step but still draws interpolated poses.
    o->transform().setPosition({50, 10, 0});
    // Less than the 0.02 s of a step, so the move has not yet been taken up by one when the
    // drawing happens.
    e.frame(0.005);
    // Compared exactly: a pose blended from the steps before the move must not be written over the
    // new one.
    EXPECT_EQ(o->transform().position(), (rw::Vector3{50, 10, 0}));
    e.runFor(0.1, 0.02);
    // The later steps must start from the new place too. With gravity off nothing else moves the
    // car, so it stays at 50.
    EXPECT_NEAR(o->transform().position().x, 50.0f, 1e-3);
}
