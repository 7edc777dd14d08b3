#pragma once
// A short punch of a button's height when a pointer goes down on it. Presses during a running
// punch do nothing. Also carries a fill animation of its image (FillEffect) for scenes that use it.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/tween/Ease.h"

namespace rw {
class Image;
}

class ButtonClickEffect : public rw::Component {
public:
    void onStart() override;
    void onPointerDown(const rw::PointerEvent& e) override;
    void onPointerUp(const rw::PointerEvent& e) override;

    /// Animates the image's fill amount from `fromVal` to `to` over `time` s with `_ease`; `delay` has
    /// no effect. Start it with StartSequence("FillEffect", FillEffect(…)).
    rw::TimedSequence FillEffect(float fromVal, float to, float time, float delay, rw::Ease _ease);
    /// Per-update step of FillEffect (called by name by the tween): sets the fill amount (0 … 1).
    void changeVal(float val);

    rw::Image* image() const { return _img; }

private:
    rw::Image* _img = nullptr;  // own image, taken when the component starts
};
