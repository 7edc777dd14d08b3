#pragma once
// A body moved by the physics world. The colliders of its object and of its children (down to
// the next Rigidbody) form its shape. Its transform and the simulated body stay in sync both
// ways: moving the transform from game code teleports the body (a kinematic body follows its
// transform and pushes dynamic bodies), and after every step the body's pose is written back to
// the transform (blended between the last two steps for drawing when `interpolate` is set).
//
// Forces added between steps are applied at the start of the next physics step. A body whose
// object carries WheelColliders never falls asleep.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

namespace rw {

class Rigidbody;

namespace detail {
struct RigidbodyState;
/// The physics world's state on a body (its type is known only inside the physics folder).
RigidbodyState& stateOf(Rigidbody& rb);
const RigidbodyState& stateOf(const Rigidbody& rb);
}  // namespace detail

enum class ForceMode {
    Force,          ///< newtons, applied over the step (impulse = force × step)
    Acceleration,   ///< metres per second², applied over the step whatever the mass
    Impulse,        ///< newton-seconds, applied at once
    VelocityChange  ///< metres per second, applied at once whatever the mass
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kilograms; default 1 (values below 0.0001 are raised to it).
    float mass = 1;
    /// Linear drag, 1/s: the velocity loses drag × step of itself each step; default 0.
    float drag = 0;
    /// Angular drag, 1/s, as `drag` for the spin; default 0.05.
    float angularDrag = 0.05f;
    /// Gravity (the world's, −9.81 m/s² along Y by default) acts on the body; default true.
    bool useGravity = true;
    /// The body follows its transform instead of being simulated, and pushes dynamic bodies; default false.
    bool isKinematic = false;
    /// Blend the drawn pose between the last two physics steps; default false.
    bool interpolate = false;
    /// Lock movement along, or rotation about, world axes; all default false.
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    /// Centre of mass in the object's local space, metres. Computed from the colliders (by volume)
    /// until it is set (in data or with setCenterOfMass); default computed.
    Vector3 centerOfMass;

    // --- state (the simulated body's, or the values waiting for it)
    /// Velocity in world space, metres per second.
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    /// Angular velocity in world space, radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    /// The body's pose in the world (the last simulated one; not interpolated).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    /// Velocity of a world point fixed to the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void setMass(float kg) { mass = kg; }
    void setUseGravity(bool on) { useGravity = on; }
    void setIsKinematic(bool on) { isKinematic = on; }
    void setCenterOfMass(const Vector3& local) { centerOfMass = local; }
    /// Goes back to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    bool centerOfMassIsAutomatic() const;

    /// Kinematic motion: moves the body (and its transform) to a pose; for a dynamic body it teleports.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // --- forces (kinematic bodies ignore them)
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// A radial push from `position`: the full force at the centre falling off linearly to nothing
    /// at `radius` (radius 0: full force at any distance), directed from a point `upwardsModifier`
    /// metres below `position` towards the body's centre of mass, so a positive modifier lifts.
    /// Bodies farther than `radius` from the position are not touched.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend detail::RigidbodyState& detail::stateOf(Rigidbody&);
    friend const detail::RigidbodyState& detail::stateOf(const Rigidbody&);
    std::unique_ptr<detail::RigidbodyState> m_state;
};

}  // namespace rw
