#include "game/props/TrigAICars.h"

#include "game/props/wpobstacle.h"

void TrigAICars::onStart() {
    if (Waypoint_Script) Waypoint_Script->setEnabled(false);
}

void TrigAICars::onTriggerEnter(rw::Collider&) {
    // Any collider starts the patrol, another traffic car included.
    if (Waypoint_Script) Waypoint_Script->setEnabled(true);
}

RW_COMPONENT(TrigAICars) {
    r.field("Waypoint_Script", &TrigAICars::Waypoint_Script);
}
