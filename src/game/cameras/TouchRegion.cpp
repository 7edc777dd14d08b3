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

void TouchRegion::onDisable() {
    // Hidden with the driving screen (pause, result screens), the region gets no pointer-up from a
    // finger lifted meanwhile: it holds no pointer while hidden, so a finger that later goes down
    // on the pedals is not taken for the camera finger.
    ControlsPressed = false;
}

void TouchRegion::onFrame() {
    // The release keeps releasing every touch until at most one touch is left.
    if (rw::InputSystem::of(engine()).touchCount() <= 1) ControlsReleased = false;
}

RW_COMPONENT(TouchRegion) {
    r.field("ControlsPressed", &TouchRegion::ControlsPressed)
        .field("ControlsReleased", &TouchRegion::ControlsReleased);
}
