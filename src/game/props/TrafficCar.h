#pragma once
// A traffic car: drives straight ahead along its own forward direction at 10 units per second and
// turns around at the turnaround volumes: at a "CarTrigger_1" volume it heads to yaw −90 (270)
// unless it already faces a yaw below 90, at a "CarTrigger_2" volume it always heads to yaw 90.

#include "platform/core/Component.h"

class TrafficCar : public rw::Component {
public:
    /// Driving speed, units per second (fixed).
    static constexpr float kSpeed = 10.0f;

    void onFrame() override;
    void onTriggerEnter(rw::Collider& other) override;

private:
    void turnTo(float yaw);
};
