#pragma once
// Drives the player's car along the level's route (the points under the level's "AutopilotPath"),
// for checking levels from outside: `rampway --autopilot`, and input scripts (`call
// RouteAutopilot.Engage true`). It feeds the car's controller like a touch driver would, so the
// car's own rules (control withdrawn while paused, the handbrake of a continue) still hold.
// Moving hazards of the level (objects tagged "AICars": traffic and patrols) are predicted a few
// seconds ahead; the car moves over to a free side of the road, or waits, rather than meet one.
// Once it is too close to stop before a hazard's path, or pulls away after waiting, it commits to
// its choice and drives on through, as a player would.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Rigidbody;
class VehicleController;
}  // namespace rw
class wpobstacle;

class RouteAutopilot : public rw::Component {
public:
    /// Set by the runner's --autopilot flag: every gameplay scene of the process engages at start.
    static bool engageAtStart;

    bool engaged = false;       ///< driving
    float cruiseSpeed = 24.0f;  ///< m/s on straights
    float cornerSpeed = 13.0f;  ///< m/s in bends
    float lookAhead = 9.0f;     ///< m ahead of the car the steering aims at (grows with speed)
    float hazardRadius = 4.8f;  ///< m between the car's and a hazard's predicted centres that counts as a hit
    float hazardHorizon = 3.0f;  ///< s ahead that hazards are predicted
    float sideOffset = 3.5f;     ///< m from the route's centre line when moving over for a hazard

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void Engage(bool on);

    /// Where a patrol will be `seconds` from now, following its points as it does.
    static rw::Vector3 predictPatrol(const wpobstacle& patrol, rw::Vector3 from, float seconds);

private:
    struct Hazard {
        std::weak_ptr<rw::GameObject> object;
        const wpobstacle* patrol = nullptr;  ///< follows its points; other hazards go straight on
        rw::Vector3 last;
        rw::Vector3 velocity;
    };
    /// Whether the hazard can meet the car at `pos` at all.
    static bool inPlay(const Hazard& h, rw::Vector3 pos);
    bool findRoute();
    void findHazards();
    void trackHazards(float dt);
    /// Whether driving on at `speed` m/s along `heading` (the road's direction), moving over to
    /// `offset` m right of the route, meets a hazard within the horizon.
    bool hazardOnCourse(rw::Vector3 pos, rw::Vector3 heading, float speed, float offset, float radius) const;
    /// The same for one body (the car, or its trailer) now at `body`.
    bool hazardOnCourse(rw::Vector3 pos, rw::Vector3 heading, float speed, float offset, float radius,
                        rw::Vector3 body) const;
    /// Picks the side of the road for the next stretch; false when every choice meets a hazard.
    bool chooseOffset(rw::Vector3 pos, rw::Vector3 heading, float speed, float radius);
    /// Whether a hazard is ahead of the car within `distance` m (and near its line).
    bool hazardWithin(rw::Vector3 pos, rw::Vector3 heading, float distance) const;
    /// Cruise: drive and look ahead; Wait: stopped short of a hazard's path; Commit: driving through.
    enum class Plan { Cruise, Wait, Commit };
    Plan m_plan = Plan::Cruise;

    std::vector<Hazard> m_hazards;
    std::vector<rw::Vector3> m_points;
    size_t m_next = 0;
    float m_offset = 0;                        ///< m right of the route, chosen by chooseOffset
    float m_lateral = 0;                       ///< m right of the route where the car is now
    const rw::Rigidbody* m_trailer = nullptr;  ///< the car's trailer, when it tows one
    rw::GameObject* m_levelRoot = nullptr;
};
