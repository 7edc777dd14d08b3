/*
 * Freezes the listed bodies at start and blasts them loose on entry, without checking what
 * entered.
 */
#include "game/props/TrigForceFall.h"

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

void TrigForceFall::onStart() {
    for (rw::GameObject* o : Objects)
        if (auto* body = o ? o->getComponent<rw::Rigidbody>() : nullptr) body->setIsKinematic(true);
}

void TrigForceFall::onTriggerEnter(rw::Collider&) {
    logInfo("stack thrown");
    rw::Vector3 at = transform().position();
    for (rw::GameObject* o : Objects) {
        // Null, destroyed or bodiless entries are skipped and the rest still fly.
        auto* body = o && !o->isDestroyed() ? o->getComponent<rw::Rigidbody>() : nullptr;
        if (!body) continue;
        // Has to come before the push, because forces do not move a kinematic body.
        body->setIsKinematic(false);
        body->setMass(kMass);
        body->AddExplosionForce(kForce, at, kRadius, kUpwards);
    }
}

RW_COMPONENT(TrigForceFall) {
    r.field("Objects", &TrigForceFall::Objects);
}
