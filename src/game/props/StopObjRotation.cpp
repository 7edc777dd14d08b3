/*
 * Disables the spinner belonging to the parent's ObjectRotationHandler when a Player enters.
 * TakeSpinner has to run first, as it fills in the pointer that onTriggerEnter tests.
 */
#include "game/props/StopObjRotation.h"

#include "game/props/ObjectRotationHandler.h"
#include "game/props/RotateObject.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void StopObjRotation::onStart() {
    // The handler finds its child in its own onStart, so the delay gives that time to run before
    // the result is read.
    ScheduleCall(&StopObjRotation::TakeSpinner, 0.1f);
}

void StopObjRotation::TakeSpinner() {
    rw::GameObject* parent = gameObject().parent();
    auto* handler = parent ? parent->getComponent<ObjectRotationHandler>() : nullptr;
    if (!handler) {
        logError("StopObjRotation needs a parent with an ObjectRotationHandler");
        return;
    }
    rotationalObj = handler->rotationalObj;
    // A handler that found no child leaves rotateScript null, and entries then do nothing.
    rotateScript = rotationalObj ? rotationalObj->getComponent<RotateObject>() : nullptr;
}

void StopObjRotation::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (rotateScript && rotateScript->enabled()) {
        rotateScript->setEnabled(false);
        logInfo("spinner stopped");
    }
}

RW_COMPONENT(StopObjRotation) {
    r.field("rotationalObj", &StopObjRotation::rotationalObj)
        .field("rotateScript", &StopObjRotation::rotateScript)
        .op("TakeSpinner", &StopObjRotation::TakeSpinner);
}
