#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

/// Pushes the Rigidbody on its object every physics step while enabled.
class ConstantForce : public Component {
public:
    /// Force in world space, newtons; default (0, 0, 0).
    Vector3 force;
    /// Force in the body's local space, newtons; default (0, 0, 0).
    Vector3 relativeForce;
    /// Torque in world space, newton-metres; default (0, 0, 0).
    Vector3 torque;
    /// Torque in the body's local space, newton-metres; default (0, 0, 0).
    Vector3 relativeTorque;

    void onPhysicsStep() override;
};

}  // namespace rw
