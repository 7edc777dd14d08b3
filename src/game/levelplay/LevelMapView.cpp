#include "game/levelplay/LevelMapView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/levelplay/LevelData.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"

void LevelMapView::Show() {
    rw::GameObject* level = LevelData::instance ? &LevelData::instance->gameObject() : nullptr;
    rw::GameObject* route = level ? level->findChild("AutopilotPath") : nullptr;
    if (!route || route->children().empty()) {
        logError("no level route to show from above");
        return;
    }
    rw::Vector3 lo = route->children().front()->transform().position(), hi = lo;
    for (const auto& p : route->children()) {
        rw::Vector3 v = p->transform().position();
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    constexpr float kFov = 50.0f;
    float aspect = 16.0f / 9.0f;
    float halfZ = (hi.z - lo.z) / 2 + margin, halfX = (hi.x - lo.x) / 2 + margin;
    float half = std::max(halfZ, halfX / aspect);
    float height = half / std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    rw::GameObject* eye = engine().createObject("LevelMapCamera");
    // Looking straight down, with +Z (the way most roads start) up the picture.
    eye->transform().setPosition({(lo.x + hi.x) / 2, hi.y + height, (lo.z + hi.z) / 2});
    eye->transform().setEulerAngles({90, 0, 0});
    auto* cam = eye->addComponent<rw::Camera>();
    cam->fieldOfView = kFov;
    cam->farClipPlane = height + 200;
    cam->depth = 100;                                   // over the driving camera
    rw::RenderSettings::current(engine()).fog = false;  // seen from this high, the air would hide it all
    // Only the ground: every screen (the level's, the advert banner) is hidden.
    std::vector<rw::Canvas*> canvases;
    engine().findObjectsOfType(canvases);
    for (rw::Canvas* canvas : canvases) canvas->gameObject().setActive(false);
}

RW_COMPONENT(LevelMapView) {
    r.field("margin", &LevelMapView::margin).op("Show", &LevelMapView::Show);
}
