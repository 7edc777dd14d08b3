/*
 * Both callbacks go through hold, which sets the kinematic flag on the listed bodies: true at
 * start, false on entry.
 */
#include "game/props/TrigRollObjects.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

void TrigRollObjects::hold(bool still) {
    for (rw::Transform* t : Opponents) {
        // A slot may be empty, or its object destroyed between start and entry.
        if (!t || t->gameObject().isDestroyed()) continue;
        if (auto* body = t->gameObject().getComponent<rw::Rigidbody>()) body->setIsKinematic(still);
    }
}

void TrigRollObjects::onStart() {
    hold(true);
}

void TrigRollObjects::onTriggerEnter(rw::Collider&) {
    logInfo("objects released");
    hold(false);
}

RW_COMPONENT(TrigRollObjects) {
    r.field("Opponents", &TrigRollObjects::Opponents);
}
