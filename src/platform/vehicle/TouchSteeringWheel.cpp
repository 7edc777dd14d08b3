/*
 * Turns a finger's circling motion into a wheel angle. Drags and the spring return both go through
 * turnTo, which limits the angle, turns the element and notifies the controls. One finger owns the
 * wheel at a time; m_finger is -1 when it is free, so finger ids must not be negative.
 */
#include "platform/vehicle/TouchSteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleTouchControls.h"

namespace rw {

RW_COMPONENT(TouchSteeringWheel) {
    r.field("maxAngle", &TouchSteeringWheel::maxAngle).field("returnSpeed", &TouchSteeringWheel::returnSpeed);
}

float TouchSteeringWheel::pointerAngle(Vector2 screen) const {
    Vector2 c;
    if (auto* rt = dynamic_cast<RectTransform*>(&transform())) c = rt->screenCenter();
    Vector2 d = screen - c;
    return std::atan2(d.y, d.x) * kRad2Deg;  // counter-clockwise, screen y up
}

void TouchSteeringWheel::turnTo(float a) {
    a = std::clamp(a, -maxAngle, maxAngle);
    if (a == m_angle) return;
    m_angle = a;
    // A positive turn about the screen's z axis is counter-clockwise.
    transform().setLocalEulerAngles({0, 0, -m_angle});
    if (gameObject().parent())
        if (auto* controls = gameObject().parent()->getComponentInParent<VehicleTouchControls>())
            controls->controlsChanged();
}

void TouchSteeringWheel::onPointerDown(const PointerEvent& e) {
    if (m_finger >= 0) return;
    m_finger = e.fingerId;
    // Only movement from here on counts, so the wheel does not jump to the finger.
    m_lastPointer = pointerAngle(e.position);
}

void TouchSteeringWheel::onPointerDrag(const PointerEvent& e) {
    if (e.fingerId != m_finger) return;
    float now = pointerAngle(e.position);
    // The shortest way round, so crossing from 170 to -170 degrees is a turn of 20, not -340. It
    // is counter-clockwise, hence subtracted.
    float turned = deltaAngle(m_lastPointer, now);
    m_lastPointer = now;
    turnTo(m_angle - turned);
}

void TouchSteeringWheel::onPointerUp(const PointerEvent& e) {
    if (e.fingerId == m_finger) m_finger = -1;
}

// The angle is kept; onFrame then springs it back.
void TouchSteeringWheel::release() {
    m_finger = -1;
}

void TouchSteeringWheel::onFrame() {
    if (m_finger >= 0 || m_angle == 0) return;
    float step = returnSpeed * engine().time().unscaledDeltaTime();
    // The last step lands exactly on 0 instead of swinging past it. At 540 degrees per second and
    // 60 frames per second a step is 9 degrees, so full lock takes 15 frames.
    turnTo(std::fabs(m_angle) <= step ? 0.0f : m_angle - std::copysign(step, m_angle));
}

void TouchSteeringWheel::onDisable() {
    m_finger = -1;
    m_angle = 0;
    transform().setLocalEulerAngles({0, 0, 0});
}

}  // namespace rw
