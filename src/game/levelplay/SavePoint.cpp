/*
 * Records the first touch by the player's car in SavePointHandler, then switches this volume off.
 * On two levels it also shows a message, which a delayed call to DisableText hides again.
 */
#include "game/levelplay/SavePoint.h"

#include "game/levelplay/GameManager.h"
#include "game/levelplay/SavePointHandler.h"
#include "game/state/StaticVariables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void SavePoint::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !hasEntered) return;
    // The handler gets the address of this transform, not a copy of the position, so this object
    // has to stay in the scene; switching it off below does not remove it.
    if (SavePointHandler::_instance) SavePointHandler::_instance->LastSavePointTransform = &transform();
    YDisplacementCompensation = transform().position();
    hasEntered = false;
    gameObject().setActive(false);
    int level = StaticVariables::sv_ilevelSelected;
    if ((level == 1 || level == 2) && GameManager::staticscript &&
        GameManager::staticscript->checkPointText) {
        GameManager::staticscript->checkPointText->setActive(true);
        // The delayed call fires although this object is now inactive.
        ScheduleCall(&SavePoint::DisableText, 0.65f);
    }
}

// Both pointers are tested again because 0.65 s have passed since the text was shown.
void SavePoint::DisableText() {
    if (GameManager::staticscript && GameManager::staticscript->checkPointText)
        GameManager::staticscript->checkPointText->setActive(false);
}

RW_COMPONENT(SavePoint) {
    r.field("hasEntered", &SavePoint::hasEntered)
        .field("hasEnteredTruckTrailer", &SavePoint::hasEnteredTruckTrailer)
        .field("YDisplacementCompensation", &SavePoint::YDisplacementCompensation)
        .op("DisableText", &SavePoint::DisableText);
}
