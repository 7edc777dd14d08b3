/*
 * Starts a climb tween on entry of the player's car; without a plane the entry is ignored.
 */
#include "game/props/ChopperGoUp.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

void ChopperGoUp::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !plane) return;
    logInfo("lift-off: " + plane->name());
    // moveY is a target height, not a distance: with 20, a plane at 5 climbs 15.
    rw::Tween::moveTo(plane, rw::AxisValues{.y = static_cast<float>(moveY)}, {.time = moveTime});
}

RW_COMPONENT(ChopperGoUp) {
    r.field("plane", &ChopperGoUp::plane)
        .field("moveY", &ChopperGoUp::moveY)
        .field("moveTime", &ChopperGoUp::moveTime)
        .field("delay", &ChopperGoUp::delay);
}
