/*
 * Forwards its one op to the registered carousel, and does nothing when none is registered.
 */
#include "game/frontend/CarDisplayHandler.h"

#include "game/frontend/CameraHandler.h"

void CarDisplayHandler::GoForward() {
    if (CameraHandler* carousel = CameraHandler::staticscript) carousel->ActivateChangeGroup();
}

RW_COMPONENT(CarDisplayHandler) {
    r.op("GoForward", &CarDisplayHandler::GoForward);
}
