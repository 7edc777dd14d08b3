/*
 * Turns the object each frame by speed scaled to the frame's length; zero speed does nothing.
 */
#include "game/props/Rotate.h"

#include "game/props/FrameSteps.h"
#include "platform/core/Transform.h"

void Rotate::onFrame() {
    if (speed == rw::Vector3::zero()) return;
    transform().rotate(speed * props::framesAt60(engine()), rw::Space::Self);
}

RW_COMPONENT(Rotate) {
    r.field("speed", &Rotate::speed);
}
