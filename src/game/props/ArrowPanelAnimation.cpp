/*
 * Scrolls a material by writing a new texture offset each frame. The offset follows from the total
 * game time instead of being summed up, so the frame rate does not change the speed.
 */
#include "game/props/ArrowPanelAnimation.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

void ArrowPanelAnimation::onStart() {
    m_renderer = getComponent<rw::MeshRenderer>();
}

void ArrowPanelAnimation::onFrame() {
    if (!m_renderer) return;
    // At a speed of 0.5, 10 s of game time give an offset of 5.
    offset = engine().time().time() * AnimationSpeed;
    // Supplies the axis that does not scroll; with indexValue 0 that material simply keeps its own
    // value.
    rw::Vector2 first = m_renderer->material(0).getTextureOffset("_MainTex");
    rw::Material& scrolled = m_renderer->material(indexValue);
    if (front) {
        if (backward) offset = -offset;
        scrolled.setTextureOffset("_MainTex", {first.x, offset});
    } else {
        if (ToLeft) offset = -offset;
        scrolled.setTextureOffset("_MainTex", {offset, first.y});
    }
}

RW_COMPONENT(ArrowPanelAnimation) {
    r.field("AnimationSpeed", &ArrowPanelAnimation::AnimationSpeed)
        .field("front", &ArrowPanelAnimation::front)
        .field("backward", &ArrowPanelAnimation::backward)
        .field("ToLeft", &ArrowPanelAnimation::ToLeft)
        .field("indexValue", &ArrowPanelAnimation::indexValue)
        .field("offset", &ArrowPanelAnimation::offset)
        .field("StartAnimation", &ArrowPanelAnimation::StartAnimation);
}
