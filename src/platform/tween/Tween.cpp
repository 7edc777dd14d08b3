/*
 * Turns the static calls of game code into requests to the TweenSystem of the object's engine. The
 * starting calls pack a kind and its numbers into a Target and go through one function that
 * rejects a null object, fetches the system and passes back the handle the system made. The
 * queries and stops use findSystem instead, and answer false or 0 when there is no object or no
 * system. No tween state is kept here.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace rw {
namespace {

TweenSystem::Target axisTarget(TweenKind kind, const AxisValues& v) {
    TweenSystem::Target t;
    t.kind = kind;
    t.axes = 0;
    const std::optional<float>* axes[3] = {&v.x, &v.y, &v.z};
    for (int a = 0; a < 3; ++a)
        if (axes[a]->has_value()) {
            t.axes |= 1u << a;
            t.values[a] = **axes[a];
        }
    return t;
}

// The null check has to come first, because the engine is reached through the object. `call` only
// names the operation in the log.
TweenHandle startOn(GameObject* obj, const TweenSystem::Target& what, TweenParams p, const char* call) {
    if (!obj) {
        Log::error("Tween.{}: no object to animate", call);
        return {};
    }
    return obj->engine().system<TweenSystem>().start(*obj, what, std::move(p));
}

// `from` and `to` must hold at least `size` components, and `size` may be at most 4. The axes are
// left untouched, since value tweens are matched for replacement by their update step and not by
// axis.
TweenHandle valueOn(GameObject* obj, int size, const float* from, const float* to, TweenParams p) {
    TweenSystem::Target t;
    t.kind = TweenKind::Value;
    t.size = size;
    for (int k = 0; k < size; ++k) {
        t.from[k] = from[k];
        t.values[k] = to[k];
    }
    return startOn(obj, t, std::move(p), "valueTo");
}

// Gives null for a null object as well as for a missing system, so the callers below need just one
// test.
TweenSystem* systemOf(const GameObject* obj) {
    return obj ? obj->engine().findSystem<TweenSystem>() : nullptr;
}

}  // namespace

TweenHandle Tween::valueTo(GameObject* obj, float from, float to, TweenParams p) {
    return valueOn(obj, 1, &from, &to, std::move(p));
}
TweenHandle Tween::valueTo(GameObject* obj, Vector2 from, Vector2 to, TweenParams p) {
    float f[2] = {from.x, from.y}, t[2] = {to.x, to.y};
    return valueOn(obj, 2, f, t, std::move(p));
}
TweenHandle Tween::valueTo(GameObject* obj, Vector3 from, Vector3 to, TweenParams p) {
    float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z};
    return valueOn(obj, 3, f, t, std::move(p));
}
TweenHandle Tween::valueTo(GameObject* obj, Color from, Color to, TweenParams p) {
    float f[4] = {from.r, from.g, from.b, from.a}, t[4] = {to.r, to.g, to.b, to.a};
    return valueOn(obj, 4, f, t, std::move(p));
}

TweenHandle Tween::moveTo(GameObject* obj, const AxisValues& to, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::MoveTo, to), std::move(p), "moveTo");
}
TweenHandle Tween::moveFrom(GameObject* obj, const AxisValues& from, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::MoveFrom, from), std::move(p), "moveFrom");
}
TweenHandle Tween::moveAdd(GameObject* obj, const AxisValues& amount, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::MoveAdd, amount), std::move(p), "moveAdd");
}
TweenHandle Tween::scaleTo(GameObject* obj, const AxisValues& to, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::ScaleTo, to), std::move(p), "scaleTo");
}
TweenHandle Tween::scaleFrom(GameObject* obj, const AxisValues& from, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::ScaleFrom, from), std::move(p), "scaleFrom");
}
TweenHandle Tween::scaleBy(GameObject* obj, const AxisValues& factor, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::ScaleBy, factor), std::move(p), "scaleBy");
}
TweenHandle Tween::rotateTo(GameObject* obj, const AxisValues& eulerDeg, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::RotateTo, eulerDeg), std::move(p), "rotateTo");
}
TweenHandle Tween::rotateBy(GameObject* obj, const AxisValues& deg, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::RotateBy, deg), std::move(p), "rotateBy");
}
TweenHandle Tween::punchPosition(GameObject* obj, const AxisValues& amount, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::PunchPosition, amount), std::move(p), "punchPosition");
}
TweenHandle Tween::punchScale(GameObject* obj, const AxisValues& amount, TweenParams p) {
    return startOn(obj, axisTarget(TweenKind::PunchScale, amount), std::move(p), "punchScale");
}

bool Tween::isRunning(const GameObject* obj) {
    TweenSystem* s = systemOf(obj);
    return s && s->isRunning(*obj);
}
bool Tween::isRunning(const GameObject* obj, TweenKind kind) {
    TweenSystem* s = systemOf(obj);
    return s && s->isRunning(*obj, kind);
}
int Tween::stop(GameObject* obj, bool includeChildren) {
    TweenSystem* s = systemOf(obj);
    return s ? s->stop(*obj, includeChildren) : 0;
}
int Tween::stop(GameObject* obj, TweenKind kind) {
    TweenSystem* s = systemOf(obj);
    return s ? s->stop(*obj, kind) : 0;
}
int Tween::stopByName(GameObject* obj, std::string_view name) {
    TweenSystem* s = systemOf(obj);
    return s ? s->stopByName(*obj, name) : 0;
}

}  // namespace rw
