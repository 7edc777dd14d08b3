/*
 * Makes a trailer's wheels brake with the towing car, damps its swing, and moves the wheel models.
 * onCreate fills in whatever references were left empty; each physics step then reads the car's
 * brake state and writes it to the wheels, and each frame copies the wheel poses to the models.
 */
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
        .field("brakeTorque", &Trailer::brakeTorque)
        .field("swayDamping", &Trailer::swayDamping);
}

void Trailer::onCreate() {
    // The search starts at the parent. If no car is found, the trailer rolls unbraked and without
    // sway control.
    if (!towedBy && gameObject().parent())
        towedBy = gameObject().parent()->getComponentInParent<VehicleController>();
    m_body = getComponent<Rigidbody>();
    if (wheels.empty()) {
        Rigidbody* own = m_body;
        gameObject().getComponentsInChildren<WheelCollider>(wheels, true);
        wheels.erase(std::remove_if(wheels.begin(), wheels.end(),
                                    [own](WheelCollider* w) {
                                        // Keeps only wheels whose nearest Rigidbody is the
                                        // trailer's, so m_body has to be fetched before this.
                                        return w->gameObject().getComponentInParent<Rigidbody>() != own;
                                    }),
                     wheels.end());
    }
}

void Trailer::onPhysicsStep() {
    float brake = 0;
    if (towedBy) {
        const VehicleController& car = *towedBy;
        // The stronger of the two counts, not their sum: pedal 0.4 with full handbrake gives 1500
        // N·m per wheel at the default.
        brake = std::max(car.appliedBrake(), car.handbrakeAmount()) * brakeTorque;
        if (car.isHolding()) brake = brakeTorque * 20.0f;
    }
    if (towedBy && towedBy->body() && m_body && swayDamping > 0) {
        Rigidbody& car = *towedBy->body();
        Vector3 up = car.rotation() * Vector3::up();
        // Only the difference in turning about the car's up axis is damped; pitch and roll at the
        // hitch stay free.
        float relative = Vector3::dot(m_body->angularVelocity() - car.angularVelocity(), up);
        // Equal and opposite torques, so the pair as a whole is not turned. A difference of 0.5
        // rad/s at the default 20000 gives 10000 N·m on each body.
        m_body->AddTorque(-up * (relative * swayDamping));
        car.AddTorque(up * (relative * swayDamping));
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
        // Empty entries are skipped, not removed, because wheels and models are paired by index.
        if (!wheels[i] || !wheelModels[i]) continue;
        Vector3 p;
        Quaternion q;
        wheels[i]->GetWorldPose(p, q);
        wheelModels[i]->transform().setPosition(p);
        wheelModels[i]->transform().setRotation(q);
    }
}

}  // namespace rw
