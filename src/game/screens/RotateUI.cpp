/*
 * SetRotateValue stores the axis and hands over to RotateUICall, which starts a value tween that
 * calls RotateCanvasElement by name with each new angle.
 */
#include "game/screens/RotateUI.h"

#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

void RotateUI::onEnable() {
    mRect_this = dynamic_cast<rw::RectTransform*>(&transform());
}

void RotateUI::SetRotateValue(float _time, float _delay, float _rotateTo, std::string _axis) {
    // Must come before the call below, which reads the axis from this field and not from a
    // parameter.
    str_axis = std::move(_axis);
    RotateUICall(_time, _delay, mRect_this, _rotateTo);
}

void RotateUI::RotateUICall(float animationTime, float animationDelay, rw::RectTransform* /*UIobject*/,
                            float _rotatePosi) {
    // The match is exact and in lower case: "X" starts no tween, just like an empty string.
    if (str_axis.empty()) return;
    rw::Quaternion q = transform().localRotation();
    float start = 0;
    if (str_axis == "x")
        start = q.x;
    else if (str_axis == "y")
        start = q.y;
    else if (str_axis == "z")
        start = q.z;
    else
        return;
    rw::Tween::valueTo(&gameObject(), start, _rotatePosi,
                       {.time = animationTime,
                        .delay = animationDelay,
                        .ease = easeTypeRotate,
                        .loop = looptypeRotation,
                        .onUpdate = "RotateCanvasElement"});
}

void RotateUI::RotateCanvasElement(float rotation) {
    logInfo("Hello Rotate");
    // Replaces the whole local rotation on each update, so an earlier turn about Y or Z is not
    // kept.
    transform().setLocalRotation(rw::Quaternion::euler(rotation, 0, 0));
}

RW_COMPONENT(RotateUI) {
    r.field("easeTypeRotate", &RotateUI::easeTypeRotate)
        .field("looptypeRotation", &RotateUI::looptypeRotation)
        .op("RotateCanvasElement", &RotateUI::RotateCanvasElement);
}
