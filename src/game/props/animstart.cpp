/*
 * Disables the parent's Animation at start and enables it again when a Player enters.
 */
#include "game/props/animstart.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Animation.h"

void animstart::onStart() {
    // Replaces any value the scene stored in the field.
    obstscletoanimate = gameObject().parent();
    if (!obstscletoanimate) {
        logError("animstart needs a parent object to animate");
        return;
    }
    if (auto* anim = obstscletoanimate->getComponent<rw::Animation>()) anim->setEnabled(false);
}

void animstart::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // If the field is still empty, the parent is looked up now, so the entry is not lost.
    rw::GameObject* parent = obstscletoanimate ? obstscletoanimate : gameObject().parent();
    if (!parent) return;
    if (auto* anim = parent->getComponent<rw::Animation>()) anim->setEnabled(true);
}

RW_COMPONENT(animstart) {
    r.field("obstscletoanimate", &animstart::obstscletoanimate);
}
