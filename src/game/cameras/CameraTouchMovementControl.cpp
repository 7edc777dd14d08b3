#include "game/cameras/CameraTouchMovementControl.h"

#include "game/cameras/OrbitTurn.h"

#include <algorithm>
#include <cmath>

#include "game/cameras/TouchRegion.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

CameraTouchMovementControl* CameraTouchMovementControl::Instance = nullptr;

namespace {
// Layers whose objects are not drawn beyond 50 units (small roadside clutter); 0 keeps the far plane.
constexpr int kNearLayers[] = {13, 19, 28};
constexpr float kNearLayerDistance = 50.0f;
// Per-frame glide factors of the yaw and pitch steps.
constexpr float kYawGlide = 0.95f;
constexpr float kPitchGlide = 0.9f;
}  // namespace

// The rig's pivot carries the main camera on its first child. When the rig comes up with its scene
// that child is not active yet (a parent is created before its children), so the main-camera lookup
// cannot see it then: the camera is taken from the child itself.
rw::Camera* CameraTouchMovementControl::mainCamera() {
    if (rw::Transform* child = transform().childCount() > 0 ? transform().getChild(0) : nullptr)
        if (rw::Camera* cam = child->gameObject().getComponent<rw::Camera>()) return cam;
    return rw::Camera::main(engine());
}

void CameraTouchMovementControl::onCreate() {
    Instance = this;
    if (rw::Camera* cam = mainCamera()) {
        cam->layerCullDistances.assign(32, 0.0f);
        for (int layer : kNearLayers)
            cam->layerCullDistances[static_cast<size_t>(layer)] = kNearLayerDistance;
    }
}

void CameraTouchMovementControl::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraTouchMovementControl::ApplyTurn() {
    applyOrbitTurn(transform(), eulerAngle, xOffset, yOffset, yMinLimit, yMaxLimit);
}

void CameraTouchMovementControl::onFrame() {
    // 1. The level-end spin: a steady slow turn once a level is won or lost.
    if (LevelFailRoateCam) {
        xDiff = yDiff = 3;
        xOffset = 3 * response;
        yOffset = 3 * response;
        xOffset *= kYawGlide;
        yOffset *= kPitchGlide;
        ApplyTurn();
    }

    // 2. Touches: assign, release and follow the camera finger.
    TouchRegion* region = TouchRegion::Instance;
    const bool regionPressed = region && region->ControlsPressed;
    const bool regionReleased = region && region->ControlsReleased;
    for (const rw::Touch& touch : rw::InputSystem::of(engine()).touches()) {
        const rw::Vector3 pos{touch.position.x, touch.position.y, 0};
        if (touch.phase == rw::TouchPhase::Began) {
            if (regionPressed && StoreFingerID) {
                rotationRef = pos;
                rotationFingerId = touch.fingerId;
                StoreFingerID = false;
                logInfo(fmt::format("camera finger {} assigned", touch.fingerId));
            } else {
                positionRef = pos;
                positionFingerId = touch.fingerId;
            }
        }
        if (touch.ended() || regionReleased) {
            if (touch.fingerId == positionFingerId) positionFingerId = -1;
            if (touch.fingerId == rotationFingerId) {
                rotationFingerId = -1;
                StoreFingerID = true;
                logInfo(fmt::format("camera finger {} released", touch.fingerId));
            }
            continue;
        }
        if (touch.fingerId == rotationFingerId) {
            xDiff = pos.x - rotationRef.x;
            yDiff = pos.y - rotationRef.y;
            rotationRef = pos;
            if (std::fabs(xDiff) > 0.01f) xOffset = xDiff * response;
            if (std::fabs(yDiff) > 0.01f) yOffset = yDiff * response;
            xOffset *= kYawGlide;
            yOffset *= kPitchGlide;
            ApplyTurn();
        }
    }

    // 3. Glide: the last step fades out frame by frame.
    xOffset *= kYawGlide;
    yOffset *= kPitchGlide;
    ApplyTurn();

    // 4. Settle the pivot toward its target local position.
    rw::Transform& pivot = transform();
    rw::Vector3 local = pivot.localPosition();
    if (!(local == targetPos)) {
        float t = std::min(1.0f, engine().time().deltaTime() * f_PosLerpSpeed);
        pivot.setLocalPosition(rw::Vector3::lerp(local, targetPos, t));
    }
}

RW_COMPONENT(CameraTouchMovementControl) {
    r.field("response", &CameraTouchMovementControl::response)
        .field("yMinLimit", &CameraTouchMovementControl::yMinLimit)
        .field("yMaxLimit", &CameraTouchMovementControl::yMaxLimit)
        .field("xDiff", &CameraTouchMovementControl::xDiff)
        .field("yDiff", &CameraTouchMovementControl::yDiff)
        .field("xOffset", &CameraTouchMovementControl::xOffset)
        .field("yOffset", &CameraTouchMovementControl::yOffset)
        .field("eulerAngle", &CameraTouchMovementControl::eulerAngle)
        .field("rotationRef", &CameraTouchMovementControl::rotationRef)
        .field("rotationFingerId", &CameraTouchMovementControl::rotationFingerId)
        .field("positionRef", &CameraTouchMovementControl::positionRef)
        .field("positionFingerId", &CameraTouchMovementControl::positionFingerId)
        .field("StoreFingerID", &CameraTouchMovementControl::StoreFingerID)
        .field("LevelFailRoateCam", &CameraTouchMovementControl::LevelFailRoateCam)
        .field("targetPos", &CameraTouchMovementControl::targetPos)
        .field("f_PosLerpSpeed", &CameraTouchMovementControl::f_PosLerpSpeed)
        .op("ApplyTurn", &CameraTouchMovementControl::ApplyTurn);
}
