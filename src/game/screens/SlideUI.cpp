/*
 * Starts a value tween from the element's current anchored position and writes each step back
 * through a method the tween finds by its registered name. onEnable has to run first, since it
 * fetches the rectangle the slide reads and moves.
 */
#include "game/screens/SlideUI.h"

#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

void SlideUI::onEnable() {
    mRect_this = dynamic_cast<rw::RectTransform*>(&transform());
}

void SlideUI::SetSlideValue(float _time, float _delay, rw::Vector3 _moveTo) {
    SlideUICall(_time, _delay, mRect_this, rw::Vector2(_moveTo.x, _moveTo.y));
}

void SlideUI::SlideUICall(float animationTime, float animationDelay, rw::RectTransform* /*UIobject*/,
                          rw::Vector2 _targetPosition) {
    // Before the first enable, or on an object whose transform is no RectTransform, the request is
    // dropped.
    if (!mRect_this) return;
    rw::Tween::valueTo(&gameObject(), mRect_this->anchoredPosition(), _targetPosition,
                       {.time = animationTime,
                        .delay = animationDelay,
                        .ease = easeTypeSlide,
                        .loop = looptypeSlide,
                        .onUpdate = "MoveCanvasElement"});
}

void SlideUI::MoveCanvasElement(rw::Vector2 position) {
    if (mRect_this) mRect_this->setAnchoredPosition(position);
}

RW_COMPONENT(SlideUI) {
    // The op name below must match the onUpdate string in SlideUICall.
    r.field("easeTypeSlide", &SlideUI::easeTypeSlide)
        .field("looptypeSlide", &SlideUI::looptypeSlide)
        .op("MoveCanvasElement", &SlideUI::MoveCanvasElement);
}
