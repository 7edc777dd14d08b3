// One physics step of a level-sized world: a car on four wheels driving a circle, 300 static
// colliders, 30 dynamic bodies and 40 trigger volumes. BM_PhysicsLevelStep runs it through our
// physics layer (transform sync, wheel model, trigger and contact events delivered to
// components); BM_BareBulletLevelStep builds the same world straight in Bullet (a raycast
// vehicle, trigger overlaps read from the manifolds the same way) so the layer's overhead shows
// as the ratio of the two.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

using namespace rw;

namespace {

// Plain data for one level, read by both builders. Positions are box centres, sizes are full
// extents in metres and the yaw turns about the vertical axis.
struct LevelLayout {
    struct Box {
        Vector3 position, size;
        float yawDeg = 0;
    };
    std::vector<Box> statics, dynamics, triggers;
};

/// The same level for both benchmarks: a ground slab, buildings and walls away from the car's
/// circle, crates on the ground, trigger volumes on and off the car's path.
LevelLayout makeLayout() {
    LevelLayout l;
    // The fixed seed makes every call return the same level, so the two benchmarks stay
    // comparable. The values depend on the order of the draws: one more call to rnd shifts
    // everything placed after it.
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Only the upper 24
        // bits are used: they fit a float exactly and give a fraction below 1. With seed >> 8
        // equal to 2^23 the fraction is 0.5, so rnd(1, 8) yields 4.5.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto ring = [&](float rMin, float rMax, float& x, float& z) {
        // The angle is drawn before the radius. Swapping the two would change the level.
        float a = rnd(0, 6.2831853f), r = rnd(rMin, rMax);
        x = std::cos(a) * r;
        z = std::sin(a) * r;
    };
    // The slab is 1 m thick and centred at -0.5, so its top is y = 0, the height everything else
    // is placed from. It counts towards the 300 statics, so the loop adds 299.
    l.statics.push_back({{0, -0.5f, 0}, {600, 1, 600}, 0});
    while (l.statics.size() < 300) {
        float x, z;
        ring(40, 280, x, z);
        // Braces evaluate the three draws from left to right. As arguments in parentheses they
        // would have no fixed order, and the level could differ between compilers.
        Vector3 size{rnd(1, 8), rnd(1, 4), rnd(1, 8)};
        // Half the height as y puts the base of the box on the slab's top.
        l.statics.push_back({{x, size.y * 0.5f, z}, size, rnd(0, 90)});
    }
    for (int i = 0; i < 30; ++i) {
        float x, z;
        ring(32, 38, x, z);
        // Centre heights cycle through 0.5, 1.55 and 2.6. The first rests on the ground; the
        // others have their own x and z, so they usually start in the air and drop during the
        // untimed warm-up.
        l.dynamics.push_back({{x, 0.5f + (i % 3) * 1.05f, z}, {1, 1, 1}, 0});
    }
    for (int i = 0; i < 40; ++i) {
        float x, z;
        if (i < 12) {
            // Twelve triggers, 30 degrees apart, on a circle of radius 15 centred at (15, 0). For
            // i = 3 this gives (15, 15); for i = 6 it gives (0, 0), where the car starts.
            float a = static_cast<float>(i) / 12 * 6.2831853f;
            x = 15 + std::cos(a) * 15;  // on the circle the car drives
            z = std::sin(a) * 15;
        } else {
            // The other 28 lie beyond that circle, whose farthest point from the origin is 30 m
            // away.
            ring(40, 250, x, z);
        }
        l.triggers.push_back({{x, 1.5f, z}, {3, 3, 3}, 0});
    }
    return l;
}

// Sits on each trigger object and counts its callbacks. Enters plus leaves is the same measure as
// the changed overlaps that BareLevel adds up.
class BenchTriggerCounter : public Component {
public:
    int enters = 0, leaves = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerLeave(Collider&) override { ++leaves; }
};

// In degrees; BareLevel converts it to radians.
constexpr float kSteer = 15;
constexpr float kCruise = 10;  // m/s

// The level built from engine components. The constructor creates the objects and drives the car
// for 4 s, so a benchmark starts with a level in motion. The pointers refer to components of the
// engine member and are not deleted here.
struct LayerLevel {
    Engine engine;
    Rigidbody* car = nullptr;
    WheelCollider* wheels[4] = {};
    std::vector<BenchTriggerCounter*> counters;

    explicit LayerLevel(const LevelLayout& l) {
        // Makes an object with a collider and returns it, so that the caller can turn it into a
        // crate or a trigger. Left as it is, it serves as a static.
        auto box = [&](const LevelLayout::Box& b, const char* name) {
            GameObject* o = engine.createObject(name);
            o->transform().setPosition(b.position);
            o->transform().setRotation(Quaternion::euler(0, b.yawDeg, 0));
            o->addComponent<BoxCollider>()->size = b.size;
            return o;
        };
        for (const auto& b : l.statics) box(b, "Static");
        for (const auto& b : l.dynamics) box(b, "Crate")->addComponent<Rigidbody>()->mass = 20;
        for (const auto& b : l.triggers) {
            GameObject* o = box(b, "Trigger");
            o->getComponent<BoxCollider>()->isTrigger = true;
            counters.push_back(o->addComponent<BenchTriggerCounter>());
        }
        GameObject* root = engine.createObject("Car");
        root->setTag("Player");
        root->transform().setPosition({0, 0.55f, 0});
        car = root->addComponent<Rigidbody>();
        car->mass = 1200;
        car->drag = 0.05f;
        // The chassis box is centred 0.5 above the root and the centre of mass 0.05 above it, 0.45
        // apart. BareLevel repeats these offsets by hand, so a change here needs one there.
        car->setCenterOfMass({0, 0.05f, 0});
        auto* chassis = root->addComponent<BoxCollider>();
        chassis->center = {0, 0.5f, 0};
        chassis->size = {1.8f, 0.6f, 4.2f};
        // The front pair comes first: drive() steers indices 0 and 1.
        const Vector3 mounts[4] = {
            {-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = engine.createObject("Wheel", root);
            w->transform().setLocalPosition(mounts[i]);
            wheels[i] = w->addComponent<WheelCollider>();
            wheels[i]->radius = 0.35f;
        }
        // 200 frames of 0.02 s, 4 s in all, let the car drop onto its wheels and pick up speed and
        // the crates fall before anything is timed.
        for (int i = 0; i < 200; ++i) {
            drive();
            engine.frame(0.02);
        }
    }
    // Sets the controls for the next step: full torque on all four wheels below the cruising speed
    // and none from there on, so the speed is held by switching. Call it before each step.
    void drive() {
        float torque = car->velocity().magnitude() < kCruise ? 400.0f : 0.0f;
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = torque;
            if (i < 2) wheels[i]->steerAngle = kSteer;
        }
    }
    // A running total that includes the warm-up; callers subtract an earlier reading.
    int events() const {
        int n = 0;
        for (auto* c : counters) n += c->enters + c->leaves;
        return n;
    }
};

// The same level straight in Bullet, which owns none of the objects handed to it. The member order
// matters: the world comes after the parts it points to, and the shapes come before the bodies
// that use them, so that each is destroyed after its users.
struct BareLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<const btCollisionObject*> triggerObjects;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Sorted keys of the pairs overlapping now and after the last step, and the keys found in just
    // one of them. As members they keep their capacity from step to step.
    std::vector<uint64_t> overlaps, previous, diff;
    int events = 0;

    static btTransform pose(const LevelLayout::Box& b) {
        btQuaternion q(btVector3(0, 1, 0), b.yawDeg * 3.14159265f / 180);
        return btTransform(q, btVector3(b.position.x, b.position.y, b.position.z));
    }
    btBoxShape* boxShape(const Vector3& size) {
        // Bullet's box takes half extents, hence the 0.5. The shape is owned by shapes; the
        // returned pointer stays valid as that vector grows, since only the unique_ptrs move.
        auto s = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
        btBoxShape* raw = s.get();
        shapes.push_back(std::move(s));
        return raw;
    }

    explicit BareLevel(const LevelLayout& l) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Otherwise Bullet recomputes the bounds of every object on each step, including the
        // hundreds that never move.
        world.setForceUpdateAllAabbs(false);
        auto addStatic = [&](const LevelLayout::Box& b, int flags) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(boxShape(b.size));
            o->setWorldTransform(pose(b));
            o->setCollisionFlags(flags);
            o->setFriction(0.6f);
            // In the static group, and masked against it, the triggers form no pairs with the
            // ground, the buildings or each other, only with moving bodies.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // A sleeping object is passed over when bounds are updated, now that the forced update
            // is off.
            o->forceActivationState(ISLAND_SLEEPING);
            objects.push_back(std::move(o));
            return objects.back().get();
        };
        // Solid statics are mass-0 rigid bodies: Bullet's raycast vehicle only drives on those.
        for (const auto& b : l.statics) {
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0, nullptr, boxShape(b.size)));
            // The pose must be set before the body is added: adding computes its bounds, and those
            // of a static body are not refreshed by later steps.
            body->setWorldTransform(pose(b));
            body->setFriction(0.6f);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        // CF_NO_CONTACT_RESPONSE keeps the contact manifolds but stops the solver from pushing
        // bodies apart. step() recognises triggers by the same flag.
        for (const auto& b : l.triggers)
            triggerObjects.push_back(addStatic(
                b, btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE));
        for (const auto& b : l.dynamics) {
            btBoxShape* s = boxShape(b.size);
            btVector3 inertia;
            // Bullet does not work out the inertia from the mass by itself. With the default of
            // zero the crate could not rotate.
            s->calculateLocalInertia(20, inertia);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(20, nullptr, s, inertia));
            body->setWorldTransform(pose(b));
            body->setFriction(0.6f);
            // A crate must slow below 0.1 m/s and 0.1 rad/s before it may fall asleep.
            body->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        // The car: chassis box above a low centre of mass, four raycast wheels.
        auto compound = std::make_unique<btCompoundShape>();
        // A body's origin is its centre of mass in Bullet, so the box is shifted up inside a
        // compound: 0.5 - 0.05 = 0.45. The start height of 0.6 below is the layer's 0.55 plus the
        // same 0.05.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)),
                                boxShape({1.8f, 0.6f, 4.2f}));
        btVector3 inertia;
        compound->calculateLocalInertia(1200, inertia);
        chassis = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1200, nullptr, compound.get(), inertia));
        shapes.push_back(std::move(compound));
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)));
        // Engine force does not wake a sleeping body, so the chassis must never be put to sleep.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionDamping = 4.5f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_frictionSlip = 1.0f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        // The layer's mounts, lowered by 0.05 because they are measured from the centre of mass
        // here.
        const btVector3 mounts[4] = {
            {-0.8f, -0.05f, 1.35f}, {0.8f, -0.05f, 1.35f}, {-0.8f, -0.05f, -1.35f}, {0.8f, -0.05f, -1.35f}};
        for (int i = 0; i < 4; ++i)
            vehicle->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning,
                              i < 2);
        // Once added, the vehicle is updated by the world within stepSimulation. The 200 steps
        // match the layer's warm-up.
        world.addVehicle(vehicle.get());
        for (int i = 0; i < 200; ++i) step();
    }
    // Everything leaves the world while it still exists. The members declared after the world are
    // destroyed before it, so it would otherwise be left with dangling pointers.
    ~BareLevel() {
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    // One whole step: controls, simulation, then the count of trigger changes. It covers what
    // drive() and the physics step do together in LayerLevel.
    void step() {
        // Bullet takes a force at the wheel, not a torque: 400 / 0.35 is about 1143 N per wheel.
        float force = chassis->getLinearVelocity().length() < kCruise ? 400.0f / 0.35f : 0.0f;
        for (int i = 0; i < 4; ++i) vehicle->applyEngineForce(force, i);
        vehicle->setSteeringValue(-kSteer * 3.14159265f / 180, 0);
        vehicle->setSteeringValue(-kSteer * 3.14159265f / 180, 1);
        // With 0 as the maximum number of substeps, Bullet advances by exactly the 0.02 s given,
        // without saving up time or interpolating.
        world.stepSimulation(0.02f, 0);
        // Trigger overlaps from the manifolds, diffed with the last step's (as the layer does).
        overlaps.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            bool trigger = a->hasContactResponse() == false || b->hasContactResponse() == false;
            if (!trigger) continue;
            // A manifold may hold points that are still slightly apart. One point at zero distance
            // or deeper makes the pair overlap, and the break keeps it to one key per manifold.
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0) {
                    // The two addresses make a key that serves only for comparison with other
                    // steps. Shifting one of them makes the key depend on the order of the pair.
                    overlaps.push_back(reinterpret_cast<uintptr_t>(a) ^
                                       (reinterpret_cast<uintptr_t>(b) << 1));
                    break;
                }
        }
        // Sorting comes first: unique removes only adjacent duplicates, and the set difference
        // below needs both ranges sorted.
        std::sort(overlaps.begin(), overlaps.end());
        overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());
        diff.clear();
        // Keys in just one of the two lists are enters or leaves. With {A, B} before and {B, C}
        // now, diff is {A, C}: one leave and one enter, two events.
        std::set_symmetric_difference(overlaps.begin(), overlaps.end(), previous.begin(), previous.end(),
                                      std::back_inserter(diff));
        events += static_cast<int>(diff.size());
        // Keeps this step's sorted keys for the next comparison and hands the older buffer back
        // for reuse.
        previous.swap(overlaps);
    }
};

}  // namespace

RW_COMPONENT(BenchTriggerCounter) {}

static void BM_PhysicsLevelStep(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    LevelLayout layout = makeLayout();
    LayerLevel level(layout);
    PhysicsWorld& world = level.engine.system<PhysicsWorld>();
    // Read after the constructor's warm-up, so that events/step covers the timed steps alone.
    int before = level.events();
    for (auto _ : state) {
        level.drive();
        // Calls the physics step directly, leaving the rest of the engine's frame out of the
        // timing.
        world.onPhysicsWorldStep(0.02);
    }
    PhysicsWorld::Stats s = world.stats();
    state.counters["static"] = s.staticColliders;
    state.counters["bodies"] = s.bodies;
    state.counters["triggers"] = s.triggers;
    state.counters["wheels"] = s.wheels;
    state.counters["events/step"] =
        static_cast<double>(level.events() - before) / static_cast<double>(state.iterations());
    // The final speed, reported by both benchmarks, shows whether the two cars were doing similar
    // work.
    state.counters["speed"] = level.car->velocity().magnitude();
}
BENCHMARK(BM_PhysicsLevelStep)->Unit(benchmark::kMicrosecond);

static void BM_BareBulletLevelStep(benchmark::State& state) {
    LevelLayout layout = makeLayout();
    BareLevel level(layout);
    int before = level.events;
    for (auto _ : state) level.step();
    state.counters["events/step"] =
        static_cast<double>(level.events - before) / static_cast<double>(state.iterations());
    state.counters["speed"] = level.chassis->getLinearVelocity().length();
}
BENCHMARK(BM_BareBulletLevelStep)->Unit(benchmark::kMicrosecond);

// The same level as a whole engine frame (components, the step, interpolation), for reference.
static void BM_PhysicsLevelFrame(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    LevelLayout layout = makeLayout();
    LayerLevel level(layout);
    for (auto _ : state) {
        level.drive();
        level.engine.frame(0.02);
    }
}
BENCHMARK(BM_PhysicsLevelFrame)->Unit(benchmark::kMicrosecond);

// One step of a world of N static colliders (in groups of 50 under a level root, as generated
// levels nest them) and one crate resting on the ground: what the step costs when almost nothing
// moves, so the per-collider work of the sync shows.
static void BM_PhysicsStaticCollidersStep(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    GameObject* level = engine.createObject("Level");
    GameObject* group = nullptr;
    for (int i = 0; i < n; ++i) {
        // A new group every 50 colliders: 20 groups for 1000, 160 for 8000.
        if (i % 50 == 0) group = engine.createObject("Group", level);
        GameObject* o = engine.createObject("Static", group);
        // Rows of 100 on a 6 m grid, so the 2 m boxes stand 4 m apart. The division by 100 is on
        // integers and gives the row: i = 250 is column 50 of row 2, at x = 0, z = -288.
        float x = static_cast<float>(i % 100) * 6 - 300, z = static_cast<float>(i / 100) * 6 - 300;
        o->transform().setPosition({x, 1, z});
        o->addComponent<BoxCollider>()->size = {2, 2, 2};
    }
    GameObject* ground = engine.createObject("Ground", level);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {1000, 1, 1000};
    GameObject* crate = engine.createObject("Crate");
    crate->transform().setPosition({1.5f, 0.5f, 1.5f});
    crate->addComponent<BoxCollider>();
    crate->addComponent<Rigidbody>()->mass = 20;
    PhysicsWorld& world = engine.system<PhysicsWorld>();
    // Ten untimed frames keep the first steps after building the world out of the measurement.
    for (int i = 0; i < 10; ++i) engine.frame(0.02);
    for (auto _ : state) world.onPhysicsWorldStep(0.02);
    state.counters["static"] = world.stats().staticColliders;
}
BENCHMARK(BM_PhysicsStaticCollidersStep)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
