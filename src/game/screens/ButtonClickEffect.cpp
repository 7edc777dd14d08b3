/*
 * Punches the button's y scale on press, and can animate the image's fill through a value tween
 * that reports to changeVal.
 */
#include "game/screens/ButtonClickEffect.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

void ButtonClickEffect::onStart() {
    _img = getComponent<rw::Image>();
}

void ButtonClickEffect::onPointerDown(const rw::PointerEvent&) {
    // A press during a running tween is ignored, so quick presses do not stack.
    if (rw::Tween::isRunning(&gameObject())) return;
    if (!_img || !_img->hitTestable) return;
    rw::Tween::punchScale(&gameObject(), {.y = 0.5f}, {.time = 0.2f});
}

void ButtonClickEffect::onPointerUp(const rw::PointerEvent&) {}

rw::TimedSequence ButtonClickEffect::FillEffect(float fromVal, float to, float time, float /*delay*/,
                                                rw::Ease _ease) {
    // The tween finds changeVal by its registered name, so the string and the op must match.
    if (_img)
        rw::Tween::valueTo(&gameObject(), fromVal, to,
                           {.time = time, .ease = _ease, .onUpdate = "changeVal"});
    // Waits for the end of this frame only, not for the fill to finish.
    co_await rw::EndOfFrame();
}

void ButtonClickEffect::changeVal(float val) {
    if (_img) _img->setFillAmount(val);
}

RW_COMPONENT(ButtonClickEffect) {
    r.op("changeVal", &ButtonClickEffect::changeVal);
}
