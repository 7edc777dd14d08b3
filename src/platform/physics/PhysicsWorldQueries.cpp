/*
 * Answers what a segment or a moving sphere meets first, what lies along a ray, and which
 * colliders touch a sphere. The public queries sync the world, turn away empty input, fill a
 * QueryFilter and hand a callback to the broadphase or to Bullet's collision world. The callback
 * screens whole objects with acceptsObject, then maps each hit to a ColliderEntry through resolve
 * and screens that with accepts, because one body can carry several colliders. Hits are kept as
 * fractions of the segment and become distances only at the end. WorldImpl::rayCast does not sync,
 * so its callers must have done so.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"

// The world's queries: rays, sphere sweeps and overlaps, with the filter they share.

namespace rw {
namespace detail {

namespace {

/// The filter shared by the queries: layer mask, triggers, one object left out, and (for wheel
/// casts) the layer matrix row of the caster.
struct QueryFilter {
    const WorldImpl* world = nullptr;
    uint32_t mask = 0xFFFFFFFF;
    bool triggers = false;
    const btCollisionObject* ignore = nullptr;
    // Below zero skips the layer matrix test; the public queries pass -1.
    int casterLayer = -1;

    // The coarse test, made once per object. A body passes as soon as it has child colliders,
    // whatever their layers, since the children may differ; the caller must still run accepts on
    // the collider that was hit. Objects without a tag are refused, so code after this test can
    // use the tag without a null check.
    bool acceptsObject(const btCollisionObject* o) const {
        if (o == ignore) return false;
        const ObjectTag* t = WorldImpl::tagOf(o);
        if (!t) return false;
        if (t->kind == ObjectKind::Trigger && !triggers) return false;
        if (t->kind == ObjectKind::Body) return !t->body->childColliders.empty();
        return accepts(t->collider);
    }
    // The fine test, made on a single collider. A null entry is refused, so the result of resolve
    // can be passed straight in.
    bool accepts(const ColliderEntry* c) const {
        if (!c) return false;
        if (c->params.isTrigger && !triggers) return false;
        // The layer number picks one bit of the mask: layer 3 with mask 8 gives 8 >> 3 = 1 and
        // passes. Masking with 31 keeps the shift within the 32 bits.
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
    // The segment is moved into the box's own space, where the faces lie on the axes. Each axis
    // then gives an entry and an exit fraction; the latest entry and the earliest exit bound the
    // part inside. With half extents of 1, a segment from x = -3 to x = 1 enters at (-1 + 3) / 4 =
    // 0.5 and leaves at 1, with normal -x.
    btTransform inv = xf.inverse();
    btVector3 a = inv * from, b = inv * to, d = b - a;
    btVector3 h = box.getHalfExtentsWithMargin();
    btScalar tEnter = -1e30f, tExit = 1e30f;
    int axis = -1;
    btScalar sideSign = 0;
    for (int i = 0; i < 3; ++i) {
        // Along an axis with almost no movement the division would blow up. The segment then stays
        // between the two faces, or outside them and misses.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        // The low face is taken as the entry, with its normal pointing down the axis. When the
        // segment runs the other way the fractions swap and the high face, with a positive normal,
        // is the entry.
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
    // No axis was chosen if the segment has no length. An entry below 0 lies behind the start, and
    // one above 1 lies past the end.
    if (axis < 0 || tEnter < 0 || tEnter > 1) return false;  // starting inside does not count
    btVector3 n(0, 0, 0);
    n[axis] = sideSign;
    f = tEnter;
    normal = xf.getBasis() * n;
    return true;
}

// Solves a*t*t + 2*bq*t + cq = 0 for the nearer root, where the segment enters the sphere. With
// radius 1 at the origin and a segment from x = -3 to x = 1, a = 16, bq = -12 and cq = 8, so disc
// is 16 and t = (12 - 4) / 16 = 0.5. The outputs are written only on a hit.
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

// The pose is passed apart from the object so that a child of a compound can be tested at its own
// place. Boxes and spheres are solved directly; any other shape gets a fresh callback, so a nearer
// hit on an earlier shape does not cut this test short.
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

// Broadphase callback that tests the exact shapes of the objects whose bounds the ray crosses. It
// has two modes: with `all` set it gathers one hit per collider, otherwise it keeps the nearest in
// `best`. The filter must be filled before the ray test starts.
struct RayProbe : btBroadphaseRayCallback {
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RayHitInfo>* all = nullptr;  // every collider hit (nearest per collider), or
    RayHitInfo best;                         // only the nearest
    bool found = false;

    // Fills the base fields that Bullet's tree walk reads. The direction is normalized, so
    // m_lambda_max is a length in world units: from the origin to (0, -10, 0) it is 10. A zero
    // component gets a huge inverse instead of a division by zero. The two points must differ, or
    // there is no direction to normalize.
    RayProbe(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(t - f);
    }
    void report(ColliderEntry* c, const btCollisionObject* o, btScalar f, const btVector3& n) {
        // The search is by collider, so a second hit on the same one replaces the first only if it
        // is nearer.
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
    // Returns true in every case, so the walk goes on after a hit. Candidates need not arrive in
    // order of distance, and report does the comparing.
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.acceptsObject(o)) return true;
        const ObjectTag* t = WorldImpl::tagOf(o);
        btScalar f;
        btVector3 n;
        // A compound is opened by hand: every child has its own collider and filter result, and
        // its pose is the body's pose times the child's. An object with a single shape is resolved
        // with index -1 below.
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

// Keeps the nearest accepted hit of a sphere sweep. A null collider after the sweep means that
// nothing was hit, since the other fields have defaults that look like a real hit.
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
        // A refused hit returns the old fraction unchanged, so a filtered collider cannot hide an
        // accepted one behind it.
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

// Gathers the distinct colliders that touch the probe object `self`.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self = nullptr;
    std::vector<ColliderEntry*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points that are close but still apart; only a distance of zero or less
        // counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either of the two objects, so the other one and its index are
        // chosen by comparing with self.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsSelf ? index1 : index0;
        const ObjectTag* t = WorldImpl::tagOf(other);
        ColliderEntry* c = t ? filter.world->resolve(*t, index) : nullptr;
        // One collider can give several contact points, so it is added only if not yet in the
        // list.
        if (filter.accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

bool WorldImpl::rayCast(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                        const btCollisionObject* ignore, int casterLayer, RayResult& out) const {
    // RayProbe normalizes the difference of the two points, so a segment of almost no length is
    // turned away first. `out` is left untouched on a miss.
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

}  // namespace detail

using namespace detail;

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    Vector3 dir = ray.direction.normalized();
    // Written as a negated comparison so that NaN is refused too.
    if (!(maxDistance > 0) || dir.sqrMagnitude() == 0) return false;
    // An infinite distance would give an end point that cannot be computed with, so it is cut to a
    // finite one. The hit distance below must use this clamped value.
    maxDistance = std::min(maxDistance, 1e6f);
    WorldImpl::RayResult r;
    if (!w.rayCast(toBt(ray.origin), toBt(ray.origin + dir * maxDistance), layerMask, hitTriggers, nullptr,
                   -1, r))
        return false;
    hit.point = fromBt(r.point);
    hit.normal = fromBt(r.normal.normalized());
    // The direction has unit length, so the segment is maxDistance long: a fraction of 0.25 over
    // 20 units is a distance of 5.
    hit.distance = r.fraction * maxDistance;
    hit.collider = r.collider->collider;
    return true;
}

int PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                             uint32_t layerMask, bool hitTriggers) {
    WorldImpl& w = *m_impl;
    w.sync();
    // Cleared before the input checks, so a refused ray leaves an empty list and not the results
    // of an earlier call.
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
    // The broadphase does not deliver hits by distance, so they are put in order, nearest first.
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
    // This is how far the sphere's centre travels, not the distance to the touched point. A sphere
    // of radius 0.5 cast straight down from 3 units above a floor gives about 2.5.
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
    // The probe object is never added to the world. It and its shape live on the stack for this
    // call, and the callback keeps only pointers to collider entries.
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

}  // namespace rw
