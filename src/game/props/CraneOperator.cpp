/*
 * Puts RotObj at one end of its swing in onStart, then hands the motion to a looping tween, so no
 * code here runs per frame. Triggered is independent of that: it touches only Rope and leaves the
 * swing running.
 */
#include "game/props/CraneOperator.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void CraneOperator::onStart() {
    if (!RotObj) {
        logError("CraneOperator needs its swinging part (RotObj)");
        return;
    }
    // The swing starts on the positive side and runs to the negative one.
    rw::Vector3 angles = RotObj->transform().localEulerAngles();
    float* angle = axis == RevAxis::X ? &angles.x : axis == RevAxis::Y ? &angles.y : &angles.z;
    // The centre has to be read before the angle is overwritten. With a scene angle of 30 and
    // dist_from_center 5, the part is placed at 35 and the tween runs to 25.
    float centre = *angle;
    *angle = centre + dist_from_center;
    RotObj->transform().setLocalEulerAngles(angles);
    rw::AxisValues to;
    (axis == RevAxis::X ? to.x : axis == RevAxis::Y ? to.y : to.z) = centre - dist_from_center;
    rw::Tween::rotateTo(RotObj, to,
                        {.time = rtime,
                         .ease = rw::Ease::InOutSine,
                         .loop = rw::LoopType::PingPong,
                         .space = rw::Space::Self});
}

void CraneOperator::Triggered() {
    if (Rope) Rope->setActive(false);
}

RW_COMPONENT(CraneOperator) {
    r.field("axis", &CraneOperator::axis)
        .field("dist_from_center", &CraneOperator::dist_from_center)
        .field("rtime", &CraneOperator::rtime)
        .field("RotObj", &CraneOperator::RotObj)
        .field("Rope", &CraneOperator::Rope)
        .field("breaktrigger", &CraneOperator::breaktrigger)
        .op("Triggered", &CraneOperator::Triggered);
}
