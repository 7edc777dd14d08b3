/*
 * Releases a list of held barrels to physics on entry of the player's car. No state is kept, so
 * each further entry goes through the list again.
 */
#include "game/props/BarrelController.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void BarrelController::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    logError("triggered");
    for (rw::GameObject* barrel : allBarrels) {
        // Empty, destroyed or bodiless entries are skipped, so the remaining barrels still fall.
        auto* body = barrel && !barrel->isDestroyed() ? barrel->getComponent<rw::Rigidbody>() : nullptr;
        if (!body) continue;
        body->setUseGravity(true);
        body->setIsKinematic(false);
        body->WakeUp();
        logError("triggered");
    }
}

RW_COMPONENT(BarrelController) {
    r.field("allBarrels", &BarrelController::allBarrels);
}
