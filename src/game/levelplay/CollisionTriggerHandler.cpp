/*
 * Turns mb_inParkZone on and off as colliders tagged "ParkTrigger" are entered and left; it is a
 * flag, not a count, so one leave clears it.
 */
#include "game/levelplay/CollisionTriggerHandler.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void CollisionTriggerHandler::onTriggerEnter(rw::Collider& other) {
    if (other.gameObject().compareTag("ParkTrigger")) mb_inParkZone = true;
}

void CollisionTriggerHandler::onTriggerLeave(rw::Collider& other) {
    if (other.gameObject().compareTag("ParkTrigger")) mb_inParkZone = false;
}

RW_COMPONENT(CollisionTriggerHandler) {
    r.field("mb_inParkZone", &CollisionTriggerHandler::mb_inParkZone);
}
