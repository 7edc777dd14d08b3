/*
 * Keeps a Bullet six-axis constraint in step with the fields of a joint component. Enabling the
 * component registers it with the physics world; syncJoint then resolves the two bodies, drops a
 * constraint that no longer fits, builds a new one when both sides are ready and pushes changed
 * limits into it. The JointEntry stores what the constraint was built from, so a changed body or
 * frame leads to a rebuild, while a changed motion or limit keeps the existing constraint.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/RigidbodyState.h"
#include "platform/physics/detail/WorldImpl.h"

namespace rw {

RW_COMPONENT(ConfigurableJoint) {
    r.field("connectedBody", &ConfigurableJoint::connectedBody)
        .field("anchor", &ConfigurableJoint::anchor)
        .field("axis", &ConfigurableJoint::axis)
        .field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .field("xMotion", &ConfigurableJoint::xMotion)
        .field("yMotion", &ConfigurableJoint::yMotion)
        .field("zMotion", &ConfigurableJoint::zMotion)
        .field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .field("linearLimit", &ConfigurableJoint::linearLimit)
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .field("angularZLimit", &ConfigurableJoint::angularZLimit);
}

void ConfigurableJoint::onEnable() {
    engine().system<PhysicsWorld>().addJoint(*this);
}

void ConfigurableJoint::onDisable() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeJoint(*this);
}

void ConfigurableJoint::onDestroy() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeJoint(*this);
}

bool ConfigurableJoint::isActiveInWorld() const {
    return m_entry && m_entry->constraint;
}

namespace detail {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

/// Bullet's six-axis limits: equal bounds lock, lower above upper frees.
void limitsFor(JointMotion m, float lo, float hi, float& outLo, float& outHi) {
    switch (m) {
        case JointMotion::Locked:
            outLo = outHi = 0;
            break;
        case JointMotion::Limited:
            // Sorting matters because a reversed pair would mean a free axis to Bullet.
            outLo = std::min(lo, hi);
            outHi = std::max(lo, hi);
            break;
        case JointMotion::Free:
            outLo = 1;
            outHi = -1;
            break;
    }
}

void wantedLimits(const ConfigurableJoint& j, btVector3& linLo, btVector3& linHi, btVector3& angLo,
                  btVector3& angHi) {
    float l = std::fabs(j.linearLimit);
    JointMotion lin[3] = {j.xMotion, j.yMotion, j.zMotion};
    for (int i = 0; i < 3; ++i) limitsFor(lin[i], -l, l, linLo[i], linHi[i]);
    limitsFor(j.angularXMotion, j.lowAngularXLimit * kDeg, j.highAngularXLimit * kDeg, angLo[0], angHi[0]);
    // Y is the middle one of Bullet's three Euler angles and degenerates at 90 degrees, so the
    // limit stops at 89.
    float y = std::min(std::fabs(j.angularYLimit), 89.0f) * kDeg;
    limitsFor(j.angularYMotion, -y, y, angLo[1], angHi[1]);
    float z = std::fabs(j.angularZLimit) * kDeg;
    limitsFor(j.angularZMotion, -z, z, angLo[2], angHi[2]);
}

// Builds a perpendicular frame that keeps the direction of the X axis and recomputes Y. With axis
// and secondaryAxis both (0, 1, 0) the cross product vanishes, so the fallback uses (0, 0, 1),
// giving Z = (1, 0, 0) and Y = (0, 0, 1).
btMatrix3x3 jointBasis(const ConfigurableJoint& j) {
    btVector3 x = toBt(j.axis);
    btVector3 y = toBt(j.secondaryAxis);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 z = x.cross(y);
    if (z.length2() < 1e-12f) z = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(0, 0, 1));
    z.normalize();
    y = z.cross(x);
    // btMatrix3x3 takes its elements row by row, so this places the axes in the columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
}  // namespace

// Takes the constraint out of the world before freeing it, because the world holds only a raw
// pointer. Both bodies are woken so that one asleep under the joint can move without it; their
// entries must therefore still be alive here.
void destroyConstraint(WorldImpl& w, JointEntry& j) {
    if (!j.constraint) return;
    w.world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
    j.a = j.b = nullptr;
}

void syncJoint(WorldImpl& w, JointEntry& je) {
    ConfigurableJoint& j = *je.joint;
    auto it = w.bodyByObject.find(&j.gameObject());
    BodyEntry* a = it == w.bodyByObject.end() ? nullptr : it->second;
    if (!a) {
        if (!je.warned)
            Log::writeFor(LogLevel::Error, &j.gameObject(),
                          "a ConfigurableJoint needs a Rigidbody on its object");
        je.warned = true;
        destroyConstraint(w, je);
        return;
    }
    // The connected body is held weakly: a destroyed one frees the joint rather than dangling.
    Rigidbody* raw = j.connectedBody;
    // The weak handle is renewed only when the pointer changes; locking it tells whether the
    // object behind an unchanged pointer still exists.
    if (raw != je.connectedRaw) {
        je.connectedRaw = raw;
        je.connectedWeak = raw ? raw->weak_from_this() : std::weak_ptr<Component>{};
    }
    BodyEntry* b = nullptr;
    bool connectedMissing = false;
    if (raw) {
        auto alive = je.connectedWeak.lock();
        b = alive && !raw->isDestroyed() ? stateOf(*raw).entry : nullptr;
        // A connected body without an entry, or one that is this same body, blocks the joint
        // instead of turning it into a joint to the world.
        connectedMissing = !b || b == a;
        if (b == a) b = nullptr;
    }
    bool ready = a->body && a->inWorld && !connectedMissing && (!b || (b->body && b->inWorld));
    bool frameChanged =
        !(j.anchor == je.anchor) || !(j.axis == je.axis) || !(j.secondaryAxis == je.secondaryAxis);
    // The constraint refers to the Bullet bodies directly, so a different entry or generation
    // number discards it; the block below can rebuild it in the same call.
    if (je.constraint && (!ready || je.a != a || je.b != b || je.genA != a->generation ||
                          (b && je.genB != b->generation) || frameChanged))
        destroyConstraint(w, je);
    if (!ready) return;

    if (!je.constraint) {
        const Transform& t = j.transform();
        btTransform anchorWorld(toBt(t.rotation()) * btQuaternion::getIdentity(),
                                toBt(t.transformPoint(j.anchor)));
        anchorWorld.setBasis(anchorWorld.getBasis() * jointBasis(j));
        btTransform rel = poseOf(a->object->transform()).inverse() * anchorWorld;
        // Converts the joint frame from object space to the Bullet body's space. With bodyLocal a
        // pure offset of (0, 1, 0) and rel at (0, 0, -2), frameA lies at (0, -1, -2).
        btTransform frameA = a->bodyLocal.inverse() * rel;
        if (b) {
            // Derived from frameA through both current poses, so the two frames coincide at
            // creation and the joint starts without a pull.
            btTransform frameB =
                b->body->getWorldTransform().inverse() * (a->body->getWorldTransform() * frameA);
            je.constraint =
                std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, frameA, frameB);
        } else {
            je.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, frameA);
        }
        w.world.addConstraint(je.constraint.get(), true);
        je.a = a;
        je.b = b;
        je.genA = a->generation;
        je.genB = b ? b->generation : 0;
        je.anchor = j.anchor;
        je.axis = j.axis;
        je.secondaryAxis = j.secondaryAxis;
        // No real limits match this, as the lower linear limit is 0, 1 or -l and so never 2.
        je.linLo = je.linHi = je.angLo = je.angHi = btVector3(2, 2, 2);  // forces the limits below
    }
    btVector3 linLo(0, 0, 0), linHi(0, 0, 0), angLo(0, 0, 0), angHi(0, 0, 0);
    wantedLimits(j, linLo, linHi, angLo, angHi);
    if (linLo != je.linLo || linHi != je.linHi || angLo != je.angLo || angHi != je.angHi) {
        btGeneric6DofSpring2Constraint& c = *je.constraint;
        c.setLinearLowerLimit(linLo);
        c.setLinearUpperLimit(linHi);
        c.setAngularLowerLimit(angLo);
        c.setAngularUpperLimit(angHi);
        je.linLo = linLo;
        je.linHi = linHi;
        je.angLo = angLo;
        je.angHi = angHi;
        // A sleeping body would not respond to the new limits until something else woke it.
        a->body->activate(true);
        if (b) b->body->activate(true);
    }
}

}  // namespace detail
}  // namespace rw
