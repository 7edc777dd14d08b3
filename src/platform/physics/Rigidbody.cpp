/*
 * Gives game code access to the velocity, pose and forces of a body that Bullet may not hold yet.
 * Velocity and pose calls look the body up through m_state->entry: once it is built they work on
 * it, and until then they use the stored velocities or the transform. Forces and torques do not
 * reach Bullet here; they add up in m_state->pending until the physics world takes them. onEnable
 * registers the component with PhysicsWorld, and onDisable withdraws it and drops stored motion
 * and pending forces.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/RigidbodyState.h"
#include "platform/physics/detail/WorldImpl.h"

namespace rw {

RW_COMPONENT(Rigidbody) {
    r.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("interpolate", &Rigidbody::interpolate)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .op("WakeUp", &Rigidbody::WakeUp)
        .op("Sleep", &Rigidbody::Sleep)
        .op("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
}

namespace detail {
RigidbodyState& stateOf(Rigidbody& rb) {
    return *rb.m_state;
}
const RigidbodyState& stateOf(const Rigidbody& rb) {
    return *rb.m_state;
}
}  // namespace detail

namespace {
// Null covers both a missing entry and an entry whose body is not built, so callers need a single
// test before falling back to stored values.
btRigidBody* bulletBody(const detail::BodyEntry* e) {
    return e ? e->body.get() : nullptr;
}

/// The simulated body, unless it is not built yet or game code moved the transform since the
/// last step (then the transform holds the pose the body is about to take).
btRigidBody* simulatedPose(const detail::BodyEntry* e) {
    if (!e || !e->body || e->dirty) return nullptr;
    if (e->object->transform().changeCount() != e->seenChange) return nullptr;
    return e->body.get();
}
}  // namespace

// The state exists from construction on, so methods dereference m_state without a check.
// Constructor and destructor are defined here because unique_ptr needs the complete
// RigidbodyState, which the header only declares.
Rigidbody::Rigidbody() : m_state(std::make_unique<detail::RigidbodyState>()) {}
Rigidbody::~Rigidbody() = default;

bool Rigidbody::centerOfMassIsAutomatic() const {
    return m_state->automaticCenterOfMass;
}

void Rigidbody::onEnable() {
    engine().system<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    // findSystem is tested for null, so disabling still works when there is no physics world; the
    // stored state below is reset either way.
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeBody(*this);
    // A body that comes back starts at rest.
    m_state->storedVelocity = m_state->storedAngularVelocity = Vector3{};
    m_state->pending.clear();
}

void Rigidbody::onDestroy() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeBody(*this);
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = bulletBody(m_state->entry)) return detail::fromBt(b->getLinearVelocity());
    return m_state->storedVelocity;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (btRigidBody* b = bulletBody(m_state->entry)) {
        // With a body built, a kinematic one ignores the call. Before that the value is stored
        // whatever isKinematic says.
        if (isKinematic) return;
        b->setLinearVelocity(detail::toBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this the new
        // velocity would have no effect until something else woke it.
        b->activate(true);
    } else {
        m_state->storedVelocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = bulletBody(m_state->entry)) return detail::fromBt(b->getAngularVelocity());
    return m_state->storedAngularVelocity;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (btRigidBody* b = bulletBody(m_state->entry)) {
        if (isKinematic) return;
        b->setAngularVelocity(detail::toBt(w));
        b->activate(true);
    } else {
        m_state->storedAngularVelocity = w;
    }
}

Vector3 Rigidbody::position() const {
    // Bullet's transform is that of the body frame, which is the object's pose times bodyLocal, so
    // the inverse leads back to the object. With no rotation, a body at (5, 3, 0) and a bodyLocal
    // offset of (0, 1, 0) give an object position of (5, 2, 0).
    if (btRigidBody* b = simulatedPose(m_state->entry))
        return detail::fromBt((b->getWorldTransform() * m_state->entry->bodyLocal.inverse()).getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* b = simulatedPose(m_state->entry))
        return detail::fromBt((b->getWorldTransform() * m_state->entry->bodyLocal.inverse()).getRotation());
    return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = simulatedPose(m_state->entry)) return detail::fromBt(b->getCenterOfMassPosition());
    // The fallback rotates the local centre but applies no scale.
    return transform().position() + transform().rotation() * centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Despite its name, getVelocityInLocalPoint takes an offset from the centre of mass along
    // world axes, hence the plain subtraction. The fallback below computes the same sum, v + w ×
    // r, from the stored values.
    if (btRigidBody* b = bulletBody(m_state->entry))
        return detail::fromBt(
            b->getVelocityInLocalPoint(detail::toBt(worldPoint) - b->getCenterOfMassPosition()));
    return m_state->storedVelocity +
           Vector3::cross(m_state->storedAngularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::ResetCenterOfMass() {
    m_state->automaticCenterOfMass = true;
    m_state->appliedCenterOfMass = centerOfMass;
    // A dirty entry makes simulatedPose return null, so the pose getters read the transform from
    // here on while the flag is set.
    if (m_state->entry) m_state->entry->dirty = true;
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Only the transform is written. Its change count then differs from the entry's seenChange, so
    // position() already reports the new pose before the next step.
    transform().setPosition(p);
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    transform().setRotation(q);
}

// Sorts the push into one of two sums: impulse, which depends on mass, and velocityChange, which
// does not. The continuous modes are multiplied by the fixed step first: with a step of 0.02 s, a
// Force of 100 N adds 2 N·s. Calls accumulate, so a lasting force must be added again for each
// step.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    const float dt = static_cast<float>(GameTime::kFixedStep);
    switch (mode) {
        case ForceMode::Force:
            m_state->pending.impulse += f * dt;
            break;
        case ForceMode::Acceleration:
            m_state->pending.velocityChange += f * dt;
            break;
        case ForceMode::Impulse:
            m_state->pending.impulse += f;
            break;
        case ForceMode::VelocityChange:
            m_state->pending.velocityChange += f;
            break;
    }
    m_state->pending.any = true;
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    // The rotation is taken at the time of the call, so turning the object afterwards does not
    // redirect the push.
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    const float dt = static_cast<float>(GameTime::kFixedStep);
    switch (mode) {
        case ForceMode::Force:
            m_state->pending.angularImpulse += t * dt;
            break;
        case ForceMode::Acceleration:
            m_state->pending.angularVelocityChange += t * dt;
            break;
        case ForceMode::Impulse:
            m_state->pending.angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            m_state->pending.angularVelocityChange += t;
            break;
    }
    m_state->pending.any = true;
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    // As an impulse at the point: the push through the centre and the turn about it.
    const float dt = static_cast<float>(GameTime::kFixedStep);
    float m = std::max(mass, 1e-4f);
    // Each mode is turned into an impulse, since the turn about the centre is computed from one.
    // With mass 2 and a step of 0.02 s, an Acceleration of (0, 0, 10) becomes (0, 0, 0.4); applied
    // 1 m along X from the centre it adds an angular impulse of (0, -0.4, 0).
    Vector3 impulse = mode == ForceMode::Force          ? f * dt
                      : mode == ForceMode::Impulse      ? f
                      : mode == ForceMode::Acceleration ? f * (dt * m)
                                                        : f * m;
    m_state->pending.impulse += impulse;
    m_state->pending.angularImpulse += Vector3::cross(worldPoint - worldCenterOfMass(), impulse);
    m_state->pending.any = true;
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Stored unresolved, because the push depends on where the body is relative to the centre when
    // it is applied.
    m_state->pending.explosions.push_back({force, position, radius, upwardsModifier, mode});
    m_state->pending.any = true;
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = bulletBody(m_state->entry);
    // A body that is not built or not in the world counts as awake.
    return b && m_state->entry->inWorld && !b->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = bulletBody(m_state->entry)) b->activate(true);
}

void Rigidbody::Sleep() {
    // Only leaves a request; the Bullet body is not touched here, so IsSleeping() does not change
    // at once.
    m_state->sleepRequested = true;
}

}  // namespace rw
