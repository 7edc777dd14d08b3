#include "game/cameras/TouchRegion.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

TouchRegion* TouchRegion::Instance = nullptr;

void TouchRegion::onCreate() {
    Instance = this;
}

void TouchRegion::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TouchRegion::onPointerDown(const rw::PointerEvent&) {
    ControlsPressed = true;
}

void TouchRegion::onPointerUp(const rw::PointerEvent&) {
    ControlsPressed = false;
    ControlsReleased = true;
}

void TouchRegion::onFrame() {
    // The release keeps releasing every touch until at most one touch is left.
    if (rw::InputSystem::of(engine()).touchCount() <= 1) ControlsReleased = false;
}

RW_COMPONENT(TouchRegion) {
    r.field("ControlsPressed", &TouchRegion::ControlsPressed)
        .field("ControlsReleased", &TouchRegion::ControlsReleased);
}
