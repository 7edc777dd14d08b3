/*
 * Turns the object a little each frame by its three speeds times the frame time: 90 degrees per
 * second over 0.02 s gives 1.8 degrees.
 */
#include "game/props/ObjectRotateTo.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

void ObjectRotateTo::onFrame() {
    float dt = engine().time().deltaTime();
    transform().rotate(rw::Vector3(xSpeed, ySpeed, zSpeed) * dt, rw::Space::Self);
}

RW_COMPONENT(ObjectRotateTo) {
    r.field("xSpeed", &ObjectRotateTo::xSpeed)
        .field("ySpeed", &ObjectRotateTo::ySpeed)
        .field("zSpeed", &ObjectRotateTo::zSpeed);
}
