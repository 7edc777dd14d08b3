#pragma once
// A trailer towed by a car: a Rigidbody of its own tied to the car's body by a ConfigurableJoint
// at the hitch, rolling on free wheels. Its brakes follow the towing car's (the pedal and the
// handbrake, and the hold of a handbrake input far above 1), so a parked rig stays parked; a sway
// control at the hitch damps the trailer swinging about it; its wheel models follow its wheels.

#include <vector>

#include "platform/core/Component.h"

namespace rw {

class GameObject;
class Rigidbody;
class VehicleController;
class WheelCollider;

class Trailer : public Component {
public:
    /// The towing car (the nearest VehicleController above the trailer when empty).
    VehicleController* towedBy = nullptr;
    /// The trailer's wheels (found among its children when empty) and their models, same order.
    std::vector<WheelCollider*> wheels;
    std::vector<GameObject*> wheelModels;
    /// Brake torque per wheel when the car brakes fully, newton-metres. Default 1500.
    float brakeTorque = 1500;
    /// Sway control at the hitch: torque against the trailer turning faster or slower than the
    /// car, newton-metres per radian per second (shared by both). Default 20000.
    float swayDamping = 20000;

    void onCreate() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    Rigidbody* m_body = nullptr;
};

}  // namespace rw
