/*
 * Looks up the child once at start; a Player entry then sets its path follower going and enables
 * its sound.
 */
#include "game/props/PlaneController.h"

#include "game/props/BezierController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void PlaneController::onStart() {
    plane = gameObject().findChild("AiCar");
}

void PlaneController::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The plane may have been destroyed since the start, so the kept pointer is checked first.
    if (!plane || plane->isDestroyed()) return;
    // Testing started keeps a later entry from launching it twice.
    if (auto* follower = plane->getComponent<BezierController>(); follower && !follower->started) {
        follower->started = true;
        logInfo("take-off: " + plane->name());
    }
    if (auto* sound = plane->getComponent<rw::AudioSource>()) sound->setEnabled(true);
}

RW_COMPONENT(PlaneController) {
    r.field("plane", &PlaneController::plane);
}
