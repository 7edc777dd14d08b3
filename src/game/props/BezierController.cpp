#include "game/props/BezierController.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/CurvePath.h"

void BezierController::onStart() {
    lastpoint = transform().position();
}

void BezierController::onFrame() {
    if (!started || !path) return;
    float step = speed * engine().time().deltaTime();
    // With no progress this frame (time stopped, speed 0) nothing moves; only a point that stops
    // changing while the progress goes on means the path has ended.
    if (step == 0.0f) return;
    t += step;
    rw::Vector3 pos = byDist ? path->pointAtDistance(t) : path->pointAt(t);
    transform().setPosition(pos);
    if (pos == lastpoint) {
        logInfo("PATH ENDED..");
        rw::GameObject* parent = gameObject().parent();
        engine().destroy(parent ? parent : &gameObject());
        return;
    }
    rw::Vector3 travel = pos - lastpoint;
    transform().setRotation(rw::Quaternion::lookRotation(travel.normalized()));
    lastpoint = pos;
}

RW_COMPONENT(BezierController) {
    r.field("path", &BezierController::path)
        .field("speed", &BezierController::speed)
        .field("byDist", &BezierController::byDist)
        .field("t", &BezierController::t)
        .field("started", &BezierController::started)
        .field("lastpoint", &BezierController::lastpoint);
}
