#pragma once
// Drives the player's car along the level's route (the points under the level's "AutopilotPath"),
// for checking levels from outside: `rampway --autopilot`, and input scripts (`call
// RouteAutopilot.Engage true`). It feeds the car's controller like a touch driver would, so the
// car's own rules (control withdrawn while paused, the handbrake of a continue) still hold.

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class VehicleController;
}

class RouteAutopilot : public rw::Component {
public:
    /// Set by the runner's --autopilot flag: every gameplay scene of the process engages at start.
    static bool engageAtStart;

    bool engaged = false;       ///< driving
    float cruiseSpeed = 24.0f;  ///< m/s on straights
    float cornerSpeed = 13.0f;  ///< m/s in bends
    float lookAhead = 9.0f;     ///< m ahead of the car the steering aims at (grows with speed)

    void onStart() override;
    void onPhysicsStep() override;
    void Engage(bool on);

private:
    bool findRoute();
    std::vector<rw::Vector3> m_points;
    size_t m_next = 0;
    rw::GameObject* m_levelRoot = nullptr;
};
