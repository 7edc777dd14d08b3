/*
 * Runs the simulation step, decides which pairs of objects may meet and forwards the public calls
 * to WorldImpl. A step first syncs the component records, then applies pending input and wheel
 * forces, lets Bullet simulate, and only then places triggers, gathers pairs and delivers events.
 * The filter and the event code both start from the ObjectTag on a Bullet object, which leads back
 * to the collider or body record. Components and records point at each other, so the destructor
 * must cut those links on the component side.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/RigidbodyState.h"
#include "platform/physics/detail/WheelState.h"
#include "platform/physics/detail/WorldImpl.h"

// The world's lifecycle, its pair filter and its step. The rest of the world lives beside this
// file: PhysicsWorldRecords.cpp (records of components), PhysicsWorldShapes.cpp (collider
// shapes), PhysicsWorldBodies.cpp (body sync), PhysicsWorldEvents.cpp (trigger and contact
// events) and PhysicsWorldQueries.cpp (rays, sweeps, overlaps).

namespace rw {
namespace detail {

namespace {

// Turns Bullet's debug drawing into DebugLine records. The out pointer must be set before the
// first line is drawn; contact points, text and warnings are dropped.
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({fromBt(from), fromBt(to), Color(color.x(), color.y(), color.z(), 1)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

}  // namespace

// Positions match within 1e-5 metres, since the squared distance is tested against 1e-10. The
// inner fabs is needed because a quaternion and its negation are the same rotation; the tolerance
// on the dot product allows about 0.05 degrees.
bool nearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-7f;
}

// The shape's origin is its centre carried through the object's transform. An unrotated, unscaled
// object at (5, 0, 0) with centre (0, 1, 0) gives (5, 1, 0).
btTransform colliderPose(const ColliderEntry& c) {
    const Transform& t = c.object->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.params.center)));
}

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

void writePose(Transform& t, const btTransform& pose) {
    t.setPosition(fromBt(pose.getOrigin()));
    t.setRotation(fromBt(pose.getRotation()));
}

// ---- filter -----------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // An object without a tag collides with nothing.
    const ObjectTag* a = WorldImpl::tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = WorldImpl::tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return world->pairAllowed(*a, *b);
}

// Reduces a tag to what the pair rules need. A trigger keeps its body but never counts as dynamic,
// and a body without colliders is marked empty.
WorldImpl::Side WorldImpl::sideOf(const ObjectTag& t) const {
    switch (t.kind) {
        case ObjectKind::StaticSolid:
            return {nullptr, false, false, false, t.collider->params.layer};
        case ObjectKind::Trigger:
            return {t.collider->body, true, false, false, t.collider->params.layer};
        case ObjectKind::Body:
            return {t.body, false, !t.body->kinematic, t.body->childColliders.empty(), t.body->layer};
    }
    return {};
}

// Applies the rules from cheap to specific: no empty bodies, no parts of the same body, then a
// trigger pair needs a body on at least one side and a solid pair needs a dynamic one. A kinematic
// platform therefore ignores a static wall, yet a trigger carried by that platform can report it
// if their layers meet.
bool WorldImpl::pairAllowed(const ObjectTag& ta, const ObjectTag& tb) const {
    Side a = sideOf(ta), b = sideOf(tb);
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) {
        if (!a.body && !b.body) return false;
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    return layersMeet(a.layer, b.layer);
}

// Finds the collider behind a Bullet hit. A body with a single plain shape ignores the index; in a
// compound the index selects the child, and one out of range gives nullptr.
ColliderEntry* WorldImpl::resolve(const ObjectTag& t, int index) const {
    if (t.kind != ObjectKind::Body) return t.collider;
    const BodyEntry* b = t.body;
    if (!b->usesCompound) return b->childColliders.empty() ? nullptr : b->childColliders[0];
    if (index >= 0 && static_cast<size_t>(index) < b->childColliders.size())
        return b->childColliders[static_cast<size_t>(index)];
    return nullptr;
}

// Bullet's pose is used only while the entry is not dirty; otherwise the pose is worked out from
// the Transform, so a moved object does not report its old place.
btTransform WorldImpl::bodyPose(const BodyEntry& b) const {
    if (b.body && !b.dirty) return b.body->getWorldTransform();
    return poseOf(b.object->transform()) * b.bodyLocal;
}

// ---- construction -----------------------------------------------------------------------------

namespace {
// Bullet's pools start at 4096 contact manifolds and collision algorithms (about 4.4 MB, all
// touched when made); a level has a few dozen touching pairs, and past the pool Bullet allocates.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

// Members are initialised in declaration order, so config must be declared before dispatcher, and
// both of them before world, along with the broadphase and solver.
WorldImpl::WorldImpl(Engine& e)
    : engine(e), config(poolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(toBt(gravity));
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static shapes are parked asleep and their bounds refreshed only when they move.
    world.setForceUpdateAllAabbs(false);
    // Bit b of mask a says whether the layers meet, so at first every layer meets every other.
    for (uint32_t& m : layerMasks) m = 0xFFFFFFFFu;
    colliders.reserve(512);
    prevTriggers.reserve(64);
    curTriggers.reserve(64);
    prevContacts.reserve(128);
    curContacts.reserve(128);
    events.reserve(64);
}

// Joints go first because destroyConstraint wakes bodies through their entries. Bodies and
// collision objects then leave the Bullet world, and finally the components lose their entry
// pointers, so one that outlives the world finds no record to remove.
WorldImpl::~WorldImpl() {
    pendingLeaves.clear();
    events.clear();
    for (auto& j : joints) destroyConstraint(*this, *j);
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object_.get());
    for (auto& b : bodies)
        if (b->rb) stateOf(*b->rb).entry = nullptr;
    for (auto& c : colliders)
        if (c->collider) c->collider->setEntry(nullptr);
    for (auto& w : wheels)
        if (w->wheel) stateOf(*w->wheel).entry = nullptr;
    for (auto& j : joints)
        if (j->joint) j->joint->setEntry(nullptr);
    // The watcher is cleared only if it is still this one, which leaves a replacement in place.
    for (auto& [object, w] : watches)
        if (w->transform->watcher() == w.get()) w->transform->setWatcher(nullptr);
}

void WorldImpl::step(float dt) {
    sync();
    // Indexing and re-reading the size keeps the loop valid even if a call adds to the vector.
    for (size_t i = 0; i < bodies.size(); ++i) applyPending(*bodies[i], dt);
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!bodies[i]->wheels.empty()) stepWheels(*this, *bodies[i], dt);
    for (auto& b : bodies)
        if (b->body) {
            // Saved after the wheels have acted and before the solver runs, because afterwards
            // Bullet holds only the velocities changed by the contacts.
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
            b->preCom = b->body->getCenterOfMassPosition();
        }
    // With zero substeps Bullet advances once by exactly dt and keeps no leftover time, so the
    // caller must supply the fixed step.
    world.stepSimulation(dt, 0);
    ++steps;
    afterStep(0, false);
    // Triggers follow the poses the bodies have just reached, so this must come before the pairs
    // are gathered.
    for (size_t i = 0; i < bodies.size(); ++i) placeTriggers(*bodies[i]);
    gatherPairs();
    buildEvents();
    if (debugDraw) drawDebug();
    deliver();
}

void WorldImpl::drawDebug() {
    lines.clear();
    LineCollector collector;
    collector.out = &lines;
    world.setDebugDrawer(&collector);
    const btVector3 staticColor(0.6f, 0.6f, 0.6f), triggerColor(1, 0.85f, 0), dynamicColor(0.2f, 0.9f, 0.2f),
        kinematicColor(0.3f, 0.5f, 1), sleepingColor(0.1f, 0.4f, 0.1f);
    for (auto& c : colliders)
        if (c->inWorld)
            world.debugDrawObject(c->object_->getWorldTransform(), c->shape.get(),
                                  c->params.isTrigger ? triggerColor : staticColor);
    for (auto& b : bodies) {
        if (!b->inWorld || b->childColliders.empty()) continue;
        const btVector3& color =
            b->kinematic ? kinematicColor : (b->body->isActive() ? dynamicColor : sleepingColor);
        world.debugDrawObject(b->body->getWorldTransform(), b->body->getCollisionShape(), color);
    }
    for (auto& w : wheels) {
        // A wheel is drawn as its cast: cyan up to the hit point, or red over the full length on a
        // miss.
        if (!w->body) continue;
        btVector3 end = w->hit ? w->hitPoint : w->castTo;
        collector.drawLine(w->castFrom, end, w->hit ? btVector3(0, 1, 1) : btVector3(1, 0, 0));
    }
    // The collector is a local variable, so the world must not keep a pointer to it.
    world.setDebugDrawer(nullptr);
}

}  // namespace detail

// ---- PhysicsWorld -----------------------------------------------------------------------------

using namespace detail;

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineSystem(engine), m_impl(std::make_unique<WorldImpl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::onPhysicsWorldStep(double step) {
    m_impl->step(static_cast<float>(step));
}

// Runs between steps to blend poses by alpha, and is skipped when nothing is interpolated.
void PhysicsWorld::onAfterPhysics(double alpha) {
    if (m_impl->anyInterpolated) m_impl->afterStep(static_cast<float>(alpha), true);
}

void PhysicsWorld::onSceneUnloaded() {
    // Contacts with objects of the old scene end silently with it.
    m_impl->pendingLeaves.clear();
    m_impl->events.clear();
}

Vector3 PhysicsWorld::gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::setGravity(const Vector3& g) {
    m_impl->gravity = g;
    m_impl->world.setGravity(toBt(g));
    // Bullet passes new world gravity only to active bodies, so every record is marked as well.
    for (auto& b : m_impl->bodies) b->gravitySet = false;
}

// Both masks are changed so that the answer does not depend on the order of the layers: turning
// off 3 and 5 clears bit 5 of m[3] and bit 3 of m[5]. Layers outside 0 to 31 have no bit and are
// ignored.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    uint32_t* m = m_impl->layerMasks;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    // Bullet consults the filter when a pair begins to overlap, so new masks alone would not
    // affect pairs it already holds.
    m_impl->layersDirty = true;
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return m_impl->layersMeet(a, b);
}

void PhysicsWorld::syncTransforms() {
    m_impl->sync();
}

void PhysicsWorld::setDebugDrawEnabled(bool on) {
    m_impl->debugDraw = on;
    if (!on) m_impl->lines.clear();
}
bool PhysicsWorld::debugDrawEnabled() const {
    return m_impl->debugDraw;
}
// The reference stays tied to the world, and its contents are replaced on each step while drawing
// is enabled.
const std::vector<DebugLine>& PhysicsWorld::debugLines() const {
    return m_impl->lines;
}

// Solid colliders that belong to a body are counted in neither collider total, and a joint counts
// only while its constraint exists.
PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (auto& c : m_impl->colliders) {
        if (c->params.isTrigger)
            ++s.triggers;
        else if (!c->body)
            ++s.staticColliders;
    }
    s.bodies = static_cast<int>(m_impl->bodies.size());
    s.wheels = static_cast<int>(m_impl->wheels.size());
    for (auto& j : m_impl->joints)
        if (j->constraint) ++s.joints;
    s.manifolds = m_impl->dispatcher.getNumManifolds();
    s.steps = m_impl->steps;
    return s;
}

// Adding skips a component that already has an entry and removing skips one that has none, so
// repeated calls do nothing. The body, joint and wheel pairs below keep the same rule.
void PhysicsWorld::addCollider(Collider& c) {
    if (!c.entry()) m_impl->addCollider(c);
}
void PhysicsWorld::removeCollider(Collider& c) {
    if (ColliderEntry* e = c.entry()) m_impl->removeCollider(*e);
}
void PhysicsWorld::addBody(Rigidbody& rb) {
    if (!stateOf(rb).entry) m_impl->addBody(rb);
}
void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (BodyEntry* e = stateOf(rb).entry) m_impl->removeBody(*e);
}
void PhysicsWorld::addJoint(ConfigurableJoint& j) {
    if (!j.entry()) m_impl->addJoint(j);
}
void PhysicsWorld::removeJoint(ConfigurableJoint& j) {
    if (JointEntry* e = j.entry()) m_impl->removeJoint(*e);
}
void PhysicsWorld::addWheel(WheelCollider& w) {
    if (!stateOf(w).entry) m_impl->addWheel(w);
}
void PhysicsWorld::removeWheel(WheelCollider& w) {
    if (WheelEntry* e = stateOf(w).entry) m_impl->removeWheel(*e);
}

}  // namespace rw
