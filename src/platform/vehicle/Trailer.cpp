#include "platform/vehicle/Trailer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

namespace rw {

RW_COMPONENT(Trailer) {
    r.field("towedBy", &Trailer::towedBy)
        .field("wheels", &Trailer::wheels)
        .field("wheelModels", &Trailer::wheelModels)
        .field("brakeTorque", &Trailer::brakeTorque);
}

void Trailer::onCreate() {
    if (!towedBy && gameObject().parent()) towedBy = gameObject().parent()->getComponentInParent<VehicleController>();
    if (wheels.empty()) {
        Rigidbody* own = getComponent<Rigidbody>();
        gameObject().getComponentsInChildren<WheelCollider>(wheels, true);
        wheels.erase(std::remove_if(wheels.begin(), wheels.end(),
                                    [own](WheelCollider* w) { return w->gameObject().getComponentInParent<Rigidbody>() != own; }),
                     wheels.end());
    }
}

void Trailer::onPhysicsStep() {
    float brake = 0;
    if (towedBy) {
        const VehicleController& car = *towedBy;
        brake = std::max(car.appliedBrake(), car.handbrakeAmount()) * brakeTorque;
        if (car.isHolding()) brake = brakeTorque * 20.0f;
    }
    for (WheelCollider* w : wheels) {
        if (!w) continue;
        w->motorTorque = 0;
        w->brakeTorque = brake;
        w->steerAngle = 0;
    }
}

void Trailer::onFrame() {
    size_t n = std::min(wheels.size(), wheelModels.size());
    for (size_t i = 0; i < n; ++i) {
        if (!wheels[i] || !wheelModels[i]) continue;
        Vector3 p;
        Quaternion q;
        wheels[i]->GetWorldPose(p, q);
        wheelModels[i]->transform().setPosition(p);
        wheelModels[i]->transform().setRotation(q);
    }
}

}  // namespace rw
