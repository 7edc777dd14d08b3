// Wheel colliders on a 1,200 kg car with 1,000 N·m per driven wheel: resting on the suspension,
// accelerating, reaching a top speed, braking, turning, climbing a 15° ramp and landing a jump.
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/WheelState.h"

using namespace rw;
using namespace rw::test;

namespace {

// Builds a four-wheeled car from a body, a chassis box and wheel children, drives it for a set
// time and compares its motion with figures worked out by hand. Wheel inputs written by drive stay
// in force until the next call, so a test sets them, lets frames pass and then reads speed,
// position or tilt. Tests that repeat a run with other values create a separate engine for each
// pass and use the static helpers; the others use the fixture's engine. Frames last 0.02 s, so 50
// of them make a second. The constant turns degrees into radians.
constexpr float kRad = 3.14159265f / 180.0f;

class WheelColliderTest : public PhysicsTest {
protected:
    // Holds plain pointers to objects created in an engine, so it is usable only while that engine
    // lives. The tests with their own engine declare it before the car for this reason.
    struct Car {
        GameObject* root = nullptr;
        Rigidbody* body = nullptr;
        WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
        Vector3 position() const { return root->transform().position(); }
        float speed() const { return body->velocity().magnitude(); }
        // Signed, unlike speed(): negative when the car rolls or drives backwards.
        float forwardSpeed() const { return Vector3::dot(body->velocity(), root->transform().forward()); }
        // The cosine of the tilt from vertical: 1 when level, 0.98 at about 11.5°, 0 on its side.
        // On a slope it drops even for a car that sits perfectly, so the ramp test compares with
        // the ramp's normal instead.
        float upright() const { return Vector3::dot(root->transform().up(), Vector3::up()); }
        // Writes torque and brake to all four wheels and steering to the front pair. Arguments
        // left out go back to zero, so drive(0) also releases the brakes and straightens the
        // wheels.
        void drive(float torque, float steer = 0, float brake = 0) {
            for (int i = 0; i < 4; ++i) {
                wheels[i]->motorTorque = torque;
                wheels[i]->brakeTorque = brake;
                if (i < 2) wheels[i]->steerAngle = steer;
            }
        }
        int grounded() const {
            int n = 0;
            for (auto* w : wheels) n += w->isGrounded();
            return n;
        }
    };

    Car makeCar(Vector3 at, float yawDeg = 0, float drag = 0.05f) {
        return makeCarIn(engine, at, yawDeg, drag);
    }
    /// The car's origin sits at the wheels' mounts, 0.5 m above the ground at rest.
    static Car makeCarIn(Engine& engine, Vector3 at, float yawDeg = 0, float drag = 0.05f) {
        Car c;
        c.root = engine.createObject("Car");
        c.root->setTag("Player");
        c.root->transform().setPosition(at);
        c.root->transform().setRotation(Quaternion::euler(0, yawDeg, 0));
        c.body = c.root->addComponent<Rigidbody>();
        c.body->mass = 1200;
        c.body->drag = drag;
        // Barely above the wheel mounts and well below the chassis box, which keeps the car from
        // tipping in turns and on landing.
        c.body->setCenterOfMass({0, 0.05f, 0});
        auto* chassis = c.root->addComponent<BoxCollider>();
        // With a height of 0.6 the box spans 0.2 to 0.8 above the mounts. At rest on flat ground
        // its underside is 0.7 m up, so only the wheels touch and carry the load.
        chassis->center = {0, 0.5f, 0};
        chassis->size = {1.8f, 0.6f, 4.2f};
        // Placed symmetrically around the origin, so at rest each wheel carries about a quarter of
        // the weight. The order matters: drive() steers indices 0 and 1.
        const Vector3 mounts[4] = {
            {-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = engine.createObject("Wheel" + std::to_string(i), c.root);
            w->transform().setLocalPosition(mounts[i]);
            c.wheels[i] = w->addComponent<WheelCollider>();
            c.wheels[i]->radius = 0.35f;
        }
        return c;
    }
    static void groundIn(Engine& e, Vector3 size) {
        GameObject* g = e.createObject("Ground");
        // Puts the top face at y = 0 only for a size with a height of 1, which the callers pass.
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->size = size;
    }
    static void run(Engine& e, int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }
};

TEST_F(WheelColliderTest, RestsLevelOnItsSuspensionCarryingItsWeightAndNeverSleeps) {
    ground();
    Car car = makeCar({0, 0.8f, 0});
    steps(600);
    EXPECT_EQ(car.grounded(), 4);
    // The mount's height is the 0.35 m wheel radius plus 0.15 m of suspension travel, the same
    // travel that is checked for each wheel below.
    EXPECT_NEAR(car.position().y, 0.5f, 0.01f) << "the springs sit at their rest position";
    EXPECT_LT(car.speed(), 0.01f);
    EXPECT_GT(car.upright(), 0.9999f);
    float total = 0;
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(w->suspensionTravel(), 0.15f, 0.01f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        total += hit.force;
    }
    // The four spring forces have to add up to the weight, 1200 · 9.81 = 11,772 N, within 2 %. A
    // level car alone would not prove that the reported forces are right.
    EXPECT_NEAR(total, 1200 * 9.81f, 1200 * 9.81f * 0.02f);
    EXPECT_FALSE(car.body->IsSleeping()) << "a car never falls asleep";
}

TEST_F(WheelColliderTest, AcceleratesFromRestStraightAndLevelsOffAtAPlausibleTopSpeed) {
    ground(3000);
    // Starts far back because the run lasts about 40 s and covers many hundreds of metres. The
    // drag is five times the default, so that the speed levels off within that time.
    Car car = makeCar({0, 0.6f, -1200}, 0, 0.25f);
    steps(50);
    car.drive(1000);
    steps(100);
    float v2 = car.speed();
    EXPECT_GT(v2, 8.0f) << "2 s at full torque";
    EXPECT_LT(v2, 20.0f);
    steps(150);
    float v5 = car.speed();
    EXPECT_GT(v5, v2 + 3);
    // A driven wheel turns faster than the ground by its slip, within the grip's peak (0.4);
    // a coasting one turns with the ground.
    float rolling = car.forwardSpeed() / 0.35f * 60 / (2 * 3.14159265f);
    EXPECT_GT(car.wheels[2]->rpm(), rolling * 1.02f);
    EXPECT_LT(car.wheels[2]->rpm(), rolling * 1.41f);
    car.drive(0);
    // A fifth of a second without torque, enough for the slip to die away before the wheels are
    // compared with the ground.
    steps(10);
    rolling = car.forwardSpeed() / 0.35f * 60 / (2 * 3.14159265f);
    for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), rolling, rolling * 0.01f);
    car.drive(1000);
    steps(1500);
    float v35 = car.speed();
    // Five more seconds at full torque: if the speed hardly changes between the two readings,
    // drive and drag are in balance.
    steps(250);
    float v40 = car.speed();
    EXPECT_GT(v40, 20.0f) << "top speed about 90 km/h with this drag";
    EXPECT_LT(v40, 40.0f);
    EXPECT_LT(std::fabs(v40 - v35), 0.3f) << "levelled off";
    EXPECT_LT(std::fabs(car.position().x), 0.2f) << "straight";
    EXPECT_GT(car.upright(), 0.999f);

    // Negative torque brakes it and then drives it backwards.
    car.drive(-1000);
    steps(600);
    EXPECT_LT(car.forwardSpeed(), -3.0f);
}

TEST_F(WheelColliderTest, BrakesToRestWithinAPlausibleDistanceAndStaysThere) {
    struct Case {
        float brakeTorque;
        float deceleration;  // expected, m/s²
    };
    // 4 × 500 N·m at 0.35 m on 1,200 kg; 3,000 N·m locks the wheels: half grip (the curve's asymptote).
    const Case cases[] = {{500, 4 * 500 / 0.35f / 1200}, {3000, 0.5f * 9.81f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brakeTorque);
        // A new engine for each brake torque, so that both runs start from the same state.
        Engine e;
        groundIn(e, {50, 1, 2000});
        Car car = makeCarIn(e, {0, 0.55f, -800});
        run(e, 50);
        car.drive(1000);
        run(e, 200);
        float v0 = car.speed();
        float z0 = car.position().z;
        car.drive(0, 0, c.brakeTorque);
        int stepsToStop = 0;
        // The cap on steps ends the loop for a car that never stops; the distance check then
        // reports the failure instead of the test hanging.
        while (car.speed() > 0.05f && stepsToStop < 1000) {
            e.frame(0.02);
            ++stepsToStop;
        }
        float distance = car.position().z - z0;
        // Stopping distance at constant deceleration, v² / 2a. The weaker brake gives 4 · 500 /
        // 0.35 / 1200 = 4.76 m/s², so from 20 m/s the car needs about 42 m, and 20 % either way is
        // accepted.
        float expected = v0 * v0 / (2 * c.deceleration);
        EXPECT_NEAR(distance, expected, expected * 0.2f) << "from " << v0 << " m/s";
        EXPECT_GT(car.upright(), 0.99f);
        if (c.brakeTorque > 1000) {
            EXPECT_EQ(car.wheels[0]->rpm(), 0.0f) << "locked";
        }
        run(e, 150);
        // Compares the position three seconds later with the stopping point, so slow creep under
        // the brakes would show.
        EXPECT_LT(std::fabs(car.position().z - z0 - distance), 0.05f) << "held still by the brakes";
        EXPECT_LT(std::fabs(car.position().x), 0.3f);
    }
}

TEST_F(WheelColliderTest, SteeringTurnsItInACircleTighterWithMoreLock) {
    float radii[2];
    const float steer[2] = {12, 25};
    for (int k = 0; k < 2; ++k) {
        Engine e;
        groundIn(e, {500, 1, 500});
        Car car = makeCarIn(e, {0, 0.55f, 0});
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, yaw = 0, leastUp = 1;
        Vector3 lastForward = car.root->transform().forward();
        for (int i = 0; i < 1000; ++i) {
            // Hold about 8 m/s.
            car.drive(car.speed() < 8 ? 400.0f : 0.0f, steer[k]);
            e.frame(0.02);
            Vector3 f = car.root->transform().forward();
            // Adds up the signed turn of each step, positive to the right. A heading read directly
            // would wrap around and could not show more than a full circle.
            yaw += std::atan2(Vector3::cross(lastForward, f).y, Vector3::dot(lastForward, f));
            lastForward = f;
            leastUp = std::min(leastUp, car.upright());
            // Leaves out the first six seconds, in which the car gathers speed and its path is not
            // yet a steady circle.
            if (i > 300) {
                Vector3 p = car.position();
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
        EXPECT_GT(yaw / kRad, 360.0f) << "at least one full turn, to the right";
        EXPECT_NEAR(maxX - minX, maxZ - minZ, 0.15f * (maxX - minX)) << "round";
        // Both extents are diameters, so their sum is four radii: 20 m by 20 m gives 10.
        radii[k] = (maxX - minX + maxZ - minZ) / 4;
        EXPECT_GT(leastUp, 0.98f) << "stays upright while turning";
        EXPECT_GT(car.speed(), 6.0f);
    }
    // Without tyre slip the 2.7 m wheelbase gives 2.7 / tan 12° = 12.7 m and 2.7 / tan 25° = 5.8
    // m. The bounds leave room for slip, while the ratio still shows that more lock turns tighter.
    EXPECT_GT(radii[0], 10.0f);
    EXPECT_LT(radii[0], 30.0f);
    EXPECT_GT(radii[1], 4.0f);
    EXPECT_LT(radii[1], radii[0] * 0.7f);
}

TEST_F(WheelColliderTest, ClimbsAFifteenDegreeRampAndHoldsOnItWithTheBrake) {
    ground();
    const float a = 15 * kRad;
    const Vector3 along{0, std::sin(a), std::cos(a)}, normal{0, std::cos(a), -std::sin(a)};
    const Vector3 foot{0, 0, 10};
    // The centre lies half the length up the slope and half the thickness below its surface, so
    // the lower edge of the top face meets the ground exactly at the foot.
    GameObject* ramp = staticBox("Ramp", foot + along * 20 - normal * 0.5f, {10, 1, 40});
    ramp->transform().setRotation(Quaternion::euler(-15, 0, 0));
    Car car = makeCar({0, 0.55f, 0});
    steps(50);
    car.drive(1000);
    steps(200);
    EXPECT_GT(car.position().y, 6.0f) << "well up the ramp after 4 s";
    EXPECT_GT(car.forwardSpeed(), 10.0f);
    EXPECT_EQ(car.grounded(), 4);
    EXPECT_GT(Vector3::dot(car.root->transform().up(), normal), 0.999f) << "lying on the slope, upright";

    // Parked half-way up with the brakes on: it stays.
    car.root->transform().setPosition(foot + along * 15 + normal * 0.55f);
    car.root->transform().setRotation(Quaternion::euler(-15, 0, 0));
    // The car was still climbing at speed when it was moved. Both velocities are cleared so that
    // only gravity and the brakes act on it.
    car.body->setVelocity({});
    car.body->setAngularVelocity({});
    car.drive(0, 0, 1000);
    // Half a second to settle on the springs before the reference position is taken; otherwise
    // that movement would count as creep.
    steps(25);
    Vector3 parked = car.position();
    steps(150);
    EXPECT_LT((car.position() - parked).magnitude(), 0.02f);
    // Brakes off: it rolls back down.
    car.drive(0);
    steps(100);
    // Gravity along the slope is 9.81 · sin 15° = 2.5 m/s², about 5 m/s after 2 s, so the bound
    // leaves room for losses.
    EXPECT_LT(car.forwardSpeed(), -3.0f);
}

TEST_F(WheelColliderTest, LandsJumpsWithoutExploding) {
    const float pitches[] = {0, 12, -12};
    for (float pitch : pitches) {
        SCOPED_TRACE(pitch);
        Engine e;
        groundIn(e, {800, 1, 800});
        Car car = makeCarIn(e, {0, 4, 0});
        car.root->transform().setRotation(Quaternion::euler(pitch, 0, 0));
        car.body->setVelocity({0, 3, 20});
        // Torque is applied while the car is still in the air, so the wheels touch down already
        // driven, which is harder on the tyre forces than landing on idle wheels.
        car.drive(1000);
        float leastUp = 1, maxSpeed = 0;
        for (int i = 0; i < 200; ++i) {
            e.frame(0.02);
            leastUp = std::min(leastUp, car.upright());
            maxSpeed = std::max(maxSpeed, car.speed());
            // Checked on every frame, because std::min and std::max with these arguments keep the
            // old value when the new one is NaN, and the limits below would still pass.
            ASSERT_FALSE(std::isnan(car.position().y));
        }
        // The lowest value of the whole flight and landing. A pitch of 12° alone gives 0.978, so
        // 0.95, about 18°, allows only a little extra tilt.
        EXPECT_GT(leastUp, 0.95f);
        EXPECT_LT(maxSpeed, 45.0f) << "no energy from nowhere on landing";
        EXPECT_EQ(car.grounded(), 4);
        EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
        EXPECT_GT(car.upright(), 0.999f);
    }
}

TEST_F(WheelColliderTest, WorldPoseFollowsSuspensionSteeringAndSpin) {
    ground();
    Car car = makeCar({0, 0.55f, 0});
    steps(100);
    Vector3 pos;
    Quaternion rot;
    WheelCollider& front = *car.wheels[1];
    front.GetWorldPose(pos, rot);
    Vector3 mount = front.transform().position();
    EXPECT_NEAR(pos.y, mount.y - front.suspensionTravel(), 1e-4f);
    EXPECT_NEAR(pos.y, 0.35f, 0.01f) << "the wheel's centre one radius above the ground";
    front.steerAngle = 20;
    // Read without a step in between: the pose has to follow the steering angle at once.
    front.GetWorldPose(pos, rot);
    Vector3 f = rot * Vector3::forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) / kRad, 20.0f, 0.5f) << "steered to the right";
    front.steerAngle = 0;

    car.body->setVelocity({0, 0, 7});
    // Ten steps for the wheel to pick up the speed that was just given to the body; before that it
    // would still be slipping.
    steps(10);
    float before = detail::stateOf(front).spinDegrees;
    float v = car.forwardSpeed();
    steps(1);
    // Adding 360 before the remainder handles the wrap of the angle: from 350° to 12.9° the
    // difference is -337.1, which becomes 22.9. That is also the expected turn at 7 m/s, 20 rad/s
    // for 0.02 s.
    float turned = std::fmod(detail::stateOf(front).spinDegrees - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, v / 0.35f * 0.02f / kRad, 0.3f) << "rolling: v / r radians per second";
    front.GetWorldPose(pos, rot);
    // Removes the car's rotation from the pose, then turns back by the spin. With the steering at
    // zero nothing may be left over, so forward has to come out as forward; multiplied in another
    // order the rotations would not cancel.
    Vector3 spun = Quaternion::angleAxis(-detail::stateOf(front).spinDegrees, Vector3::right()) *
                   (car.root->transform().rotation().inverse() * rot) * Vector3::forward();
    EXPECT_NEAR(spun.z, 1.0f, 1e-3f) << "the pose's rotation is the car's, then the spin about the axle";
}

TEST_F(WheelColliderTest, ACarOnAFloatingBodyPushesItDown) {
    GameObject* raft = dynamicBox("Raft", {0, -0.5f, 0}, {8, 1, 8}, 2500);
    // Without gravity the raft would stay where it is, so any sinking comes from the force that
    // the wheels pass on to the body beneath them.
    body(raft).useGravity = false;
    Car car = makeCar({0, 0.55f, 0});
    steps(100);
    EXPECT_LT(raft->transform().position().y, -0.9f) << "the car's weight through its wheels";
    // The raft gives way under the car, and the suspension has to keep all four wheels on a
    // surface that is itself moving down.
    EXPECT_EQ(car.grounded(), 4);
    EXPECT_GT(car.upright(), 0.999f);
}

}  // namespace
