/*
 * Moves a platform between its start height and max_down by playing gravity against an upward
 * force. The trigger events choose the direction through setSinking, onFrame ends the motion at
 * either limit, and the delayed ResetPosition clears what drift is left. The body's useGravity
 * flag serves as the "sinking" state that onTriggerEnter and onFrame test.
 */
#include "game/props/ColidBridge.h"

#include "game/state/StaticVariables.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"

ColidBridge* ColidBridge::_instance = nullptr;

bool ColidBridge::isHeavyCar(int car) {
    switch (car) {
        case 6:
        case 7:
        case 14:
        case 15:
        case 23:
        case 24:
        case 25:
            return true;
        default:
            return false;
    }
}

void ColidBridge::onStart() {
    _instance = this;
    initialPos = transform().position();
    pz_iniziale = initialPos.y;
    m_body = getComponent<rw::Rigidbody>();
    m_lift = getComponent<rw::ConstantForce>();
    if (!m_body || !m_lift) logError("ColidBridge needs a Rigidbody and a ConstantForce on its object");
    if (m_body && isHeavyCar(StaticVariables::sv_iselectedCar)) {
        m_body->setMass(2500);
        logError("container mass::" + std::to_string(static_cast<int>(m_body->mass)));
    }
}

// Gravity and lift are switched as opposites, so the two never work against each other after this
// call.
void ColidBridge::setSinking(bool sinking) {
    if (m_body) {
        m_body->setUseGravity(sinking);
        m_body->setIsKinematic(false);  // no longer held at the bottom
        m_body->WakeUp();
    }
    if (m_lift) m_lift->setEnabled(!sinking);
}

void ColidBridge::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Gravity already on means the platform is sinking, so another entry does not replay the
    // sound.
    if (m_body && !m_body->useGravity) {
        logInfo("platform sinking");
        if (sinkSound) sinkSound->Play();
    }
    setSinking(true);
}

void ColidBridge::onTriggerLeave(rw::Collider&) {
    // Any collider leaving starts the rise and the reset, a traffic car too.
    setSinking(false);
    ScheduleCall(&ColidBridge::ResetPosition, 2.0f);
}

void ColidBridge::onFrame() {
    float y = transform().position().y;
    // Cuts the force at the start height, or it would push the platform on upwards. Speed that
    // remains is cleared by ResetPosition.
    if (y >= pz_iniziale && m_lift) m_lift->setEnabled(false);
    // The gravity test lets this run once per descent. It also lets the platform leave the bottom:
    // when rising, gravity is off, so it is not caught and held again.
    if (y <= max_down && m_body && m_body->useGravity) {
        m_body->setUseGravity(false);
        // It rests at its lowest height, held there (the car's weight would push a body without
        // gravity on down) until something leaves the volume.
        m_body->setVelocity(rw::Vector3::zero());
        m_body->setIsKinematic(true);
        rw::Vector3 p = transform().position();
        // A physics step can overshoot: with max_down at -3, a platform found at -3.2 is put back
        // to -3.
        transform().setPosition({p.x, max_down, p.z});
    }
}

void ColidBridge::ResetPosition() {
    if (m_body) m_body->setIsKinematic(false);
    transform().setPosition(initialPos);
    if (m_body) {
        m_body->setVelocity(rw::Vector3::zero());
        m_body->setAngularVelocity(rw::Vector3::zero());
    }
}

void ColidBridge::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

RW_COMPONENT(ColidBridge) {
    r.field("initialPos", &ColidBridge::initialPos)
        .field("pz_iniziale", &ColidBridge::pz_iniziale)
        .field("max_down", &ColidBridge::max_down)
        .field("sinkSound", &ColidBridge::sinkSound)
        .op("ResetPosition", &ColidBridge::ResetPosition);
}
