/*
 * Publishes the scene's handler through _instance, which SavePoint tests for null before it writes
 * to it.
 */
#include "game/levelplay/SavePointHandler.h"

#include "game/levelplay/SavePoint.h"

SavePointHandler* SavePointHandler::_instance = nullptr;

void SavePointHandler::onCreate() {
    _instance = this;
}

void SavePointHandler::onDestroy() {
    // Another handler may have taken over _instance since; its pointer must stay.
    if (_instance == this) _instance = nullptr;
}

RW_COMPONENT(SavePointHandler) {
    r.field("SavePointArray", &SavePointHandler::SavePointArray)
        .field("LastSavePointTransform", &SavePointHandler::LastSavePointTransform)
        .field("LastSavePointTransformTrailer", &SavePointHandler::LastSavePointTransformTrailer);
}
