#pragma once
// The tween facility: animates a value, the position, scale or rotation of an object over a
// duration, with a delay, an ease, a loop type, and steps called on every update and on completion.
//
//   Tween::scaleFrom(button, {.x = 0, .y = 0}, {.time = 1, .delay = 0.24f, .ease = Ease::OutBack, .space =
//   Space::Self}); Tween::valueTo(gameObject(), 0.0f, 1.0f, {.time = 0.5f, .onUpdate = "TitlePiece2Fill",
//   .onComplete = "TitlePiece1Call"});
//
// Timing. A tween counts its own time from the moment it is made: the delay first, then one run
// of `time` seconds (one leg, for a ping-pong). It advances in the tween phase of each frame
// (after timed sequences, before onLateFrame) by the frame's game time, or by real time with
// `realTime`. A tween made during a frame before the tween phase is at 0 s in that phase.
//
// Start values. A to, add or by tween reads where its object is when its delay has elapsed. A
// from tween puts its object at the given value at once (the first drawn frame shows it) and runs
// back to where the object was. Only the axes given are written; the others are left alone (for
// rotations, the angles not given keep the values they had when the tween started).
//
// Steps. The per-update step runs after every update once the delay has elapsed, with the current
// value; the completion step runs once, after the end value has been applied exactly and the
// update step has seen it. Steps named by operation go to the first component on their target
// object (by default the tweened object) that has an operation of that name; its argument is the
// value (a float rounded for an int operation; Vector2, Vector3 or Color as the operation takes),
// nothing for an operation without one. Looping tweens never complete; a stopped tween never
// completes.
//
// Lifetime. A tween keeps only a weak reference to its object: when the object is destroyed its
// tweens vanish without calling any step. While the object is inactive in the hierarchy its
// tweens hold still (the delay does not count down either) and go on where they were when it is
// active again; they still count as running. A new tween replaces the running ones on the same
// object that drive an overlapping part of the same thing (position, scale, rotation, punch
// position, punch scale; for value tweens, the same named update step on the same target), unless
// `replaceConflicting` is false.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"

namespace rw {

class GameObject;
class TweenSystem;

enum class TweenKind : uint8_t {
    Value,
    MoveTo,
    MoveFrom,
    MoveAdd,
    ScaleTo,
    ScaleFrom,
    ScaleBy,
    RotateTo,
    RotateBy,
    PunchPosition,
    PunchScale,
};

/// Any subset of x, y and z: `{.x = 0, .y = 0}` leaves z alone.
struct AxisValues {
    std::optional<float> x{}, y{}, z{};
    static AxisValues all(const Vector3& v) { return {v.x, v.y, v.z}; }
};

/// The value a tween hands to its C++ update step: 1 (float) to 4 (Color) components.
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
    int size = 1;
    float asFloat() const { return v[0]; }
    Vector2 asVector2() const { return {v[0], v[1]}; }
    Vector3 asVector3() const { return {v[0], v[1], v[2]}; }
    Color asColor() const { return {v[0], v[1], v[2], v[3]}; }
};

struct TweenParams {
    /// Seconds of one run (of one leg of a ping-pong). Default 1 s; 0 jumps to the end.
    float time = 1.0f;
    /// Seconds before the run starts. Default 0.
    float delay = 0.0f;
    /// Default linear. The punch tweens follow their own shake and ignore it.
    Ease ease = Ease::Linear;
    /// Default none.
    LoopType loop = LoopType::None;
    /// Moves and rotations: world (default) or the parent's space (Space::Self, "local").
    /// Scales are always local.
    Space space = Space::World;
    /// Advance by real (unscaled) time instead of game time. Default false.
    bool realTime = false;
    /// A name to find or stop the tween by (optional).
    std::string name{};
    /// The per-update step: an operation named on `onUpdateTarget` (default: the tweened object).
    std::string onUpdate{};
    GameObject* onUpdateTarget = nullptr;
    /// The completion step: an operation named on `onCompleteTarget` (default: the tweened object),
    /// called with `onCompleteArg` when the operation takes an argument.
    std::string onComplete{};
    GameObject* onCompleteTarget = nullptr;
    OpArg onCompleteArg{};
    /// C++ steps, called after the named ones.
    std::function<void(const TweenValue&)> onUpdateFn{};
    std::function<void()> onCompleteFn{};
    /// Replace running tweens of the same object that drive the same thing. Default true.
    bool replaceConflicting = true;
};

/// Refers to one tween; stays safe to use after the tween has ended (it then reports not running).
/// Valid for the life of the engine that runs the tween.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint64_t id) : m_system(system), m_id(id) {}
    bool valid() const { return m_system != nullptr; }
    bool isRunning() const;
    void stop() const;
    uint64_t id() const { return m_id; }

private:
    TweenSystem* m_system = nullptr;
    uint64_t m_id = 0;
};

/// The calls of game code. Each reaches the engine of its object; a null object logs an error and
/// returns an empty handle.
class Tween {
public:
    static TweenHandle valueTo(GameObject* obj, float from, float to, TweenParams p);
    static TweenHandle valueTo(GameObject* obj, Vector2 from, Vector2 to, TweenParams p);
    static TweenHandle valueTo(GameObject* obj, Vector3 from, Vector3 to, TweenParams p);
    static TweenHandle valueTo(GameObject* obj, Color from, Color to, TweenParams p);

    static TweenHandle moveTo(GameObject* obj, const AxisValues& to, TweenParams p);
    static TweenHandle moveTo(GameObject* obj, const Vector3& to, TweenParams p) {
        return moveTo(obj, AxisValues::all(to), std::move(p));
    }
    static TweenHandle moveFrom(GameObject* obj, const AxisValues& from, TweenParams p);
    static TweenHandle moveFrom(GameObject* obj, const Vector3& from, TweenParams p) {
        return moveFrom(obj, AxisValues::all(from), std::move(p));
    }
    static TweenHandle moveAdd(GameObject* obj, const AxisValues& amount, TweenParams p);
    static TweenHandle moveAdd(GameObject* obj, const Vector3& amount, TweenParams p) {
        return moveAdd(obj, AxisValues::all(amount), std::move(p));
    }

    static TweenHandle scaleTo(GameObject* obj, const AxisValues& to, TweenParams p);
    static TweenHandle scaleTo(GameObject* obj, const Vector3& to, TweenParams p) {
        return scaleTo(obj, AxisValues::all(to), std::move(p));
    }
    static TweenHandle scaleFrom(GameObject* obj, const AxisValues& from, TweenParams p);
    static TweenHandle scaleFrom(GameObject* obj, const Vector3& from, TweenParams p) {
        return scaleFrom(obj, AxisValues::all(from), std::move(p));
    }
    /// Multiplies the given axes of the scale by the factors.
    static TweenHandle scaleBy(GameObject* obj, const AxisValues& factor, TweenParams p);
    static TweenHandle scaleBy(GameObject* obj, const Vector3& factor, TweenParams p) {
        return scaleBy(obj, AxisValues::all(factor), std::move(p));
    }

    /// Euler angles in degrees; each angle turns the short way round to its target.
    static TweenHandle rotateTo(GameObject* obj, const AxisValues& eulerDeg, TweenParams p);
    static TweenHandle rotateTo(GameObject* obj, const Vector3& eulerDeg, TweenParams p) {
        return rotateTo(obj, AxisValues::all(eulerDeg), std::move(p));
    }
    /// Adds degrees to the Euler angles (360 is a whole turn).
    static TweenHandle rotateBy(GameObject* obj, const AxisValues& deg, TweenParams p);
    static TweenHandle rotateBy(GameObject* obj, const Vector3& deg, TweenParams p) {
        return rotateBy(obj, AxisValues::all(deg), std::move(p));
    }

    /// A decaying shake of the position (or scale): it swings out by `amount` and rings back to where it
    /// started.
    static TweenHandle punchPosition(GameObject* obj, const AxisValues& amount, TweenParams p);
    static TweenHandle punchScale(GameObject* obj, const AxisValues& amount, TweenParams p);

    /// Whether a tween (delayed, running or held by an inactive object) is on the object.
    static bool isRunning(const GameObject* obj);
    static bool isRunning(const GameObject* obj, TweenKind kind);
    /// Stops the object's tweens (with its children's); no completion step runs. Returns how many stopped.
    static int stop(GameObject* obj, bool includeChildren = false);
    static int stop(GameObject* obj, TweenKind kind);
    static int stopByName(GameObject* obj, std::string_view name);
};

}  // namespace rw
