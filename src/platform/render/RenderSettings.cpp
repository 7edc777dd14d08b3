/*
 * Registers the scene's lighting and atmosphere fields for data, and keeps enabled components
 * listed in the RenderSystem. The lookup walks that list, so it sees a component only between its
 * onEnable and onDisable.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(RenderSettings) {
    r.field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("skybox", &RenderSettings::skybox)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance);
}

RenderSettings* RenderSettings::find(Engine& engine) {
    RenderSystem* rs = engine.findSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (RenderSettings* s : rs->settings())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

RenderSettings& RenderSettings::current(Engine& engine) {
    // With no active settings, a new object is made in the engine, so a call meant only to read
    // can add to the scene. Use find() where that is unwanted.
    if (RenderSettings* s = find(engine)) return *s;
    GameObject* o = engine.createObject("RenderSettings");
    auto* s = o->addComponent<RenderSettings>();
    s->skybox = engine.system<RenderResources>().material("Sky_Sunny");
    return *s;
}

void RenderSettings::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void RenderSettings::onDisable() {
    // Uses findSystem, which may give null, so that disabling does not depend on a RenderSystem
    // existing.
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
