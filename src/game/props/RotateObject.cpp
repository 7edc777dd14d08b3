/*
 * Runs in one of two modes chosen by r_type. A pendulum is set up once in onStart and then driven
 * by a looping tween; a spinner skips onStart and is turned step by step in onFrame. Each of the
 * two callbacks returns early in the other's mode.
 */
#include "game/props/RotateObject.h"

#include "game/props/FrameSteps.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

rw::Vector3 RotateObject::axisVector(RotationAxis a) {
    switch (a) {
        case RotationAxis::X:
            return {1, 0, 0};
        case RotationAxis::Y:
            return {0, 1, 0};
        // Z leaves the switch for the final return, which also gives every path a result.
        case RotationAxis::Z:
            break;
    }
    return {0, 0, 1};
}

// Returns a reference into v, so onStart can read the angle and overwrite it through the same
// call. The result is valid only as long as v is.
float& RotateObject::component(rw::Vector3& v, RotationAxis a) {
    switch (a) {
        case RotationAxis::X:
            return v.x;
        case RotationAxis::Y:
            return v.y;
        case RotationAxis::Z:
            break;
    }
    return v.z;
}

void RotateObject::onStart() {
    if (r_type != Typee::Pendulum) return;
    // The swing is centred on the scene's angle: start on the negative side, swing to the positive.
    rw::Vector3 angles = transform().localEulerAngles();
    // With a scene angle of 10 and pendulum_dist 15, the object is placed at -5 and the tween runs
    // to 25.
    float centre = component(angles, axis);
    component(angles, axis) = centre - pendulum_dist;
    transform().setLocalEulerAngles(angles);
    rw::AxisValues to;
    (axis == RotationAxis::X ? to.x : axis == RotationAxis::Y ? to.y : to.z) = centre + pendulum_dist;
    rw::Tween::rotateTo(&gameObject(), to,
                        {.time = pendumum_time,
                         .ease = rw::Ease::InOutSine,
                         .loop = rw::LoopType::PingPong,
                         .space = rw::Space::Self});
}

void RotateObject::onFrame() {
    if (r_type != Typee::Rotation || speed == 0.0f) return;
    // At speed 2, a frame of 1/30 s counts as two tuned frames and turns 4 degrees.
    transform().rotate(axisVector(axis), speed * props::framesAt60(engine()), rw::Space::Self);
}

RW_COMPONENT(RotateObject) {
    r.field("r_type", &RotateObject::r_type)
        .field("axis", &RotateObject::axis)
        .field("pendulum_dist", &RotateObject::pendulum_dist)
        .field("pendumum_time", &RotateObject::pendumum_time)
        .field("speed", &RotateObject::speed);
}
