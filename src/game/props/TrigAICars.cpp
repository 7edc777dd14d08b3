#include "game/props/TrigAICars.h"

#include "game/props/wpobstacle.h"

void TrigAICars::onStart() {
    // Should an entry ever come before this start, the patrol it set going keeps going.
    if (m_entered) return;
    if (Waypoint_Script) Waypoint_Script->setEnabled(false);
}

void TrigAICars::onTriggerEnter(rw::Collider&) {
    // Any collider starts the patrol, another traffic car included.
    m_entered = true;
    if (Waypoint_Script) Waypoint_Script->setEnabled(true);
}

RW_COMPONENT(TrigAICars) {
    r.field("Waypoint_Script", &TrigAICars::Waypoint_Script);
}
