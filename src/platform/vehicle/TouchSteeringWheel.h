#pragma once
// An on-screen steering wheel: a finger that goes down on it turns it about its centre as it
// circles round (clockwise steers right), up to `maxAngle` either way; let go, it springs back to
// the centre. Sits on the wheel's image; the element turns with the wheel.

#include "platform/core/Component.h"

namespace rw {

class TouchSteeringWheel : public Component {
public:
    /// Wheel angle at full lock, degrees. Default 135.
    float maxAngle = 135;
    /// How fast the released wheel turns back, degrees per second. Default 540.
    float returnSpeed = 540;

    /// Wheel angle, degrees, clockwise positive.
    float angle() const { return m_angle; }
    /// Steering −1 … 1.
    float value() const { return maxAngle > 0 ? m_angle / maxAngle : 0.0f; }
    bool isHeld() const { return m_finger >= 0; }
    void release();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onFrame() override;
    void onDisable() override;

private:
    float pointerAngle(Vector2 screen) const;
    void turnTo(float angle);
    int m_finger = -1;
    float m_lastPointer = 0;
    float m_angle = 0;
};

}  // namespace rw
