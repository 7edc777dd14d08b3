#pragma once
// What a driver asks of a car in one moment, whichever control it comes from (keyboard, gamepad,
// touch buttons, the steering wheel or tilt). The controller merges the sources and smooths the
// result the same way for all of them.

namespace rw {

struct DriverInput {
    /// Gas pedal, 0 … 1.
    float throttle = 0;
    /// Brake pedal, 0 … 1 (at rest it backs the car up).
    float brake = 0;
    /// Steering, −1 (full left) … 1 (full right).
    float steer = 0;
    /// Handbrake, 0 … 1.
    float handbrake = 0;
    /// True when `steer` is an absolute position (steering wheel, tilt) rather than a button.
    bool steerIsAnalog = false;

    bool operator==(const DriverInput&) const = default;
};

}  // namespace rw
