/*
 * Swaps the active camera for one picked at random when an object tagged Player enters, and
 * schedules ResetCamPos to swap back. randomCameraInt carries the choice from the entry to the
 * return.
 */
#include "game/cameras/RotatorJumpCollider.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

void RotatorJumpCollider::onStart() {
    mainCarCamera = engine().find("Main Camera");
}

void RotatorJumpCollider::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Returning before the swap leaves the normal camera on when there is nothing to cut to.
    if (cameras.empty()) {
        logError("RotatorJumpCollider has no jump cameras");
        return;
    }
    logInfo("cut::" + other.gameObject().name());
    randomCameraInt = engine().random().range(0, static_cast<int>(cameras.size()));
    if (rw::GameObject* cam = cameras[static_cast<size_t>(randomCameraInt)]) cam->setActive(true);
    if (mainCarCamera) mainCarCamera->setActive(false);
    ScheduleCall(&RotatorJumpCollider::ResetCamPos, 2.0f);
}

void RotatorJumpCollider::ResetCamPos() {
    // With an empty list even the initial index 0 is out of range, so the lookup is skipped.
    if (randomCameraInt >= 0 && randomCameraInt < static_cast<int>(cameras.size()))
        if (rw::GameObject* cam = cameras[static_cast<size_t>(randomCameraInt)]) cam->setActive(false);
    if (mainCarCamera) mainCarCamera->setActive(true);
}

RW_COMPONENT(RotatorJumpCollider) {
    r.field("cameras", &RotatorJumpCollider::cameras)
        .field("mainCarCamera", &RotatorJumpCollider::mainCarCamera)
        .field("randomCameraInt", &RotatorJumpCollider::randomCameraInt)
        .op("ResetCamPos", &RotatorJumpCollider::ResetCamPos);
}
