/*
 * Rebuilds the element's scale and position from the target every late frame; without a rect, a
 * target or a main camera the element stays as it was.
 */
#include "game/frontend/WorldLabel.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

void WorldLabel::onLateFrame() {
    auto* rect = dynamic_cast<rw::RectTransform*>(&transform());
    rw::Camera* camera = rw::Camera::main(engine());
    if (!rect || !target || !camera) return;
    const rw::Canvas* canvas = gameObject().getComponentInParent<rw::Canvas>();
    const float pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.0f;
    const rw::Vector3 screen = camera->worldToScreenPoint(target->position() + worldOffset);
    const bool visible = target->gameObject().activeInHierarchy() && screen.z > 0;
    // A target at world scale 0.5 with referenceScale 2 gives 0.25. Hiding uses scale 0, not
    // deactivation, so this method keeps running and can show the element again.
    const float scale = visible ? std::max(0.0f, target->lossyScale().x / referenceScale) : 0.0f;
    rect->setLocalScale(rw::Vector3(scale, scale, 1));
    // Pixels become canvas units: pixel 960 at scale factor 1.5 is 640.
    rect->setAnchoredPosition(rw::Vector2(screen.x / pixelsPerUnit, screen.y / pixelsPerUnit));
}

RW_COMPONENT(WorldLabel) {
    r.field("target", &WorldLabel::target)
        .field("worldOffset", &WorldLabel::worldOffset)
        .field("referenceScale", &WorldLabel::referenceScale);
}
