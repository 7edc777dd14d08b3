#pragma once
// Slides a screen element to an anchored position: a value tween from wherever the element is to
// the target, applied each update through MoveCanvasElement. The pause screen and the menu screens
// drive it; the ease and loop of every slide are this component's own settings.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

namespace rw {
class RectTransform;
}

class SlideUI : public rw::Component {
public:
    rw::Ease easeTypeSlide = rw::Ease::Linear;        ///< ease of every slide (default linear)
    rw::LoopType looptypeSlide = rw::LoopType::None;  ///< loop of every slide (default none)

    void onEnable() override;

    /// Slides to (_moveTo.x, _moveTo.y) over `_time` s after `_delay` s; z is ignored.
    void SetSlideValue(float _time, float _delay, rw::Vector3 _moveTo);
    /// The slide itself. `UIobject` is not used: the slide always moves this component's element.
    void SlideUICall(float animationTime, float animationDelay, rw::RectTransform* UIobject,
                     rw::Vector2 _targetPosition);
    /// Per-update step of the slide (called by name by the tween): sets the anchored position.
    void MoveCanvasElement(rw::Vector2 position);

    rw::RectTransform* rect() const { return mRect_this; }

private:
    rw::RectTransform* mRect_this = nullptr;  // the element's own layout rectangle, taken when enabled
};
