/*
 * Drives a car's engine sound, skid sound and skid marks from its VehicleController. Each frame
 * the engine speed and pedals set the engine sound, then the slip of each grounded wheel becomes a
 * slide amount. Those amounts switch the ribbons, and the strongest one sets the skid volume.
 */
#include "platform/vehicle/VehicleEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/TrailRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace rw {

RW_COMPONENT(VehicleEffects) {
    r.field("engineSound", &VehicleEffects::engineSound)
        .field("skidSound", &VehicleEffects::skidSound)
        .field("skidMarks", &VehicleEffects::skidMarks)
        .field("idlePitch", &VehicleEffects::idlePitch)
        .field("maxPitch", &VehicleEffects::maxPitch)
        .field("idleVolume", &VehicleEffects::idleVolume)
        .field("fullVolume", &VehicleEffects::fullVolume)
        .field("sidewaysSkidSlip", &VehicleEffects::sidewaysSkidSlip)
        .field("forwardSkidSlip", &VehicleEffects::forwardSkidSlip)
        .field("skidVolume", &VehicleEffects::skidVolume);
}

void VehicleEffects::onCreate() {
    m_controller = getComponent<VehicleController>();
    for (TrailRenderer* t : skidMarks)
        if (t) t->emitting = false;
}

void VehicleEffects::onFrame() {
    if (!m_controller) return;
    const VehicleController& car = *m_controller;

    if (engineSound) {
        // The floor of 1 avoids a division by zero when both limits are equal. Idling at 1000 with
        // a maximum of 7000, 4000 rpm gives 0.5 and a default pitch of 1.25.
        float span = std::max(car.maxRpm - car.idleRpm, 1.0f);
        float rev = clamp01((car.engineRpm() - car.idleRpm) / span);
        engineSound->setPitch(lerpf(idlePitch, maxPitch, rev));
        // Braking counts half as much as the gas: a full brake alone gives 0.525 with the default
        // volumes.
        engineSound->setVolume(
            lerpf(idleVolume, fullVolume, std::max(car.throttleInput(), car.brakeInput() * 0.5f)));
    }

    // Starting from zero makes a missing or airborne wheel count as gripping.
    m_skid.assign(car.wheels.size(), 0.0f);
    m_maxSkid = 0;
    WheelHit hit;
    for (size_t i = 0; i < car.wheels.size(); ++i) {
        WheelCollider* w = car.wheels[i];
        if (!w || !w->GetGroundHit(hit)) continue;
        float side = std::fabs(hit.sidewaysSlip) - sidewaysSkidSlip;
        float along = std::fabs(hit.forwardSlip) - forwardSkidSlip;
        float speed = std::fabs(car.speed());
        // Slip up to its limit gives 0 and then ramps up: a sideways slip of 0.37 is 0.15 over the
        // default limit, so 0.5. Near standstill slip is ignored.
        float amount = speed < 1.0f ? 0.0f : clamp01(std::max(side / 0.3f, along / 0.5f));
        m_skid[i] = amount;
        m_maxSkid = std::max(m_maxSkid, amount);
    }
    for (size_t i = 0; i < skidMarks.size(); ++i) {
        TrailRenderer* mark = skidMarks[i];
        if (!mark) continue;
        bool sliding = i < m_skid.size() && m_skid[i] > 0.05f;
        // The ribbon is moved to the contact point before it starts emitting. A nonzero amount
        // means this wheel exists, so the index is valid.
        if (sliding && car.wheels[i]->GetGroundHit(hit)) mark->transform().setPosition(hit.point);
        mark->emitting = sliding;
    }
    if (skidSound) skidSound->setVolume(skidVolume * m_maxSkid);
}

// No further onFrame would switch these off, so marks and skid sound are stopped here.
void VehicleEffects::onDisable() {
    for (TrailRenderer* t : skidMarks)
        if (t) t->emitting = false;
    if (skidSound) skidSound->setVolume(0);
}

}  // namespace rw
