#pragma once
// Private to the physics folder (and its tests): what the world's wheel step keeps on each
// WheelCollider. Game code never includes this header; the wheel hands its state out only
// through detail::stateOf.

#include "platform/physics/WheelCollider.h"

namespace rw::detail {

struct WheelEntry;

struct WheelState {
    /// The world's record of the wheel; nullptr while it is not registered.
    WheelEntry* entry = nullptr;
    // --- kept by the wheel step
    float omega = 0;        // rad/s
    float spinDegrees = 0;  // accumulated, wrapped to [0, 360)
    float travel = 0;       // metres from full compression
    bool grounded = false;
    WheelHit hit;
    // --- what the wheel reports, published after each step
    float publishedRpm = 0;
    float publishedTravel = 0.3f;
    bool publishedGrounded = false;

    /// Copies the step's results to what the wheel reports.
    void publish();
};

}  // namespace rw::detail
