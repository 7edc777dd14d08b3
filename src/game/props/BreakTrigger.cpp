/*
 * Turns the listed parts into falling bodies once, and passes each matching entry on to the crane.
 * The field rb doubles as the "already broken" flag: it stays null until a part has received its
 * body, so a list without usable parts is tried again next time.
 */
#include "game/props/BreakTrigger.h"

#include "game/props/CraneOperator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void BreakTrigger::onTriggerEnter(rw::Collider& other) {
    if (other.gameObject().name() != "char_anim") return;
    if (!rb) {
        logInfo("structure broken");
        for (rw::GameObject* part : Body) {
            if (!part || part->isDestroyed()) continue;
            rw::Rigidbody* body = part->getComponent<rw::Rigidbody>();
            // A part that already has a body keeps it and just gets the new settings.
            if (!body) body = part->addComponent<rw::Rigidbody>();
            body->setUseGravity(true);
            body->setIsKinematic(false);
            body->setMass(Mass);
            rb = body;
            engine().destroy(part, 7.0f);
        }
    }
    if (crane) crane->Triggered();
}

RW_COMPONENT(BreakTrigger) {
    r.field("Body", &BreakTrigger::Body)
        .field("Mass", &BreakTrigger::Mass)
        .field("crane", &BreakTrigger::crane)
        .field("rb", &BreakTrigger::rb);
}
