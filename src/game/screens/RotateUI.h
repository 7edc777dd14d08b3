#pragma once
// Turns a screen element about its X axis with a value tween (no caller in the game; kept for
// scenes that bind it).

#include <string>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

namespace rw {
class RectTransform;
}

class RotateUI : public rw::Component {
public:
    rw::Ease easeTypeRotate = rw::Ease::Linear;          ///< ease of the turn (default linear)
    rw::LoopType looptypeRotation = rw::LoopType::None;  ///< loop of the turn (default none)

    void onEnable() override;

    /// Stores `_axis` ("x", "y" or "z") and turns to `_rotateTo` degrees over `_time` s after `_delay` s.
    void SetRotateValue(float _time, float _delay, float _rotateTo, std::string _axis);
    /// The turn. It starts from the named component of the element's current rotation quaternion
    /// (0 for an unrotated element); an empty or unknown axis does nothing. `UIobject` is not used.
    void RotateUICall(float animationTime, float animationDelay, rw::RectTransform* UIobject,
                      float _rotatePosi);
    /// Per-update step (called by name by the tween): `rotation` degrees about X, Y and Z angles 0.
    void RotateCanvasElement(float rotation);

    const std::string& axis() const { return str_axis; }

private:
    rw::RectTransform* mRect_this = nullptr;  // own layout rectangle, taken when enabled
    std::string str_axis;                     // empty: none set
};
