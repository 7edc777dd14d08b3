/*
 * Steps the object straight towards the current waypoint each frame and moves on to the next once
 * within waypointRadius, so it need not touch a point exactly. onStart has to run before onFrame
 * because it sets m_transform.
 */
#include "game/props/wpobstacle.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

void wpobstacle::onStart() {
    m_transform = &transform();
    targetwaypoint = 0;
}

void wpobstacle::onFrame() {
    if (waypoints.empty()) return;  // nothing to patrol
    // The index and the list are both public, so the index is brought back into range before use.
    if (targetwaypoint < 0 || targetwaypoint >= static_cast<int>(waypoints.size())) targetwaypoint = 0;
    rw::Transform* target = waypoints[static_cast<size_t>(targetwaypoint)];
    // The index does not advance here, so an empty slot halts the patrol.
    if (!target) return;
    rw::Vector3 pos = m_transform->position();
    if (rw::Vector3::distance(pos, target->position()) <= waypointRadius) {
        ++targetwaypoint;
        if (targetwaypoint >= static_cast<int>(waypoints.size())) {
            targetwaypoint = 0;
            if (!loop) setEnabled(false);  // the rest of this frame still runs
        }
        target = waypoints[static_cast<size_t>(targetwaypoint)];
        if (!target) return;
    }
    // The step never overshoots the target: at speed 2 a 0.02 s frame moves at most 0.04 units.
    pos = rw::Vector3::moveTowards(pos, target->position(), speed * engine().time().deltaTime());
    m_transform->setPosition(pos);
    if (const rw::Transform* last = waypoints.back(); last && pos == last->position()) logInfo("destination");
}

RW_COMPONENT(wpobstacle) {
    r.field("waypoints", &wpobstacle::waypoints)
        .field("waypointRadius", &wpobstacle::waypointRadius)
        .field("loop", &wpobstacle::loop)
        .field("speed", &wpobstacle::speed)
        .field("targetwaypoint", &wpobstacle::targetwaypoint);
}
