#pragma once
// A wheel of a vehicle: each physics step it casts a ray from its centre (fully compressed
// position) down its own −Y axis over suspensionDistance + radius, pushes the owning Rigidbody
// with a spring-and-damper suspension that carries the body's weight, and with tyre forces from a
// simple slip model (forward slip of the spinning wheel against the ground, sideways slip angle),
// limited together by the load on the wheel. Motor and brake torques turn the wheel; steerAngle
// turns it about its Y axis. The WheelCollider sits on the car's object or a child of it; it is
// not a collider shape (the body's colliders take the crashes).

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/math/Quaternion.h"

namespace rw {

class Collider;
class WheelCollider;

namespace detail {
struct WheelState;
/// The physics world's state on a wheel (its type is known only inside the physics folder).
WheelState& stateOf(WheelCollider& wheel);
const WheelState& stateOf(const WheelCollider& wheel);
}  // namespace detail

/// Tyre grip against slip: rises to (extremumSlip, extremumValue), falls to (asymptoteSlip,
/// asymptoteValue) and stays there; multiplied by stiffness and the wheel's load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    /// The curve's value at a slip (its absolute value), before stiffness.
    float evaluate(float slip) const;
    bool operator==(const WheelFrictionCurve&) const = default;
};

/// A spring: stiffness newtons per metre, damper newton-seconds per metre, and the rest position
/// along the suspension (0 fully compressed … 1 fully extended).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;
    bool operator==(const JointSpring&) const = default;
};

/// Where a wheel touches the ground.
struct WheelHit {
    Vector3 point, normal;
    Vector3 forwardDir, sidewaysDir;
    /// Suspension load, newtons.
    float force = 0;
    float forwardSlip = 0, sidewaysSlip = 0;
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    /// Wheel radius, metres; default 0.5.
    float radius = 0.5f;
    /// Wheel mass, kilograms (sets its spin inertia, ½·m·r²); default 20.
    float mass = 20;
    /// Spin damping, newton-metre-seconds; default 0.25.
    float wheelDampingRate = 0.25f;
    /// Travel of the suspension, metres; default 0.3.
    float suspensionDistance = 0.3f;
    /// Height above the contact point where the forces act, metres; default 0.
    float forceAppPointDistance = 0;
    /// Wheel centre at full compression, in the object's local space, metres; default (0, 0, 0).
    Vector3 center;
    JointSpring suspensionSpring;
    /// Grip along the wheel's rolling direction; default slip 0.4 → 1, 0.8 → 0.5.
    WheelFrictionCurve forwardFriction;
    /// Grip across it (slip angle in radians); default 0.2 → 1, 0.5 → 0.75.
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    /// Steering angle about the wheel's Y axis, degrees (positive turns right); default 0.
    float steerAngle = 0;
    /// Drive torque, newton-metres (negative drives backwards); default 0.
    float motorTorque = 0;
    /// Brake torque, newton-metres (≥ 0); default 0.
    float brakeTorque = 0;

    /// Spin in revolutions per minute (positive rolling forwards).
    float rpm() const;
    bool isGrounded() const;
    /// The last contact; false when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The wheel's centre and rotation (with suspension travel, steering and spin) for its model.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Current suspension travel from full compression, metres (suspensionDistance in the air).
    float suspensionTravel() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend detail::WheelState& detail::stateOf(WheelCollider&);
    friend const detail::WheelState& detail::stateOf(const WheelCollider&);
    std::unique_ptr<detail::WheelState> m_state;
};

// Data forms: {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.5,
// "stiffness": 1} and {"spring": 35000, "damper": 4500, "targetPosition": 0.5}; missing members keep
// their defaults.
template <>
struct FieldTraits<WheelFrictionCurve> {
    static const char* typeName() { return "WheelFrictionCurve"; }
    static std::string read(const DataValue& v, WheelFrictionCurve& out, FieldContext&);
    static DataValue write(const WheelFrictionCurve& v);
};
template <>
struct FieldTraits<JointSpring> {
    static const char* typeName() { return "JointSpring"; }
    static std::string read(const DataValue& v, JointSpring& out, FieldContext&);
    static DataValue write(const JointSpring& v);
};

}  // namespace rw
