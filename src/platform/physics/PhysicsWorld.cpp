#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/WorldImpl.h"

namespace rw {
namespace detail {

namespace {

constexpr float kTriggerTouch = 0.0f;   // a trigger pair overlaps when a contact's distance is at most this
constexpr float kContactTouch = 0.01f;  // solid shapes touch within this gap, metres

bool nearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < 1e-7f;
}

bool isIdentity(const btTransform& t) {
    return nearlyEqual(t, btTransform::getIdentity());
}

/// Bullet's damping factor (velocity × (1 − d)^dt) for a drag that removes drag × step of the
/// velocity each 0.02 s step.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    double step = GameTime::kFixedStep;
    double keep = std::pow(1.0 + drag * step, -1.0 / step);
    return static_cast<float>(std::clamp(1.0 - keep, 0.0, 1.0));
}

btTransform colliderPose(const ColliderEntry& c) {
    const Transform& t = c.object->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.params.center)));
}

int depthOf(const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    size_t i = item.index;
    if (i >= list.size() || list[i].get() != &item) return;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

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

/// The filter shared by the queries: layer mask, triggers, one object left out, and (for wheel
/// casts) the layer matrix row of the caster.
struct QueryFilter {
    const WorldImpl* world = nullptr;
    uint32_t mask = 0xFFFFFFFF;
    bool triggers = false;
    const btCollisionObject* ignore = nullptr;
    int casterLayer = -1;

    bool acceptsObject(const btCollisionObject* o) const {
        if (o == ignore) return false;
        const ObjectTag* t = WorldImpl::tagOf(o);
        if (!t) return false;
        if (t->kind == ObjectKind::Trigger && !triggers) return false;
        if (t->kind == ObjectKind::Body) return !t->body->childColliders.empty();
        return accepts(t->collider);
    }
    bool accepts(const ColliderEntry* c) const {
        if (!c) return false;
        if (c->params.isTrigger && !triggers) return false;
        if (!((mask >> (c->params.layer & 31)) & 1u)) return false;
        if (casterLayer >= 0 && !world->layersMeet(casterLayer, c->params.layer)) return false;
        return true;
    }
};

// ---- rays ----
// Bullet's ray test against convex shapes is iterative and, on a large box such as a ground slab,
// now and then misses or lands centimetres off; wheels cannot live with that. Rays walk the
// broadphase here and meet boxes and spheres exactly; other shapes (meshes, capsules) go through
// Bullet's own single-object test, which is exact for triangles.

/// Entry fraction of the segment from → to (local to the box) through the box, with the face normal.
bool rayBox(const btBoxShape& box, const btTransform& xf, const btVector3& from, const btVector3& to,
            btScalar& f, btVector3& normal) {
    btTransform inv = xf.inverse();
    btVector3 a = inv * from, b = inv * to, d = b - a;
    btVector3 h = box.getHalfExtentsWithMargin();
    btScalar tEnter = -1e30f, tExit = 1e30f;
    int axis = -1;
    btScalar sideSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        btScalar s0 = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s0 = 1;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sideSign = s0;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (axis < 0 || tEnter < 0 || tEnter > 1) return false;  // starting inside does not count
    btVector3 n(0, 0, 0);
    n[axis] = sideSign;
    f = tEnter;
    normal = xf.getBasis() * n;
    return true;
}

bool raySphere(btScalar radius, const btTransform& xf, const btVector3& from, const btVector3& to,
               btScalar& f, btVector3& normal) {
    btVector3 c = xf.getOrigin(), d = to - from, m = from - c;
    btScalar a = d.dot(d), bq = m.dot(d), cq = m.dot(m) - radius * radius;
    if (a < 1e-18f || cq < 0) return false;  // starting inside does not count
    btScalar disc = bq * bq - a * cq;
    if (disc < 0) return false;
    btScalar t = (-bq - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    f = t;
    normal = (m + d * t).normalized();
    return true;
}

bool rayShape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf,
              const btVector3& from, const btVector3& to, btScalar& f, btVector3& normal) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return rayBox(*static_cast<const btBoxShape*>(shape), xf, from, to, f, normal);
        case SPHERE_SHAPE_PROXYTYPE:
            return raySphere(static_cast<const btSphereShape*>(shape)->getRadius(), xf, from, to, f, normal);
        default: {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(o), shape, xf, cb);
            if (!cb.hasHit()) return false;
            f = cb.m_closestHitFraction;
            normal = cb.m_hitNormalWorld;
            return true;
        }
    }
}

struct RayHitInfo {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    ColliderEntry* collider = nullptr;
    const btCollisionObject* object = nullptr;
};

struct RayProbe : btBroadphaseRayCallback {
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RayHitInfo>* all = nullptr;  // every collider hit (nearest per collider), or
    RayHitInfo best;                         // only the nearest
    bool found = false;

    RayProbe(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(t - f);
    }
    void report(ColliderEntry* c, const btCollisionObject* o, btScalar f, const btVector3& n) {
        if (all) {
            for (RayHitInfo& h : *all)
                if (h.collider == c) {
                    if (f < h.fraction) h = {f, n, c, o};
                    return;
                }
            all->push_back({f, n, c, o});
        } else if (!found || f < best.fraction) {
            best = {f, n, c, o};
            found = true;
        }
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.acceptsObject(o)) return true;
        const ObjectTag* t = WorldImpl::tagOf(o);
        btScalar f;
        btVector3 n;
        if (t->kind == ObjectKind::Body && t->body->usesCompound && t->body->compound) {
            const btCompoundShape& compound = *t->body->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                ColliderEntry* c = filter.world->resolve(*t, i);
                if (!filter.accepts(c)) continue;
                if (rayShape(o, compound.getChildShape(i),
                             o->getWorldTransform() * compound.getChildTransform(i), from, to, f, n))
                    report(c, o, f, n);
            }
            return true;
        }
        ColliderEntry* c = filter.world->resolve(*t, -1);
        if (filter.accepts(c) && rayShape(o, o->getCollisionShape(), o->getWorldTransform(), from, to, f, n))
            report(c, o, f, n);
        return true;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    ColliderEntry* collider = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjectTag* t = WorldImpl::tagOf(r.m_hitCollisionObject);
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = t ? filter.world->resolve(*t, index) : nullptr;
        if (!filter.accepts(c) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // Bullet hands the world point here
        return r.m_hitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self = nullptr;
    std::vector<ColliderEntry*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsSelf ? index1 : index0;
        const ObjectTag* t = WorldImpl::tagOf(other);
        ColliderEntry* c = t ? filter.world->resolve(*t, index) : nullptr;
        if (filter.accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

void writePose(Transform& t, const btTransform& pose) {
    t.setPosition(fromBt(pose.getOrigin()));
    t.setRotation(fromBt(pose.getRotation()));
}

// ---- filter -----------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = WorldImpl::tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = WorldImpl::tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return world->pairAllowed(*a, *b);
}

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

ColliderEntry* WorldImpl::resolve(const ObjectTag& t, int index) const {
    if (t.kind != ObjectKind::Body) return t.collider;
    const BodyEntry* b = t.body;
    if (!b->usesCompound) return b->childColliders.empty() ? nullptr : b->childColliders[0];
    if (index >= 0 && static_cast<size_t>(index) < b->childColliders.size())
        return b->childColliders[static_cast<size_t>(index)];
    return nullptr;
}

bool WorldImpl::rayCast(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                        const btCollisionObject* ignore, int casterLayer, RayResult& out) const {
    if ((to - from).length2() < 1e-18f) return false;
    RayProbe probe(from, to);
    probe.filter = {this, mask, triggers, ignore, casterLayer};
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(from, to, probe);
    if (!probe.found) return false;
    out.collider = probe.best.collider;
    out.object = probe.best.object;
    out.fraction = probe.best.fraction;
    out.point = from.lerp(to, probe.best.fraction);
    out.normal = probe.best.normal;
    return true;
}

btTransform WorldImpl::bodyPose(const BodyEntry& b) const {
    if (b.body && !b.dirty) return b.body->getWorldTransform();
    return poseOf(b.object->transform()) * b.bodyLocal;
}

// ---- construction -----------------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e)
    : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(toBt(gravity));
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static shapes are parked asleep and their bounds refreshed only when they move.
    world.setForceUpdateAllAabbs(false);
    for (uint32_t& m : layerMasks) m = 0xFFFFFFFFu;
    colliders.reserve(512);
    prevTriggers.reserve(64);
    curTriggers.reserve(64);
    prevContacts.reserve(128);
    curContacts.reserve(128);
    events.reserve(64);
}

WorldImpl::~WorldImpl() {
    pendingLeaves.clear();
    events.clear();
    for (auto& j : joints) destroyConstraint(*this, *j);
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object_.get());
    for (auto& b : bodies)
        if (b->rb) b->rb->setEntry(nullptr);
    for (auto& c : colliders)
        if (c->collider) c->collider->setEntry(nullptr);
    for (auto& w : wheels)
        if (w->wheel) w->wheel->setEntry(nullptr);
    for (auto& j : joints)
        if (j->joint) j->joint->setEntry(nullptr);
}

// ---- records ----------------------------------------------------------------------------------

ColliderEntry* WorldImpl::addCollider(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->id = nextId++;
    e->collider = &c;
    e->object = &c.gameObject();
    e->index = colliders.size();
    e->tag.collider = e.get();
    e->tag.kind = ObjectKind::StaticSolid;
    if (dynamic_cast<BoxCollider*>(&c))
        e->known = ColliderEntry::Known::Box;
    else if (dynamic_cast<SphereCollider*>(&c))
        e->known = ColliderEntry::Known::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(&c))
        e->known = ColliderEntry::Known::Capsule;
    ColliderEntry* raw = e.get();
    colliders.push_back(std::move(e));
    c.setEntry(raw);
    return raw;
}

namespace {
struct WakeCallback : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self) {
            if (btRigidBody* b = btRigidBody::upcast(o);
                b && !b->isStaticOrKinematicObject() && !b->isActive())
                b->activate(true);
        }
        return true;
    }
};
}  // namespace

/// Wakes the sleeping bodies near a static shape that moves or goes (a crate asleep on a floor
/// that is switched off must fall).
static void wakeAround(WorldImpl& w, const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    WakeCallback cb;
    cb.self = &o;
    btVector3 pad(0.05f, 0.05f, 0.05f);
    w.broadphase.aabbTest(proxy->m_aabbMin - pad, proxy->m_aabbMax + pad, cb);
}

void WorldImpl::removeObject(ColliderEntry& c) {
    if (c.inWorld) {
        if (!c.body) wakeAround(*this, *c.object_);
        world.removeCollisionObject(c.object_.get());
        c.inWorld = false;
    }
    c.objectDirty = true;
}

void WorldImpl::removeCollider(ColliderEntry& c) {
    purgePairs(c, true);
    removeObject(c);
    setOwner(c, nullptr);
    if (c.collider) c.collider->setEntry(nullptr);
    swapRemove(colliders, c);
}

BodyEntry* WorldImpl::addBody(Rigidbody& rb) {
    auto e = std::make_unique<BodyEntry>();
    e->rb = &rb;
    e->object = &rb.gameObject();
    e->index = bodies.size();
    e->tag.kind = ObjectKind::Body;
    e->tag.body = e.get();
    e->placeholder = std::make_unique<btSphereShape>(0.05f);
    BodyEntry* raw = e.get();
    bodies.push_back(std::move(e));
    bodyByObject[raw->object] = raw;
    rb.setEntry(raw);
    ownershipDirty = true;
    writeOrderDirty = true;
    return raw;
}

void WorldImpl::destroyJointsOf(const BodyEntry& b) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) destroyConstraint(*this, *j);
}

void WorldImpl::removeBody(BodyEntry& b) {
    destroyJointsOf(b);
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.body) b.body->setCollisionShape(b.placeholder.get());
    b.compound.reset();
    for (ColliderEntry* c : b.solids) {
        c->body = nullptr;
        c->childIndex = -1;
        c->objectDirty = true;
        c->seenChange = UINT64_MAX;
    }
    for (ColliderEntry* c : b.triggers) {
        c->body = nullptr;
        c->objectDirty = true;
        c->seenChange = UINT64_MAX;
    }
    for (WheelEntry* w : b.wheels) {
        w->body = nullptr;
        w->seenChange = UINT64_MAX;
    }
    b.solids.clear();
    b.triggers.clear();
    b.wheels.clear();
    b.childColliders.clear();
    bodyByObject.erase(b.object);
    if (b.rb) b.rb->setEntry(nullptr);
    writeOrderDirty = true;
    ownershipDirty = true;
    swapRemove(bodies, b);
}

WheelEntry* WorldImpl::addWheel(WheelCollider& w) {
    auto e = std::make_unique<WheelEntry>();
    e->wheel = &w;
    e->object = &w.gameObject();
    e->index = wheels.size();
    WheelEntry* raw = e.get();
    wheels.push_back(std::move(e));
    w.setEntry(raw);
    return raw;
}

void WorldImpl::removeWheel(WheelEntry& w) {
    setWheelOwner(w, nullptr);
    if (w.wheel) w.wheel->setEntry(nullptr);
    swapRemove(wheels, w);
}

JointEntry* WorldImpl::addJoint(ConfigurableJoint& j) {
    auto e = std::make_unique<JointEntry>();
    e->joint = &j;
    e->index = joints.size();
    JointEntry* raw = e.get();
    joints.push_back(std::move(e));
    j.setEntry(raw);
    return raw;
}

void WorldImpl::removeJoint(JointEntry& j) {
    destroyConstraint(*this, j);
    if (j.joint) j.joint->setEntry(nullptr);
    swapRemove(joints, j);
}

BodyEntry* WorldImpl::findOwner(const GameObject* o) const {
    for (const GameObject* p = o; p; p = p->parent()) {
        auto it = bodyByObject.find(p);
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

/// Takes a body out of the world until it is rebuilt (its shapes are about to change).
static void suspendBody(WorldImpl& w, BodyEntry& b) {
    if (b.inWorld) {
        w.world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    w.destroyJointsOf(b);
    if (b.body) b.body->setCollisionShape(b.placeholder.get());
    b.compound.reset();
    b.childColliders.clear();
    b.usesCompound = false;
    b.dirty = true;
}

void WorldImpl::setOwner(ColliderEntry& c, BodyEntry* owner) {
    if (c.body == owner) return;
    if (BodyEntry* old = c.body) {
        auto& list = c.params.isTrigger ? old->triggers : old->solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (!c.params.isTrigger) suspendBody(*this, *old);
        c.childIndex = -1;
    }
    c.body = owner;
    if (owner) {
        (c.params.isTrigger ? owner->triggers : owner->solids).push_back(&c);
        if (!c.params.isTrigger) suspendBody(*this, *owner);
    }
    c.objectDirty = true;
}

void WorldImpl::setWheelOwner(WheelEntry& w, BodyEntry* owner) {
    if (w.body == owner) return;
    if (w.body) {
        auto& list = w.body->wheels;
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    }
    w.body = owner;
    w.localValid = false;
    if (owner) owner->wheels.push_back(&w);
}

// ---- pairs and events -------------------------------------------------------------------------

PendingEvent WorldImpl::makeEvent(PendingEvent::Kind kind, const PairRec& p) {
    PendingEvent e;
    e.kind = kind;
    e.a = p.a->collider;
    e.b = p.b->collider;
    e.objA = p.a->object->shared_from_this();
    e.objB = p.b->object->shared_from_this();
    if (p.a->body && p.a->body->object != p.a->object) e.ownerA = p.a->body->object->shared_from_this();
    if (p.b->body && p.b->body->object != p.b->object) e.ownerB = p.b->body->object->shared_from_this();
    e.bodyA = p.a->body ? p.a->body->rb : nullptr;
    e.bodyB = p.b->body ? p.b->body->rb : nullptr;
    e.point = fromBt(p.point);
    e.normalToA = fromBt(p.normalToA);
    if (kind == PendingEvent::CollisionEnter) {
        auto velAt = [&](const ColliderEntry* c) {
            if (!c->body || !c->body->body || !c->body->inWorld) return btVector3(0, 0, 0);
            const BodyEntry& b = *c->body;
            return b.preLinear + b.preAngular.cross(p.point - b.preCom);
        };
        e.relVelA = fromBt(velAt(p.a) - velAt(p.b));
    }
    return e;
}

void WorldImpl::purgePairs(ColliderEntry& c, bool sendLeaves) {
    for (size_t i = 0; i < prevTriggers.size();) {
        if (prevTriggers[i].a == &c || prevTriggers[i].b == &c) {
            if (sendLeaves) pendingLeaves.push_back(makeEvent(PendingEvent::TriggerLeave, prevTriggers[i]));
            prevTriggers.erase(prevTriggers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::erase_if(prevContacts, [&](const PairRec& p) { return p.a == &c || p.b == &c; });
}

void WorldImpl::gatherPairs() {
    curTriggers.clear();
    curContacts.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1) continue;
        bool trigger = t0->kind == ObjectKind::Trigger || t1->kind == ObjectKind::Trigger;
        float touch = trigger ? kTriggerTouch : kContactTouch;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > touch) continue;
            ColliderEntry* c0 = resolve(*t0, pt.m_index0);
            ColliderEntry* c1 = resolve(*t1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            PairRec r;
            bool firstLow = c0->id < c1->id;
            r.a = firstLow ? c0 : c1;
            r.b = firstLow ? c1 : c0;
            r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
            r.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // The manifold normal points from body1 towards body0.
            r.normalToA = firstLow ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            (trigger ? curTriggers : curContacts).push_back(r);
            // Every point of a manifold between two single shapes names the same pair.
            bool compound0 = t0->kind == ObjectKind::Body && t0->body->usesCompound;
            bool compound1 = t1->kind == ObjectKind::Body && t1->body->usesCompound;
            if (!compound0 && !compound1) break;
        }
    }
    auto tidy = [](std::vector<PairRec>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(),
                            [](const PairRec& x, const PairRec& y) { return x.key == y.key; }),
                v.end());
    };
    tidy(curTriggers);
    tidy(curContacts);
}

void WorldImpl::buildEvents() {
    events.clear();
    for (PendingEvent& e : pendingLeaves) events.push_back(std::move(e));
    pendingLeaves.clear();
    size_t i = 0, j = 0;
    while (i < prevTriggers.size() || j < curTriggers.size()) {
        if (j == curTriggers.size() ||
            (i < prevTriggers.size() && prevTriggers[i].key < curTriggers[j].key)) {
            events.push_back(makeEvent(PendingEvent::TriggerLeave, prevTriggers[i++]));
        } else if (i == prevTriggers.size() || curTriggers[j].key < prevTriggers[i].key) {
            events.push_back(makeEvent(PendingEvent::TriggerEnter, curTriggers[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    i = j = 0;
    while (j < curContacts.size()) {
        if (i < prevContacts.size() && prevContacts[i].key < curContacts[j].key) {
            ++i;
        } else if (i < prevContacts.size() && prevContacts[i].key == curContacts[j].key) {
            ++i;
            ++j;
        } else {
            events.push_back(makeEvent(PendingEvent::CollisionEnter, curContacts[j++]));
        }
    }
    prevTriggers.swap(curTriggers);
    prevContacts.swap(curContacts);
}

void WorldImpl::deliverSide(GameObject* obj, GameObject* owner, const PendingEvent& e, bool sideA) {
    Collider* self = sideA ? e.a : e.b;
    Collider* other = sideA ? e.b : e.a;
    Collision col;
    if (e.kind == PendingEvent::CollisionEnter) {
        col.collider = other;
        col.thisCollider = self;
        col.rigidbody = sideA ? e.bodyB : e.bodyA;
        col.gameObject = sideA ? e.objB.get() : e.objA.get();
        col.point = e.point;
        col.normal = sideA ? e.normalToA : -e.normalToA;
        col.relativeVelocity = sideA ? e.relVelA : -e.relVelA;
    }
    for (GameObject* o : {obj, owner}) {
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        receivers.clear();
        for (const auto& c : o->components()) receivers.push_back(c.get());
        for (Component* c : receivers) {
            if (!o->activeInHierarchy()) break;
            if (c->isDestroyed()) continue;
            switch (e.kind) {
                case PendingEvent::TriggerEnter:
                    engine.safeCall(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*other); });
                    break;
                case PendingEvent::TriggerLeave:
                    engine.safeCall(*c, "onTriggerLeave", [&] { c->onTriggerLeave(*other); });
                    break;
                case PendingEvent::CollisionEnter:
                    engine.safeCall(*c, "onCollisionEnter", [&] { c->onCollisionEnter(col); });
                    break;
            }
        }
    }
}

void WorldImpl::deliverOne(const PendingEvent& e) {
    // The trigger's side first (for two triggers, the lower id).
    bool aFirst = e.a->isTrigger || !e.b->isTrigger;
    if (aFirst) {
        deliverSide(e.objA.get(), e.ownerA.get(), e, true);
        deliverSide(e.objB.get(), e.ownerB.get(), e, false);
    } else {
        deliverSide(e.objB.get(), e.ownerB.get(), e, false);
        deliverSide(e.objA.get(), e.ownerA.get(), e, true);
    }
}

void WorldImpl::deliver() {
    // Callbacks can only add leave events for the next step (pendingLeaves), never to `events`.
    for (size_t i = 0; i < events.size(); ++i) deliverOne(events[i]);
    events.clear();
}

// ---- sync -------------------------------------------------------------------------------------

void WorldImpl::readdAll() {
    for (auto& c : colliders)
        if (c->inWorld) {
            world.removeCollisionObject(c->object_.get());
            world.addCollisionObject(c->object_.get());
        }
    for (auto& b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            world.addRigidBody(b->body.get());
        }
}

void WorldImpl::buildShape(ColliderEntry& c) {
    // Nothing may point at the old shape when it goes.
    removeObject(c);
    c.shape.reset();
    c.meshArray.reset();
    const ShapeParams& p = c.params;
    Vector3 s{std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)};
    constexpr float kMin = 1e-3f;
    switch (p.type) {
        case ShapeType::Box: {
            btVector3 half(std::max(std::fabs(p.size.x) * s.x * 0.5f, kMin),
                           std::max(std::fabs(p.size.y) * s.y * 0.5f, kMin),
                           std::max(std::fabs(p.size.z) * s.z * 0.5f, kMin));
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
            c.volume = 8 * half.x() * half.y() * half.z();
            c.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: {
            float r = std::max(std::fabs(p.radius) * std::max({s.x, s.y, s.z}), kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Capsule: {
            int d = std::clamp(p.direction, 0, 2);
            float along = s[d];
            float across = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            float r = std::max(std::fabs(p.radius) * across, kMin);
            float cyl = std::max(std::fabs(p.height) * along - 2 * r, 0.0f);
            if (d == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (d == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            c.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Mesh: {
            const auto* verts = p.vertices;
            const auto* idx = p.indices;
            size_t nv = verts ? verts->size() : 0, ni = idx ? idx->size() : 0;
            std::string problem;
            if (ni < 3 || nv < 3)
                problem = "a mesh collider needs at least one triangle";
            else if (ni % 3 != 0)
                problem = "mesh collider indices must come in threes";
            else
                for (int i : *idx)
                    if (i < 0 || static_cast<size_t>(i) >= nv) {
                        problem = "mesh collider index " + std::to_string(i) + " is outside the " +
                                  std::to_string(nv) + " vertices";
                        break;
                    }
            if (!problem.empty()) {
                if (!c.warned)
                    Log::writeFor(LogLevel::Error, c.object, problem + "; the collider is left out");
                c.warned = true;
                c.volume = 0;
                return;
            }
            c.meshVertices.resize(nv * 3);
            btVector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
            for (size_t i = 0; i < nv; ++i) {
                btVector3 v((*verts)[i].x * c.scale.x, (*verts)[i].y * c.scale.y, (*verts)[i].z * c.scale.z);
                c.meshVertices[i * 3] = v.x();
                c.meshVertices[i * 3 + 1] = v.y();
                c.meshVertices[i * 3 + 2] = v.z();
                mn.setMin(v);
                mx.setMax(v);
            }
            c.meshIndices.assign(idx->begin(), idx->end());
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(ni / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(nv), c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
            btVector3 ext = mx - mn;
            c.volume = std::max(ext.x(), 0.01f) * std::max(ext.y(), 0.01f) * std::max(ext.z(), 0.01f);
            break;
        }
    }
}

void WorldImpl::placeCollider(ColliderEntry& c) {
    if (!c.shape) {
        removeObject(c);
        if (c.body) c.body->dirty = true;
        c.objectDirty = false;
        return;
    }
    bool trigger = c.params.isTrigger;
    bool ownObject = !c.body || trigger;
    if (ownObject) {
        if (!c.object_) {
            c.object_ = std::make_unique<btCollisionObject>();
            c.object_->setUserPointer(&c.tag);
        }
        btCollisionObject& o = *c.object_;
        c.tag.kind = trigger ? ObjectKind::Trigger : ObjectKind::StaticSolid;
        btTransform pose;
        if (c.body) {
            c.relObject = poseOf(c.body->object->transform()).inverse() * colliderPose(c);
            c.local = c.body->bodyLocal.inverse() * c.relObject;
            pose = bodyPose(*c.body) * c.local;
        } else {
            pose = colliderPose(c);
        }
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (c.objectDirty) {
            if (c.inWorld) world.removeCollisionObject(&o);
            o.setCollisionShape(c.shape.get());
            int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            if (!c.body) flags |= btCollisionObject::CF_STATIC_OBJECT;
            o.setCollisionFlags(flags);
            o.setFriction(c.params.friction);
            o.setRestitution(c.params.bounciness);
            world.addCollisionObject(&o);
            // Static shapes sleep (bounds refreshed by hand when they move); shapes riding on a
            // body stay awake so their bounds follow it.
            o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            c.inWorld = true;
        } else if (c.inWorld) {
            if (!c.body) wakeAround(*this, o);  // around where it was
            world.updateSingleAabb(&o);
            if (!c.body) wakeAround(*this, o);  // and where it is now
        }
    } else {
        if (c.inWorld) removeObject(c);
        btTransform rel = poseOf(c.body->object->transform()).inverse() * colliderPose(c);
        bool changed = !nearlyEqual(rel, c.relObject);
        c.relObject = rel;
        if (c.objectDirty) {
            c.body->dirty = true;
        } else if (changed && !c.body->dirty) {
            if (c.body->usesCompound && c.childIndex >= 0 && c.body->compound) {
                c.local = c.body->bodyLocal.inverse() * rel;
                c.body->compound->updateChildTransform(c.childIndex, c.local, true);
            } else {
                suspendBody(*this, *c.body);
            }
        }
    }
    c.objectDirty = false;
}

/// True when the collider's fields still match what was built (checked every step, so kept cheap
/// for the common shapes).
static bool fieldsUnchanged(const ColliderEntry& c) {
    const Collider& col = *c.collider;
    const ShapeParams& p = c.params;
    if (col.isTrigger != p.isTrigger || col.friction != p.friction || col.bounciness != p.bounciness ||
        !(col.center == p.center) || c.object->layer() != p.layer)
        return false;
    switch (c.known) {
        case ColliderEntry::Known::Box:
            return static_cast<const BoxCollider&>(col).size == p.size;
        case ColliderEntry::Known::Sphere:
            return static_cast<const SphereCollider&>(col).radius == p.radius;
        case ColliderEntry::Known::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(col);
            return k.radius == p.radius && k.height == p.height && k.direction == p.direction;
        }
        case ColliderEntry::Known::Other:
            break;
    }
    ShapeParams q;
    col.describe(q);
    q.isTrigger = p.isTrigger;
    q.layer = p.layer;
    q.friction = p.friction;
    q.bounciness = p.bounciness;
    return q == p;
}

void WorldImpl::syncCollider(ColliderEntry& c) {
    Collider& col = *c.collider;
    if (!c.paramsValid || !fieldsUnchanged(c)) {
        c.paramsValid = true;
        ShapeParams p;
        col.describe(p);
        p.isTrigger = col.isTrigger;
        p.layer = c.object->layer();
        p.friction = col.friction;
        p.bounciness = col.bounciness;
        BodyEntry* owner = c.body;
        if (owner) setOwner(c, nullptr);  // leaves the owner's lists under its old kind
        c.params = p;
        c.shapeDirty = true;
        if (owner) setOwner(c, owner);
    }
    const Transform& t = c.object->transform();
    uint64_t cc = t.changeCount();
    bool moved = cc != c.seenChange;
    if (moved) {
        BodyEntry* owner = findOwner(c.object);
        if (owner != c.body) setOwner(c, owner);
        Vector3 s = t.lossyScale();
        if (!(s == c.scale)) {
            c.scale = s;
            c.shapeDirty = true;
        }
    }
    if (c.shapeDirty) {
        if (c.body && !c.params.isTrigger) suspendBody(*this, *c.body);
        buildShape(c);
        c.shapeDirty = false;
        c.objectDirty = true;
    }
    if (moved || c.objectDirty) placeCollider(c);
    c.seenChange = cc;
}

void WorldImpl::rebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    destroyJointsOf(b);
    b.compound.reset();
    b.childColliders.clear();

    const Transform& t = b.object->transform();
    btTransform objPose = poseOf(t);
    btTransform objInv = objPose.inverse();
    float mass = std::max(rb.mass, 1e-4f);
    bool kinematic = rb.isKinematic;

    float totalVolume = 0;
    for (ColliderEntry* c : b.solids) {
        if (!c->shape) continue;
        c->relObject = objInv * colliderPose(*c);
        b.childColliders.push_back(c);
        totalVolume += c->volume;
    }
    size_t n = b.childColliders.size();
    auto childMass = [&](const ColliderEntry* c) {
        return totalVolume > 0 ? mass * c->volume / totalVolume : mass / static_cast<float>(n);
    };

    // Centre of mass: from the colliders (volume-weighted) until game code sets it.
    btVector3 com(0, 0, 0);
    if (rb.automaticCenterOfMass()) {
        for (const ColliderEntry* c : b.childColliders)
            com += c->relObject.getOrigin() * (childMass(c) / mass);
        rb.centerOfMass = fromBt(com);
    } else {
        com = toBt(rb.centerOfMass);
    }
    rb.appliedCenterOfMass() = rb.centerOfMass;

    // Inertia about the centre of mass, then its principal axes.
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const ColliderEntry* c : b.childColliders) {
        float m = childMass(c);
        btVector3 li;
        if (c->params.type == ShapeType::Mesh) {
            btVector3 mn, mx;
            c->shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            li = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                           e.x() * e.x() + e.y() * e.y()) *
                 (m / 12.0f);
        } else {
            c->shape->calculateLocalInertia(m, li);
        }
        const btMatrix3x3& r = c->relObject.getBasis();
        btMatrix3x3 diag(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
        inertia = inertia + r * diag * r.transpose();
        btVector3 d = c->relObject.getOrigin() - com;
        float dd = d.dot(d);
        inertia = inertia + btMatrix3x3(m * (dd - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                                        -m * d.y() * d.x(), m * (dd - d.y() * d.y()), -m * d.y() * d.z(),
                                        -m * d.z() * d.x(), -m * d.z() * d.y(), m * (dd - d.z() * d.z()));
    }
    if (n == 0) inertia = btMatrix3x3(0.1f * mass, 0, 0, 0, 0.1f * mass, 0, 0, 0, 0.1f * mass);
    btMatrix3x3 principal;
    principal.setIdentity();
    inertia.diagonalize(principal, 1e-7f, 32);
    btVector3 diagI(inertia[0][0], inertia[1][1], inertia[2][2]);
    float floor = 1e-5f * mass;
    diagI.setMax(btVector3(floor, floor, floor));
    b.inertiaPerKg = diagI / mass;
    b.bodyLocal = btTransform(principal, com);
    btTransform localInv = b.bodyLocal.inverse();

    btCollisionShape* shape = b.placeholder.get();
    b.usesCompound = false;
    if (n == 1 && isIdentity(localInv * b.childColliders[0]->relObject)) {
        shape = b.childColliders[0]->shape.get();
        b.childColliders[0]->local = btTransform::getIdentity();
        b.childColliders[0]->childIndex = 0;
    } else if (n > 0) {
        b.compound = std::make_unique<btCompoundShape>(n > 8, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            ColliderEntry* c = b.childColliders[i];
            c->local = localInv * c->relObject;
            c->childIndex = static_cast<int>(i);
            b.compound->addChildShape(c->local, c->shape.get());
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, diagI);
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserPointer(&b.tag);
        b.body->setLinearVelocity(toBt(rb.storedVelocity));
        b.body->setAngularVelocity(toBt(rb.storedAngularVelocity));
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    // Sleep only when really still (Bullet's own thresholds let a rocking body freeze mid-swing).
    body.setSleepingThresholds(0.1f, 0.1f);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(mass, diagI);
    }
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.updateInertiaTensor();
    b.mass = mass;
    b.kinematic = kinematic;
    b.gravitySet = false;
    b.drag = b.angularDrag = -1;
    b.freeze = 0xFF;
    if (!b.childColliders.empty()) {
        body.setFriction(b.childColliders[0]->params.friction);
        body.setRestitution(b.childColliders[0]->params.bounciness);
    }
    if (!kinematic && n > 0) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float minHalf = half[half.minAxis()];
        body.setCcdMotionThreshold(minHalf);
        body.setCcdSweptSphereRadius(minHalf * 0.8f);
    } else {
        body.setCcdMotionThreshold(0);
    }
    btTransform pose = objPose * b.bodyLocal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.layer = b.object->layer();
    world.addRigidBody(&body);
    body.forceActivationState(kinematic || b.noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.inWorld = true;
    b.dirty = false;
    ++b.generation;
    b.prevPose = b.curPose = objPose;
    b.kinematicMove = false;
    b.depth = depthOf(b.object);
    writeOrderDirty = true;
    for (ColliderEntry* c : b.triggers) {
        c->relObject = objInv * colliderPose(*c);
        c->local = localInv * c->relObject;
    }
    placeTriggers(b);
}

void WorldImpl::placeTriggers(BodyEntry& b) {
    if (b.triggers.empty() || !b.body) return;
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderEntry* c : b.triggers) {
        if (!c->object_ || !c->inWorld) continue;
        btTransform p = pose * c->local;
        c->object_->setWorldTransform(p);
        c->object_->setInterpolationWorldTransform(p);
    }
}

/// A kinematic body moved by game code starts the step where it was and sweeps to the new pose
/// with the velocity that takes it there, so what it pushes ends the step beside it (Bullet sets
/// a kinematic body's velocity from its interpolation pose to its pose). A jump of more than
/// 5 m or 60° in one step is a teleport.
static void moveKinematic(BodyEntry& b, const btTransform& target) {
    btRigidBody& body = *b.body;
    btTransform current = b.kinematicMove ? b.kinematicTarget : body.getWorldTransform();
    if (b.kinematicMove) body.setWorldTransform(current);
    btVector3 dp = target.getOrigin() - current.getOrigin();
    btQuaternion dq = target.getRotation() * current.getRotation().inverse();
    if (dp.length2() > 25.0f || dq.getAngleShortestPath() > 1.05f) {
        body.setWorldTransform(target);
        body.setInterpolationWorldTransform(target);
        b.kinematicMove = false;
        return;
    }
    btTransform back(dq.inverse() * current.getRotation(), current.getOrigin() - dp);
    body.setInterpolationWorldTransform(back);
    b.kinematicTarget = target;
    b.kinematicMove = true;
}

void WorldImpl::syncBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) b.dirty = true;
    if (!(rb.centerOfMass == rb.appliedCenterOfMass())) {
        rb.automaticCenterOfMass() = false;
        b.dirty = true;
    }
    bool noSleep = !b.wheels.empty();
    if (noSleep != b.noSleep) {
        b.noSleep = noSleep;
        if (b.body && !b.kinematic) b.body->forceActivationState(noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    const Transform& t = b.object->transform();
    if (b.dirty) {
        rebuildBody(b);
        b.seenChange = t.changeCount();
    } else {
        uint64_t cc = t.changeCount();
        if (cc != b.seenChange) {
            btTransform obj = poseOf(t);
            btTransform pose = obj * b.bodyLocal;
            if (b.kinematic) {
                moveKinematic(b, pose);
            } else {
                b.body->setWorldTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            b.prevPose = b.curPose = obj;
            int d = depthOf(b.object);
            if (d != b.depth) {
                b.depth = d;
                writeOrderDirty = true;
            }
            b.seenChange = cc;
        }
    }
    btRigidBody& body = *b.body;
    if (b.object->layer() != b.layer) {
        b.layer = b.object->layer();
        if (b.inWorld) {
            world.removeRigidBody(&body);
            world.addRigidBody(&body);
            body.forceActivationState(b.kinematic || b.noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
    }
    float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.mass && !b.kinematic) {
        b.mass = mass;
        body.setMassProps(mass, b.inertiaPerKg * mass);
        body.updateInertiaTensor();
        b.gravitySet = false;
        body.activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(dampingFor(rb.drag), dampingFor(rb.angularDrag));
    }
    uint8_t freeze =
        static_cast<uint8_t>(rb.freezePositionX | rb.freezePositionY << 1 | rb.freezePositionZ << 2 |
                             rb.freezeRotationX << 3 | rb.freezeRotationY << 4 | rb.freezeRotationZ << 5);
    if (freeze != b.freeze) {
        b.freeze = freeze;
        body.setLinearFactor(
            btVector3(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1));
        body.setAngularFactor(
            btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    }
    if (rb.useGravity != b.useGravity || !b.gravitySet) {
        b.useGravity = rb.useGravity;
        b.gravitySet = true;
        body.setGravity(rb.useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
        if (!b.kinematic) body.activate(true);
    }
    if (rb.sleepRequested) {
        rb.sleepRequested = false;
        if (!b.kinematic && !b.noSleep) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
        }
    }
    if (rb.interpolate && !b.kinematic) anyInterpolated = true;
    placeTriggers(b);
}

void WorldImpl::sync() {
    if (layersDirty) {
        readdAll();
        layersDirty = false;
    }
    if (ownershipDirty) {
        ownershipDirty = false;
        for (auto& c : colliders) {
            BodyEntry* owner = findOwner(c->object);
            if (owner != c->body) {
                setOwner(*c, owner);
                c->seenChange = UINT64_MAX - 1;  // place it again
            }
        }
        for (auto& w : wheels) setWheelOwner(*w, findOwner(w->object));
    }
    for (size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i]);
    anyInterpolated = false;
    for (size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    for (size_t i = 0; i < wheels.size(); ++i) syncWheel(*this, *wheels[i]);
    for (size_t i = 0; i < joints.size(); ++i) syncJoint(*this, *joints[i]);
}

void WorldImpl::applyPending(BodyEntry& b, float dt) {
    Rigidbody::Pending& p = b.rb->pending();
    if (!p.any) return;
    if (!b.body || b.kinematic || !b.inWorld) {
        p.clear();
        return;
    }
    btRigidBody& body = *b.body;
    body.activate(true);
    btVector3 impulse = toBt(p.impulse);
    btVector3 dv = toBt(p.velocityChange);
    btVector3 com = body.getCenterOfMassPosition();
    for (const Rigidbody::Explosion& e : p.explosions) {
        btVector3 centre = toBt(e.position);
        btScalar dist = (com - centre).length();
        if (e.radius > 0 && dist > e.radius) continue;
        float falloff = e.radius > 0 ? 1.0f - dist / e.radius : 1.0f;
        btVector3 dir = com - (centre - btVector3(0, e.upwards, 0));
        dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
        btVector3 f = dir * (e.force * falloff);
        switch (e.mode) {
            case ForceMode::Force:
                impulse += f * dt;
                break;
            case ForceMode::Acceleration:
                dv += f * dt;
                break;
            case ForceMode::Impulse:
                impulse += f;
                break;
            case ForceMode::VelocityChange:
                dv += f;
                break;
        }
    }
    if (!impulse.isZero()) body.applyCentralImpulse(impulse);
    if (!dv.isZero()) body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
    btVector3 angularImpulse = toBt(p.angularImpulse);
    if (!angularImpulse.isZero()) body.applyTorqueImpulse(angularImpulse);
    btVector3 dw = toBt(p.angularVelocityChange);
    if (!dw.isZero()) body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
    p.clear();
}

void WorldImpl::afterStep(float alpha, bool interpolatedOnly) {
    if (writeOrderDirty) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
        writeOrderDirty = false;
    }
    // Remember the change counts before writing, so only the changes made here are taken as ours.
    for (BodyEntry* b : writeOrder) {
        b->preCount = b->object->transform().changeCount();
        for (ColliderEntry* c : b->solids) c->preCount = c->object->transform().changeCount();
        for (ColliderEntry* c : b->triggers) c->preCount = c->object->transform().changeCount();
        for (WheelEntry* w : b->wheels) w->preCount = w->object->transform().changeCount();
    }
    for (BodyEntry* b : writeOrder) {
        if (!b->body || !b->inWorld) continue;
        if (b->kinematic) {
            if (b->kinematicMove && !interpolatedOnly) {
                b->body->setWorldTransform(b->kinematicTarget);
                b->body->setInterpolationWorldTransform(b->kinematicTarget);
                b->kinematicMove = false;
            }
            continue;
        }
        Transform& t = b->object->transform();
        if (interpolatedOnly) {
            if (!b->rb->interpolate) continue;
            // Game code moved the object since the last step (a teleport): the next step takes it
            // over; drawing the old poses now would undo it.
            if (b->seenChange != b->preCount) continue;
            btTransform pose;
            pose.setOrigin(b->prevPose.getOrigin().lerp(b->curPose.getOrigin(), alpha));
            pose.setRotation(b->prevPose.getRotation().slerp(b->curPose.getRotation(), alpha));
            writePose(t, pose);
            continue;
        }
        if (!b->body->isActive() && b->depth == 0) continue;
        btTransform obj = b->body->getWorldTransform() * b->bodyLocal.inverse();
        b->prevPose = b->curPose;
        b->curPose = obj;
        if (!b->rb->interpolate) writePose(t, obj);
    }
    for (BodyEntry* b : writeOrder) {
        if (b->seenChange == b->preCount) b->seenChange = b->object->transform().changeCount();
        for (ColliderEntry* c : b->solids)
            if (c->seenChange == c->preCount) c->seenChange = c->object->transform().changeCount();
        for (ColliderEntry* c : b->triggers)
            if (c->seenChange == c->preCount) c->seenChange = c->object->transform().changeCount();
        for (WheelEntry* w : b->wheels)
            if (w->seenChange == w->preCount) w->seenChange = w->object->transform().changeCount();
    }
}

void WorldImpl::step(float dt) {
    sync();
    for (size_t i = 0; i < bodies.size(); ++i) applyPending(*bodies[i], dt);
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!bodies[i]->wheels.empty()) stepWheels(*this, *bodies[i], dt);
    for (auto& b : bodies)
        if (b->body) {
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
            b->preCom = b->body->getCenterOfMassPosition();
        }
    world.stepSimulation(dt, 0);
    ++steps;
    afterStep(0, false);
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
        if (!w->body) continue;
        btVector3 end = w->hit ? w->hitPoint : w->castTo;
        collector.drawLine(w->castFrom, end, w->hit ? btVector3(0, 1, 1) : btVector3(1, 0, 0));
    }
    world.setDebugDrawer(nullptr);
}

}  // namespace detail

// ---- PhysicsWorld -----------------------------------------------------------------------------

using namespace detail;

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineSystem(engine), m_impl(std::make_unique<WorldImpl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::onPhysicsWorldStep(double step) {
    m_impl->step(static_cast<float>(step));
}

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
    for (auto& b : m_impl->bodies) b->gravitySet = false;
}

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
    m_impl->layersDirty = true;
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return m_impl->layersMeet(a, b);
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    Vector3 dir = ray.direction.normalized();
    if (!(maxDistance > 0) || dir.sqrMagnitude() == 0) return false;
    maxDistance = std::min(maxDistance, 1e6f);
    WorldImpl::RayResult r;
    if (!w.rayCast(toBt(ray.origin), toBt(ray.origin + dir * maxDistance), layerMask, hitTriggers, nullptr,
                   -1, r))
        return false;
    hit.point = fromBt(r.point);
    hit.normal = fromBt(r.normal.normalized());
    hit.distance = r.fraction * maxDistance;
    hit.collider = r.collider->collider;
    return true;
}

int PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                             uint32_t layerMask, bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    hits.clear();
    Vector3 dir = ray.direction.normalized();
    if (!(maxDistance > 0) || dir.sqrMagnitude() == 0) return 0;
    maxDistance = std::min(maxDistance, 1e6f);
    btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * maxDistance);
    std::vector<RayHitInfo> found;
    RayProbe probe(from, to);
    probe.filter = {&w, layerMask, hitTriggers, nullptr, -1};
    probe.all = &found;
    w.broadphase.rayTest(from, to, probe);
    std::sort(found.begin(), found.end(),
              [](const RayHitInfo& a, const RayHitInfo& b) { return a.fraction < b.fraction; });
    for (const RayHitInfo& h : found) {
        RaycastHit r;
        r.distance = h.fraction * maxDistance;
        r.point = ray.origin + dir * r.distance;
        r.normal = fromBt(h.normal.normalized());
        r.collider = h.collider->collider;
        hits.push_back(r);
    }
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                              uint32_t layerMask, bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    Vector3 dir = ray.direction.normalized();
    if (!(maxDistance > 0) || !(radius > 0) || dir.sqrMagnitude() == 0) return false;
    maxDistance = std::min(maxDistance, 1e6f);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(ray.origin));
    btTransform to(btQuaternion::getIdentity(), toBt(ray.origin + dir * maxDistance));
    ClosestSweep cb;
    cb.filter = {&w, layerMask, hitTriggers, nullptr, -1};
    w.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    hit.point = fromBt(cb.point);
    hit.normal = fromBt(cb.normal.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = cb.collider->collider;
    return true;
}

int PhysicsWorld::overlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask, bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    out.clear();
    if (!(radius > 0)) return 0;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb;
    cb.filter = {&w, layerMask, hitTriggers, nullptr, -1};
    cb.self = &probe;
    w.world.contactTest(&probe, cb);
    for (ColliderEntry* c : cb.found) out.push_back(c->collider);
    return static_cast<int>(out.size());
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
const std::vector<DebugLine>& PhysicsWorld::debugLines() const {
    return m_impl->lines;
}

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

void PhysicsWorld::addCollider(Collider& c) {
    if (!c.entry()) m_impl->addCollider(c);
}
void PhysicsWorld::removeCollider(Collider& c) {
    if (ColliderEntry* e = c.entry()) m_impl->removeCollider(*e);
}
void PhysicsWorld::addBody(Rigidbody& rb) {
    if (!rb.entry()) m_impl->addBody(rb);
}
void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (BodyEntry* e = rb.entry()) m_impl->removeBody(*e);
}
void PhysicsWorld::addJoint(ConfigurableJoint& j) {
    if (!j.entry()) m_impl->addJoint(j);
}
void PhysicsWorld::removeJoint(ConfigurableJoint& j) {
    if (JointEntry* e = j.entry()) m_impl->removeJoint(*e);
}
void PhysicsWorld::addWheel(WheelCollider& w) {
    if (!w.entry()) m_impl->addWheel(w);
}
void PhysicsWorld::removeWheel(WheelCollider& w) {
    if (WheelEntry* e = w.entry()) m_impl->removeWheel(*e);
}

}  // namespace rw
