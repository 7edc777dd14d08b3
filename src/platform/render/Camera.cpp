/*
 * Registers enabled cameras with the render system, finds and sorts them, and converts between
 * world space and screen pixels. The static queries read the render system's list, which onEnable
 * and onDisable keep up to date. The projection matrix and the pixel conversions share the same
 * field-of-view clamp and the same viewport rectangle, so picking agrees with what is drawn. A
 * change to either has to be made in each of them.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(Camera) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("layerCullDistances", &Camera::layerCullDistances)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize);
}

Camera* Camera::main(Engine& engine) {
    RenderSystem* rs = engine.findSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::allCameras(Engine& engine, std::vector<Camera*>& out) {
    out.clear();
    RenderSystem* rs = engine.findSystem<RenderSystem>();
    if (!rs) return;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // The sort is stable, so cameras of equal depth keep their order in the render system's list
    // and do not swap from call to call.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

float Camera::layerCullDistance(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layerCullDistances.size()) return 0;
    return layerCullDistances[layer];
}

float Camera::aspect() const {
    const Screen& s = engine().screen();
    // The floor of one pixel keeps a minimised window or an empty viewport from dividing by zero.
    float w = std::max(1.0f, s.width * viewportSize.x), h = std::max(1.0f, s.height * viewportSize.y);
    return w / h;
}

Matrix4 Camera::viewMatrix() const {
    return Matrix4::view(transform().position(), transform().rotation());
}

float Camera::drawDistance() const {
    const RenderSystem* rs = engine().findSystem<RenderSystem>();
    return farClipPlane * (rs ? rs->quality().drawDistanceShare : 1.0f);
}

Matrix4 Camera::projectionMatrix() const {
    float n = std::max(0.001f, nearClipPlane);
    // The far plane stays at least 1 cm beyond the near one, even when the draw-distance share
    // shrinks it, because equal planes would make the matrix divide by zero.
    float f = std::max(n + 0.01f, drawDistance());
    return Matrix4::perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Ray Camera::screenPointToRay(Vector2 pixel) const {
    const Screen& s = engine().screen();
    float vx = viewportPosition.x * s.width, vy = viewportPosition.y * s.height;
    float vw = std::max(1.0f, viewportSize.x * s.width), vh = std::max(1.0f, viewportSize.y * s.height);
    // Maps the viewport to -1..1 on both axes: on a full 1920 x 1080 screen, pixel (1440, 540)
    // gives nx 0.5, ny 0.
    float nx = (pixel.x - vx) / vw * 2 - 1, ny = (pixel.y - vy) / vh * 2 - 1;
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    Vector3 local{nx * t * aspect(), ny * t, 1};
    Quaternion q = transform().rotation();
    Vector3 dir = (q * local).normalized();
    Ray r;
    // Scaling the unnormalised vector, whose z is 1, puts the origin exactly on the near plane.
    r.origin = transform().position() + q * (local * std::max(0.001f, nearClipPlane));
    r.direction = dir;
    return r;
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    const Screen& s = engine().screen();
    Vector3 local = transform().rotation().inverse() * (world - transform().position());
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    float z = local.z;
    // Keeps the sign while avoiding division by zero for points level with the camera; the
    // returned z is still the true one.
    float safeZ = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float nx = local.x / (safeZ * t * aspect()), ny = local.y / (safeZ * t);
    float vx = viewportPosition.x * s.width, vy = viewportPosition.y * s.height;
    float vw = viewportSize.x * s.width, vh = viewportSize.y * s.height;
    return {vx + (nx + 1) * 0.5f * vw, vy + (ny + 1) * 0.5f * vh, z};
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    const Screen& s = engine().screen();
    float vx = viewportPosition.x * s.width, vy = viewportPosition.y * s.height;
    float vw = std::max(1.0f, viewportSize.x * s.width), vh = std::max(1.0f, viewportSize.y * s.height);
    float nx = (screen.x - vx) / vw * 2 - 1, ny = (screen.y - vy) / vh * 2 - 1;
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    // At depth z the view is z times as wide as at depth 1, hence the factor on x and y.
    Vector3 local{nx * t * aspect() * screen.z, ny * t * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

void Camera::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void Camera::onDisable() {
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
