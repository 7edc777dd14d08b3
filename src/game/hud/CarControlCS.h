#pragma once
// A self-contained car controller for a car object that carries it (independent of the vehicle
// package's controller): four wheel colliders driven from the input axes or from on-screen pedals,
// a forward and a reverse speed cap, an engine sound whose pitch follows a gear table, and a small
// overlay showing the speed and the gear.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class Image;
class WheelCollider;
}  // namespace rw

class CarControlCS : public rw::Component {
public:
    /// Metres per second to miles per hour.
    static constexpr float kMphPerMps = 2.2369363f;

    /// The four wheels: 0 and 1 steer; all four drive and brake. Default 4 empty slots.
    std::vector<rw::WheelCollider*> wheels = std::vector<rw::WheelCollider*>(4, nullptr);
    /// The visible wheel models, in the order of `wheels`. Default 4 empty slots.
    std::vector<rw::GameObject*> tires = std::vector<rw::GameObject*>(4, nullptr);
    /// Centre of mass given to the car's rigid body at start, metres (local). Default (0, 0, 0).
    rw::Vector3 centerOfGravity;
    /// The on-screen pedals, found at start by the names "GasPedal", "BrakePedal", "LeftPedal", "RightPedal".
    rw::Image* gasPedal = nullptr;
    rw::Image* brakePedal = nullptr;
    rw::Image* leftPedal = nullptr;
    rw::Image* rightPedal = nullptr;
    /// Motor torque per wheel at full throttle, newton-metres. Default 1000.
    float maxTorque = 1000.0f;
    /// Reverse speed cap, miles per hour. Default 50.
    float maxReverseSpeed = 50.0f;
    /// Brake torque per wheel while the brake button is held, newton-metres. Default 500.
    float handBrakeTorque = 500.0f;
    /// Steer angle at full lock, degrees. Default 25.
    float maxSteer = 25.0f;
    /// True: on-screen pedals; false: the input axes "Vertical", "Horizontal" and the button "Jump". Default
    /// false.
    bool mobileInput = false;
    /// Ascending speed thresholds, one per gear, miles per hour.
    std::vector<float> GearRatio;
    /// Forward speed cap, miles per hour. Default 150.
    float maxSpeed = 150.0f;

    void onStart() override;
    void onPhysicsStep() override;
    void onImmediateGui() override;

    float speedMph() const { return currentSpeed; }
    int currentGear() const { return gear; }
    bool isReversing() const { return reversing; }
    /// The overlay's two lines for a speed (mph) and gear: "MPH: 42", "Gear: 1" / "Gear: R".
    static std::string SpeedText(float mph);
    static std::string GearText(int gear, bool reversing);

private:
    int throttleInput =
        0;  // pedal throttle, −1 (brake pedal) to 1 (gas pedal): the torque factor in pedal mode
    int steerInput = 0;  // pedal steering, −1 (left pedal) to 1 (right pedal): the steer factor in pedal mode
    bool reversing = false;  // the car moves backwards
    float currentSpeed = 0;  // mph, of the last physics step
    int gear = 0;            // gear shown on the overlay
};
