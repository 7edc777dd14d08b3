/*
 * On a Player entry, goes through both doors and switches on their disabled Animation components.
 * An unset door is skipped without holding up the other.
 */
#include "game/props/DoorOpen.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Animation.h"

void DoorOpen::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (rw::GameObject* door : {door1, door2}) {
        if (!door) continue;
        std::vector<rw::Animation*> animations;
        // A door may carry several Animation components; each is checked by itself.
        door->getComponents(animations);
        for (rw::Animation* a : animations) {
            if (a->enabled()) continue;  // already opening or open
            a->setEnabled(true);
            logInfo("door opening: " + door->name());
        }
    }
}

RW_COMPONENT(DoorOpen) {
    r.field("door1", &DoorOpen::door1).field("door2", &DoorOpen::door2);
}
