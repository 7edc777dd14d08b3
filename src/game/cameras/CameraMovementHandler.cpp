/*
 * Turns finger touches into camera movement, one frame at a time: onFrame first settles which
 * gesture is active, then updates the field of view, then the turn steps, and ends in ApplyTurn,
 * which hands them to applyOrbitTurn. The gesture flags and the steps stay in fields between
 * frames, so a movement can coast after the fingers lift. onStart has to run first, because the
 * touch band and the starting field of view come from it.
 */
#include "game/cameras/CameraMovementHandler.h"

#include "game/cameras/OrbitTurn.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

CameraMovementHandler* CameraMovementHandler::_instance = nullptr;

// The scene search runs only while nothing is stored; a found handler is kept until its onDestroy
// clears it.
CameraMovementHandler* CameraMovementHandler::Instance(rw::Engine& engine) {
    if (!_instance) _instance = engine.findObjectOfType<CameraMovementHandler>();
    return _instance;
}

CameraMovementHandler* CameraMovementHandler::Instance() {
    rw::Engine* engine = rw::Engine::current();
    return engine ? Instance(*engine) : _instance;
}

void CameraMovementHandler::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void CameraMovementHandler::onStart() {
    diffInMag = 0;
    if (rw::Camera* cam = rw::Camera::main(engine())) fieldOfView = cam->fieldOfView;
    eulerAngle = transform().eulerAngles();
    const float w = static_cast<float>(engine().screen().width);
    const float h = static_cast<float>(engine().screen().height);
    TouchLimit.width = w;
    // On a 1920 by 1080 screen the band is 720 high, from y 180 to 900, and spans x 0 to 1920.
    TouchLimit.height = h / 1.5f;
    TouchLimit.x = (w - TouchLimit.width) / 2;
    TouchLimit.y = (h - TouchLimit.height) / 2;
    RightLimit = w - TouchLimit.x;
    UpLimit = h - TouchLimit.y;
}

void CameraMovementHandler::ApplyTurn() {
    applyOrbitTurn(transform(), eulerAngle, xOffset, yOffset, yMinLimit, yMaxLimit);
}

void CameraMovementHandler::onFrame() {
    // Static freezes the flags and steps rather than clearing them, so a coast picks up where it
    // stopped when FreeHand returns.
    if (CameraMode != CAMERA_MODE::FreeHand) return;
    const auto& touches = rw::InputSystem::of(engine()).touches();
    const size_t n = touches.size();
    auto insideX = [&](float x) { return x > TouchLimit.x && x < RightLimit; };

    // 1. Which gesture the touches make (edges of the band count as outside).
    if (n == 1) {
        const rw::Touch& t = touches[0];
        const bool inside = insideX(t.position.x) && t.position.y > TouchLimit.y && t.position.y < UpLimit;
        if (inside) {
            if (t.phase == rw::TouchPhase::Began) {
                initialPos = {t.position.x, t.position.y, 0};
                // Only a touch that begins inside the band starts a turn; a finger sliding in, or
                // left over from a pinch, does not.
                isSingleTouchEnabled = true;
            }
            if (t.ended()) isSingleTouchEnabled = false;
        } else {
            isSingleTouchEnabled = false;
        }
    } else {
        isSingleTouchEnabled = false;
        isMultiTouchEnabled = n == 2 && insideX(touches[0].position.x) && insideX(touches[1].position.x);
    }

    // 2. Zoom. After a pinch, while one finger stays down the pinch flag is still set but there is no
    // second touch to read: the zoom then holds still until the last finger lifts.
    const bool zoomHeld = isMultiTouchEnabled && n < 2;
    if (!zoomHeld) {
        if (isMultiTouchEnabled) {
            const rw::Touch& a = touches[0];
            const rw::Touch& b = touches[1];
            float previous = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
            float current = (a.position - b.position).magnitude();
            // Spreading the fingers from 200 to 230 pixels gives -30, scaled by the default 0.1 to
            // -3 degrees: a narrower, closer view.
            diffInMag = previous - current;
            if (std::fabs(diffInMag) > 0.001f) diffInMag *= zoomResponse;
        } else {
            diffInMag *= 0.9f;
        }
        // std::clamp requires zoomMinimum to be no greater than zoomMaximum.
        fieldOfView = std::clamp(fieldOfView + diffInMag, zoomMinimum, zoomMaximum);
        if (rw::Camera* cam = rw::Camera::main(engine())) cam->fieldOfView = fieldOfView;
    }

    // 3. Turn: opposite to the gameplay rig; a resting finger keeps the last step going.
    if (isSingleTouchEnabled) {
        const rw::Vector2 p = touches[0].position;
        xDiff = p.x - initialPos.x;
        yDiff = p.y - initialPos.y;
        // Moving the reference each frame makes the next difference one frame's movement, not the
        // whole drag.
        initialPos = {p.x, p.y, 0};
        if (std::fabs(xDiff) > 0.01f) xOffset = -xDiff * response;
        if (std::fabs(yDiff) > 0.01f) yOffset = -yDiff * response;
    } else {
        // After release a 2 degree yaw step shrinks to 1.9, then 1.805, and adds about 38 degrees
        // in all before it fades.
        xOffset *= 0.95f;
        yOffset *= 0.9f;
    }
    // Applied without a touch too, which carries the glide and keeps the pitch inside its limits.
    ApplyTurn();
}

RW_COMPONENT(CameraMovementHandler) {
    r.field("CameraMode", &CameraMovementHandler::CameraMode)
        .field("response", &CameraMovementHandler::response)
        .field("yMinLimit", &CameraMovementHandler::yMinLimit)
        .field("yMaxLimit", &CameraMovementHandler::yMaxLimit)
        .field("zoomMinimum", &CameraMovementHandler::zoomMinimum)
        .field("zoomMaximum", &CameraMovementHandler::zoomMaximum)
        .field("zoomResponse", &CameraMovementHandler::zoomResponse)
        .field("fieldOfView", &CameraMovementHandler::fieldOfView)
        .field("diffInMag", &CameraMovementHandler::diffInMag)
        .field("RightLimit", &CameraMovementHandler::RightLimit)
        .field("UpLimit", &CameraMovementHandler::UpLimit)
        .field("initialPos", &CameraMovementHandler::initialPos)
        .field("isSingleTouchEnabled", &CameraMovementHandler::isSingleTouchEnabled)
        .field("isMultiTouchEnabled", &CameraMovementHandler::isMultiTouchEnabled)
        .field("xDiff", &CameraMovementHandler::xDiff)
        .field("yDiff", &CameraMovementHandler::yDiff)
        .field("xOffset", &CameraMovementHandler::xOffset)
        .field("yOffset", &CameraMovementHandler::yOffset)
        .field("eulerAngle", &CameraMovementHandler::eulerAngle)
        .op("ApplyTurn", &CameraMovementHandler::ApplyTurn);
}
