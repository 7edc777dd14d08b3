/*
 * Derives the canvas's scale from the screen and reference sizes, and its size, rectangle and
 * screen transform from that scale; enabling and disabling add it to and remove it from the
 * UiSystem.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rw {

RW_COMPONENT(Canvas) {
    r.field("referenceResolution", &Canvas::referenceResolution);
    r.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
    const Screen& s = gameObject().engine().screen();
    float refW = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
    float refH = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
    // Blending logarithms makes opposite ratios cancel: at twice the reference width and half its
    // height, w = 1 and h = -1, so a match of 0.5 gives a scale of 1. The max keeps log2 away from
    // zero.
    float w = std::log2(std::max(1, s.width) / refW);
    float h = std::log2(std::max(1, s.height) / refH);
    float m = clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * m);
}

Vector2 Canvas::size() const {
    const Screen& s = gameObject().engine().screen();
    float k = scaleFactor();
    return {static_cast<float>(s.width) / k, static_cast<float>(s.height) / k};
}

Rect Canvas::rect() const {
    Vector2 sz = size();
    return {0, 0, sz.x, sz.y};
}

Affine2 Canvas::toScreen() const {
    float k = scaleFactor();
    return Affine2::scaling(k, k);
}

bool Canvas::isRoot() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() {
    UiSystem::of(engine()).addCanvas(this);
}
void Canvas::onDisable() {
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->removeCanvas(this);
}

}  // namespace rw
