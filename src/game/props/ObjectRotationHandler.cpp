/*
 * Controls a RotateObject through its enabled flag: off in onStart, on when a Player enters, off
 * again through DisableRotateObj. StopObjRotation reads rotationalObj from here, so both depend on
 * which child comes first.
 */
#include "game/props/ObjectRotationHandler.h"

#include "game/props/RotateObject.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void ObjectRotationHandler::onStart() {
    const auto& children = gameObject().children();
    // Only the first child is considered; reordering the children in the scene changes which
    // object is controlled.
    rotationalObj = children.empty() ? nullptr : children.front().get();
    rotateScript = rotationalObj ? rotationalObj->getComponent<RotateObject>() : nullptr;
    if (!rotateScript) {
        logError("ObjectRotationHandler needs a first child with a RotateObject");
        return;
    }
    if (rotateScript->enabled()) rotateScript->setEnabled(false);
}

void ObjectRotationHandler::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Entering while it spins does nothing, but entering after a stop starts it again.
    if (rotateScript && !rotateScript->enabled()) {
        rotateScript->setEnabled(true);
        logInfo("spinner started");
    }
}

void ObjectRotationHandler::DisableRotateObj() {
    if (rotateScript && rotateScript->enabled()) rotateScript->setEnabled(false);
}

RW_COMPONENT(ObjectRotationHandler) {
    r.field("rotationalObj", &ObjectRotationHandler::rotationalObj)
        .field("rotateScript", &ObjectRotationHandler::rotateScript)
        .op("DisableRotateObj", &ObjectRotationHandler::DisableRotateObj);
}
