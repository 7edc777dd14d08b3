#include "platform/vehicle/CarCameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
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
        .op("SetTargetCar", &CarCameraRig::SetTargetCar);
}

void CarCameraRig::onCreate() {
    if (!pivot) {
        if (Transform* named = transform().find("Pivot")) pivot = named;
        else if (transform().childCount() > 0) pivot = transform().getChild(0);
    }
    m_distance = distance;
}

GameObject* CarCameraRig::targetCar() const {
    std::shared_ptr<GameObject> car = m_target.lock();
    return car && !car->isDestroyed() ? car.get() : nullptr;
}

void CarCameraRig::SetTargetCar(GameObject* car) {
    m_target = car ? car->shared_from_this() : std::weak_ptr<GameObject>();
    if (!car) return;
    follow(0, true);
    if (auto* automatic = getComponent<AutoFollowCamera>(); automatic && automatic->isActiveAndEnabled())
        automatic->snapBehind();
    placeCamera(0, true);
    m_snapNext = true;  // the car may yet be moved to its start in this frame
}

void CarCameraRig::onLateFrame() {
    if (!targetCar()) return;
    float dt = engine().time().deltaTime();
    bool snap = m_snapNext;
    m_snapNext = false;
    follow(dt, snap);
    if (auto* automatic = getComponent<AutoFollowCamera>(); automatic && automatic->isActiveAndEnabled()) {
        if (snap) automatic->snapBehind();
        else automatic->follow(dt);
    }
    placeCamera(dt, snap);
}

void CarCameraRig::follow(float dt, bool snap) {
    GameObject* car = targetCar();
    if (!car) return;
    Vector3 goal = car->transform().position() + Vector3::up() * height;
    Vector3 at = transform().position();
    if (snap || (goal - at).magnitude() > snapDistance) {
        transform().setPosition(goal);
        return;
    }
    // Move with the car, and close the remaining gap smoothly (no lag that grows with speed).
    if (auto* body = car->getComponent<Rigidbody>()) at += body->velocity() * dt;
    float blend = 1.0f - std::exp(-std::max(followSharpness, 0.0f) * dt);
    transform().setPosition(at + (goal - at) * blend);
}

void CarCameraRig::placeCamera(float dt, bool snap) {
    if (!pivot || pivot->childCount() == 0) return;
    Transform* camera = pivot->getChild(0);
    float want = std::max(distance, 0.0f);
    float allowed = want;
    Vector3 origin = pivot->position();
    Vector3 back = -pivot->forward();
    RaycastHit hit;
    auto& physics = engine().system<PhysicsWorld>();
    uint32_t mask = ~static_cast<uint32_t>(ignoreLayers);
    if (want > 0 && physics.sphereCast(Ray{origin, back}, std::max(cameraRadius, 0.01f), want, hit, mask, false))
        allowed = std::clamp(hit.distance - 0.05f, std::min(minDistance, want), want);
    if (snap || allowed < m_distance) m_distance = allowed;  // pulled in at once, never through the wall
    else m_distance = std::min(allowed, m_distance + recoverSpeed * dt);
    camera->setLocalPosition({0, 0, -m_distance});
}

}  // namespace rw
