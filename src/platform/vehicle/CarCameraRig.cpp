/*
 * Keeps a camera rig on a target car. SetTargetCar measures the car and snaps everything into
 * place; after that onLateFrame does one pass per frame: move the rig, let AutoFollowCamera turn
 * the pivot, then place the camera. That order matters, because placeCamera casts from the pivot's
 * final position along its final direction. The scales set by measureCar feed the wanted height
 * and distance, and m_distance carries the camera's current distance from one frame to the next.
 */
#include "platform/vehicle/CarCameraRig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/AutoFollowCamera.h"

namespace rw {

RW_COMPONENT(CarCameraRig) {
    r.field("pivot", &CarCameraRig::pivot)
        .field("distance", &CarCameraRig::distance)
        .field("height", &CarCameraRig::height)
        .field("followSharpness", &CarCameraRig::followSharpness)
        .field("snapDistance", &CarCameraRig::snapDistance)
        .field("cameraRadius", &CarCameraRig::cameraRadius)
        .field("minDistance", &CarCameraRig::minDistance)
        .field("recoverSpeed", &CarCameraRig::recoverSpeed)
        .field("ignoreLayers", &CarCameraRig::ignoreLayers)
        .field("fitToCar", &CarCameraRig::fitToCar)
        .field("referenceLength", &CarCameraRig::referenceLength)
        .field("referenceHeight", &CarCameraRig::referenceHeight)
        .op("SetTargetCar", &CarCameraRig::SetTargetCar);
}

// With no pivot set and no children the pivot stays null, and placeCamera then does nothing.
void CarCameraRig::onCreate() {
    if (!pivot) {
        if (Transform* named = transform().find("Pivot"))
            pivot = named;
        else if (transform().childCount() > 0)
            pivot = transform().getChild(0);
    }
    m_distance = distance;
}

// The lock ends on return, so the pointer is borrowed: use it at once and do not store it. A car
// marked destroyed counts as no target even while something still holds it.
GameObject* CarCameraRig::targetCar() const {
    std::shared_ptr<GameObject> car = m_target.lock();
    return car && !car->isDestroyed() ? car.get() : nullptr;
}

void CarCameraRig::SetTargetCar(GameObject* car) {
    // A weak reference, so the rig does not keep the car alive. Null clears the target, and
    // onLateFrame then leaves the camera where it stands.
    m_target = car ? car->shared_from_this() : std::weak_ptr<GameObject>();
    if (!car) return;
    measureCar(*car);
    // m_target must be set and the car measured first: follow reads both. The snap is needed
    // because a step with dt 0 would blend by 0 and not move the rig.
    follow(0, true);
    if (auto* automatic = getComponent<AutoFollowCamera>(); automatic && automatic->isActiveAndEnabled())
        automatic->snapBehind();
    placeCamera(0, true);
    m_snapNext = true;  // the car may yet be moved to its start in this frame
}

void CarCameraRig::measureCar(GameObject& car) {
    m_scaleDistance = m_scaleHeight = 1;
    if (!fitToCar) return;
    // The car's drawn extent in its own frame (a trailer included).
    std::vector<MeshRenderer*> renderers;
    car.getComponentsInChildren(renderers, true);
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    const Transform& frame = car.transform();
    for (MeshRenderer* r : renderers) {
        if (!r->mesh) continue;
        Vector3 mn = r->mesh->bounds().min(), mx = r->mesh->bounds().max();
        // The bits of i pick the corner: 5 gives max x, min y, max z. All eight are needed, since
        // a part turned relative to the car can have its extremes at any of them.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z};
            Vector3 p = frame.inverseTransformPoint(r->transform().transformPoint(corner));
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    // No mesh was found, so lo and hi still hold their start values; both scales stay 1.
    if (hi.x < lo.x) return;
    // Only the part above the car's origin counts as height.
    float length = hi.z - lo.z, tall = hi.y - std::max(lo.y, 0.0f);
    // The power makes distance grow more slowly than length. A 12 m rig against 4.3 m is 2.79
    // times as long, which gives about 2.05, so 7.5 m becomes about 15.4 m. If it stands 2.8 m
    // tall against 1.4 m, the height scale is the larger of 1.64 and 1.7. Neither scale falls
    // below 1.
    m_scaleDistance = std::pow(std::max(1.0f, length / std::max(referenceLength, 0.1f)), 0.7f);
    m_scaleHeight =
        std::max(m_scaleDistance * 0.8f, std::max(1.0f, tall / std::max(referenceHeight, 0.1f)) * 0.85f);
    m_scaleHeight = std::max(m_scaleHeight, 1.0f);
}

void CarCameraRig::onLateFrame() {
    if (!targetCar()) return;
    float dt = engine().time().deltaTime();
    bool snap = m_snapNext;
    // Cleared only once there is a live target, so a pending snap waits for one.
    m_snapNext = false;
    follow(dt, snap);
    if (auto* automatic = getComponent<AutoFollowCamera>(); automatic && automatic->isActiveAndEnabled()) {
        if (snap)
            automatic->snapBehind();
        else
            automatic->follow(dt);
    }
    placeCamera(dt, snap);
}

void CarCameraRig::follow(float dt, bool snap) {
    GameObject* car = targetCar();
    if (!car) return;
    Vector3 goal = car->transform().position() + Vector3::up() * wantedHeight();
    Vector3 at = transform().position();
    if (snap || (goal - at).magnitude() > snapDistance) {
        transform().setPosition(goal);
        return;
    }
    // Move with the car, and close the remaining gap smoothly (no lag that grows with speed).
    if (auto* body = car->getComponent<Rigidbody>()) at += body->velocity() * dt;
    // The exponential makes the smoothing independent of frame rate: two half steps leave the same
    // gap as one whole step. Sharpness 6 at 1/60 s closes about 9.5% of the gap.
    float blend = 1.0f - std::exp(-std::max(followSharpness, 0.0f) * dt);
    transform().setPosition(at + (goal - at) * blend);
}

void CarCameraRig::placeCamera(float dt, bool snap) {
    if (!pivot || pivot->childCount() == 0) return;
    Transform* camera = pivot->getChild(0);
    float want = std::max(wantedDistance(), 0.0f);
    float allowed = want;
    Vector3 origin = pivot->position();
    Vector3 back = -pivot->forward();
    RaycastHit hit;
    auto& physics = engine().system<PhysicsWorld>();
    // The cast takes the layers to hit, so the ignore mask is inverted.
    uint32_t mask = ~static_cast<uint32_t>(ignoreLayers);
    if (want > 0 &&
        physics.sphereCast(Ray{origin, back}, std::max(cameraRadius, 0.01f), want, hit, mask, false))
        allowed = std::clamp(hit.distance - 0.05f, std::min(minDistance, want), want);
    // With 7.5 m wanted, a hit at 4 m allows 3.95 m and the camera goes there at once. When the
    // way clears it moves back out at recoverSpeed, about 0.6 s at 6 m/s.
    if (snap || allowed < m_distance)
        m_distance = allowed;  // pulled in at once, never through the wall
    else
        m_distance = std::min(allowed, m_distance + recoverSpeed * dt);
    camera->setLocalPosition({0, 0, -m_distance});
}

}  // namespace rw
