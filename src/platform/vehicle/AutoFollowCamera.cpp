#include "platform/vehicle/AutoFollowCamera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarCameraRig.h"

namespace rw {

RW_COMPONENT(AutoFollowCamera) {
    r.field("turnSharpness", &AutoFollowCamera::turnSharpness)
        .field("pitch", &AutoFollowCamera::pitch)
        .op("snapBehind", &AutoFollowCamera::snapBehind);
}

namespace {
float signedDegrees(float a) {
    return a > 180 ? a - 360 : a;
}
}  // namespace

float AutoFollowCamera::headingOf(bool& ok) const {
    ok = false;
    auto* rig = getComponent<CarCameraRig>();
    GameObject* car = rig ? rig->targetCar() : nullptr;
    if (!car) return 0;
    Vector3 f = car->transform().forward();
    // Along the car even when it backs up (looking at its nose would spin the view round).
    if (std::sqrt(f.x * f.x + f.z * f.z) < 0.2f) return 0;  // pointing straight up or down
    ok = true;
    return std::atan2(f.x, f.z) * kRad2Deg;
}

void AutoFollowCamera::snapBehind() {
    auto* rig = getComponent<CarCameraRig>();
    Transform* pivot = rig ? rig->pivotTransform() : nullptr;
    bool ok = false;
    float yaw = headingOf(ok);
    if (!pivot || !ok) return;
    float p = pitch >= 0 ? pitch : signedDegrees(pivot->eulerAngles().x);
    pivot->setEulerAngles({p, yaw, 0});
}

void AutoFollowCamera::follow(float dt) {
    auto* rig = getComponent<CarCameraRig>();
    Transform* pivot = rig ? rig->pivotTransform() : nullptr;
    bool ok = false;
    float goal = headingOf(ok);
    if (!pivot || !ok) return;
    Vector3 e = pivot->eulerAngles();
    float yaw = e.y;
    // Turn with the car's own yaw rate, then close the gap smoothly: no lag in a steady turn.
    if (auto* body = rig->targetCar()->getComponent<Rigidbody>())
        yaw += body->angularVelocity().y * kRad2Deg * dt;
    float blend = 1.0f - std::exp(-std::max(turnSharpness, 0.0f) * dt);
    yaw += deltaAngle(yaw, goal) * blend;
    float p = pitch >= 0 ? pitch : signedDegrees(e.x);
    pivot->setEulerAngles({p, yaw, 0});
}

}  // namespace rw
