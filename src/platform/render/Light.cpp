/*
 * Publishes the light's settings under names that scene data can use, and keeps the render system
 * told of the light exactly while the component is enabled.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(Light) {
    r.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance)
        .field("shadowBias", &Light::shadowBias)
        .field("shadowResolution", &Light::shadowResolution);
}

Vector3 Light::direction() const {
    return transform().forward().normalized();
}

void Light::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void Light::onDisable() {
    // With no render system in the engine there is nothing to leave, so this does nothing.
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
