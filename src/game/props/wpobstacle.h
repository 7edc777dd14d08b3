#pragma once
// The waypoint patrol: carries its object (an obstacle or a traffic car) from point to point in
// list order at a steady speed. After the last point it heads for the first again; without `loop`
// it switches itself off there, one step after turning back. The object keeps its rotation.

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Transform;
}

class wpobstacle : public rw::Component {
public:
    std::vector<rw::Transform*> waypoints;  ///< the points, visited in list order (scene)
    float waypointRadius = 1.0f;  ///< distance at which a point counts as reached, units (default 1)
    bool loop = false;            ///< start over from the first point after the last one (default false)
    float speed = 2.0f;           ///< units per second (default 2)
    int targetwaypoint = 0;       ///< index of the point being approached; 0 at start

    void onStart() override;
    void onFrame() override;

private:
    rw::Transform* m_transform = nullptr;
};
