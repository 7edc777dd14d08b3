/*
 * Runs the tweens: each phase advances the clocks of those on active objects, turns the time into
 * a progress u, writes the blended value and calls the steps. A tween sits at the same index in
 * two parallel arrays, states and steps, which must grow, move and shrink together. Its end points
 * are fixed when it is made or when its delay has elapsed, depending on the kind. Steps may start
 * or stop tweens in the middle of a phase, so new ones wait in pending arrays and killed ones are
 * only marked until compaction. Ids ascend in array order, which the lookup by id needs.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rw {
namespace {

// Times within a microsecond of a boundary (the end of the delay, of a run, of a leg) count as on
// it, so that a frame that lands on 0.7 s by summing 0.02 s steps finishes a 0.2 + 0.5 s tween.
constexpr double kTimeEpsilon = 1e-6;

// What a tween drives, for finding conflicts. MoveTo and MoveAdd share Position and can replace
// each other; a punch has a family of its own, so it does not replace a move.
enum class Family : uint8_t { Value, Position, Scale, Rotation, PunchPosition, PunchScale };

Family familyOf(TweenKind k) {
    switch (k) {
        case TweenKind::Value:
            return Family::Value;
        case TweenKind::MoveTo:
        case TweenKind::MoveFrom:
        case TweenKind::MoveAdd:
            return Family::Position;
        case TweenKind::ScaleTo:
        case TweenKind::ScaleFrom:
        case TweenKind::ScaleBy:
            return Family::Scale;
        case TweenKind::RotateTo:
        case TweenKind::RotateBy:
            return Family::Rotation;
        case TweenKind::PunchPosition:
            return Family::PunchPosition;
        case TweenKind::PunchScale:
            return Family::PunchScale;
    }
    return Family::Value;
}

bool isPunch(TweenKind k) {
    return k == TweenKind::PunchPosition || k == TweenKind::PunchScale;
}

// Climbs from `o` through its parents, so the cost is the depth of `o` and not the size of the
// tree under `root`. A null `o` gives false.
bool isDescendantOrSelf(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

// The per-frame state of one tween.
struct TweenSystem::State {
    uint64_t id = 0;
    GameObject* object = nullptr;  // valid while `ref` has not expired
    std::weak_ptr<GameObject> ref;
    const PositionAccess* access = nullptr;
    double elapsed = 0;  // seconds counted so far (delay included)
    double last = 0;     // the clock when it was last looked at
    float delay = 0, duration = 0;
    float from[4] = {0, 0, 0, 0};  // start of the run
    float to[4] = {0, 0, 0, 0};    // end of the run (the amount, for punches); before the
                                   // start: the values given by the caller
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    Space space = Space::World;
    // Bit a stands for axis a (x = 1, y = 2, z = 4).
    uint8_t axes = 7;
    // Components in use: 1 to 4 for a value tween, 3 for every other kind.
    uint8_t size = 3;
    bool realTime = false;
    bool started = false;
    // Marks the tween for removal. The entry keeps its place until compact(), so indexes used by a
    // running phase stay right.
    bool dead = false;
    // Kept here so that apply() can skip the steps array for a tween without an update step.
    bool hasUpdate = false;
};

// A step named by operation: resolved to a component and its operation at its first call.
struct TweenSystem::Step {
    std::string op;
    GameObject* objectRaw = nullptr;  // for comparisons only
    std::weak_ptr<GameObject> object;
    // The component found by the last lookup. The weak reference does not keep it alive;
    // callStep() searches again when it is gone.
    std::weak_ptr<Component> component;
    const OpInfo* info = nullptr;
    // Set when the lookup or the argument conversion fails. The step is then skipped for good, so
    // the error is logged once and not on every frame.
    bool failed = false;
};

// The parts of a tween touched only when it calls its steps or is looked up by name.
struct TweenSystem::Steps {
    std::string name;
    Step update, complete;
    OpArg completeArg;
    std::function<void(const TweenValue&)> updateFn;
    std::function<void()> completeFn;
};

TweenSystem::TweenSystem(Engine& engine) : EngineSystem(engine) {
    reserve(256);
}

// Has to be defined after State and Steps, since destroying the arrays needs the complete types.
TweenSystem::~TweenSystem() = default;

// The pending arrays get 64 places at most, as they hold only tweens made during a phase. These
// are capacities, not limits.
void TweenSystem::reserve(size_t n) {
    m_states.reserve(n);
    m_steps.reserve(n);
    m_pendingStates.reserve(std::min<size_t>(n, 64));
    m_pendingSteps.reserve(std::min<size_t>(n, 64));
}

void TweenSystem::addPositionAccess(const PositionAccess& access) {
    for (const PositionAccess& a : m_access)
        if (a.handles == access.handles && a.get == access.get && a.set == access.set) return;
    m_access.push_back(access);
}

// An entry that lacks one of its functions is passed over, so the result can be called without
// null checks.
const PositionAccess& TweenSystem::accessFor(const Transform& t) const {
    for (const PositionAccess& a : m_access)
        if (a.handles && a.get && a.set && a.handles(t)) return a;
    return PositionAccess::transformPosition();
}

// ---- making tweens ----------------------------------------------------------------------------

TweenHandle TweenSystem::start(GameObject& obj, const Target& what, TweenParams p) {
    if (obj.isDestroyed()) return {};
    State s;
    s.id = m_nextId++;
    s.object = &obj;
    s.ref = obj.weak_from_this();
    s.kind = what.kind;
    s.ease = p.ease;
    s.loop = p.loop;
    s.space = p.space;
    s.realTime = p.realTime;
    // A negative, infinite or NaN delay counts as 0, and so does such a time on the next line.
    s.delay = std::isfinite(p.delay) && p.delay > 0 ? p.delay : 0.0f;
    s.duration = std::isfinite(p.time) && p.time > 0 ? p.time : 0.0f;
    s.axes = static_cast<uint8_t>(what.axes & 7u);
    // Clamped because apply() uses it to index arrays of four.
    s.size = static_cast<uint8_t>(what.kind == TweenKind::Value ? std::clamp(what.size, 1, 4) : 3);
    const GameTime& clock = engine().time();
    // The first time step is measured from here, so this must be the same clock that process()
    // reads for the tween.
    s.last = s.realTime ? clock.unscaledTimeExact() : clock.timeExact();
    s.access = &accessFor(obj.transform());
    for (int k = 0; k < 4; ++k) {
        s.to[k] = what.values[k];
        s.from[k] = what.from[k];
    }

    Steps steps;
    steps.name = std::move(p.name);
    steps.update.op = std::move(p.onUpdate);
    steps.update.objectRaw = p.onUpdateTarget ? p.onUpdateTarget : &obj;
    steps.update.object = steps.update.objectRaw->weak_from_this();
    steps.complete.op = std::move(p.onComplete);
    steps.complete.objectRaw = p.onCompleteTarget ? p.onCompleteTarget : &obj;
    steps.complete.object = steps.complete.objectRaw->weak_from_this();
    steps.completeArg = std::move(p.onCompleteArg);
    steps.updateFn = std::move(p.onUpdateFn);
    steps.completeFn = std::move(p.onCompleteFn);
    s.hasUpdate = !steps.update.op.empty() || static_cast<bool>(steps.updateFn);

    // Runs before the new tween is stored, or the tween would match and kill itself.
    if (p.replaceConflicting) removeConflicts(obj, s.kind, s.axes, steps);

    // A from tween shows its start value at once and runs back to where the object is now.
    Transform& t = obj.transform();
    if (s.kind == TweenKind::MoveFrom || s.kind == TweenKind::ScaleFrom) {
        bool move = s.kind == TweenKind::MoveFrom;
        Vector3 now = move ? s.access->get(t, s.space) : t.localScale();
        // Axes not given start and end at their present value. For an object at (5, 2, 0), a
        // MoveFrom with only x = 0 gives from = (0, 2, 0) and to = (5, 2, 0).
        Vector3 start = now;
        for (int a = 0; a < 3; ++a)
            if (s.axes & (1u << a)) start[a] = what.values[a];
        for (int a = 0; a < 3; ++a) {
            s.from[a] = start[a];
            s.to[a] = now[a];
        }
        if (move)
            s.access->set(t, start, s.space);
        else
            t.setLocalScale(start);
    }

    uint64_t id = s.id;
    ++m_perObject[&obj];
    // During a phase the main arrays must not reallocate, because process() and callStep() hold
    // references into them while steps run.
    if (m_inPhase) {
        m_pendingStates.push_back(std::move(s));
        m_pendingSteps.push_back(std::move(steps));
    } else {
        m_states.push_back(std::move(s));
        m_steps.push_back(std::move(steps));
    }
    ++m_live;
    return TweenHandle(this, id);
}

void TweenSystem::removeConflicts(const GameObject& obj, TweenKind kind, unsigned axes, const Steps& steps) {
    if (!mayHave(obj)) return;
    Family family = familyOf(kind);
    // A value tween without a named update step replaces nothing. The other families conflict when
    // their masks share a bit: a move of x and y (3) leaves a move of z (4) running, but a move of
    // y and z (6) replaces both.
    auto conflicts = [&](const State& s, const Steps& st) {
        if (s.dead || s.object != &obj || s.ref.expired() || familyOf(s.kind) != family) return false;
        if (family == Family::Value)
            return !steps.update.op.empty() && st.update.op == steps.update.op &&
                   st.update.objectRaw == steps.update.objectRaw;
        return (s.axes & axes) != 0;
    };
    for (size_t i = 0; i < m_states.size(); ++i)
        if (conflicts(m_states[i], m_steps[i])) kill(m_states[i]);
    for (size_t i = 0; i < m_pendingStates.size(); ++i)
        if (conflicts(m_pendingStates[i], m_pendingSteps[i])) kill(m_pendingStates[i]);
}

// ---- running them -----------------------------------------------------------------------------

void TweenSystem::onTweenPhase() {
    if (m_needsCompact) compact();
    const GameTime& clock = engine().time();
    // Read once, so that all tweens of the phase, including those made by its steps, are measured
    // against the same moment.
    double nowScaled = clock.timeExact(), nowReal = clock.unscaledTimeExact();
    m_inPhase = true;
    // Kept across the rounds, so each round handles only the tweens merged since the last. The
    // limit of 16 ends the phase even if zero-length tweens keep starting each other from their
    // completion steps.
    size_t i = 0;
    // Tweens made by steps (the next link of a chain) take their first step in the same phase.
    for (int round = 0; round < 16; ++round) {
        for (; i < m_states.size(); ++i) process(i, nowScaled, nowReal);
        if (m_pendingStates.empty()) break;
        mergePending();
    }
    m_inPhase = false;
    // Picks up what the last round left pending; those tweens are first processed in the next
    // phase.
    mergePending();
    if (m_needsCompact) compact();
}

void TweenSystem::process(size_t i, double nowScaled, double nowReal) {
    State& s = m_states[i];
    if (s.dead) return;
    // `ref` is tested first, because `object` may be followed only while it has not expired.
    if (s.ref.expired() || s.object->isDestroyed()) {
        kill(s);
        return;
    }
    double now = s.realTime ? nowReal : nowScaled;
    double dt = now - s.last;
    // Moved on before the activity test, so time spent inactive is dropped instead of being added
    // in one jump when the object wakes.
    s.last = now;
    if (!s.object->activeInHierarchy()) return;  // held: neither the delay nor the run counts down

    s.elapsed += dt;
    if (!s.started) {
        if (s.elapsed + kTimeEpsilon < s.delay) return;
        // Must run only once, since it replaces the caller's numbers in `to`. A second run of a
        // MoveAdd by 5 from 10 would take the end value 15 for the amount.
        begin(s);
        s.started = true;
    }
    // Time past the end of the delay counts for the run: 0.25 s elapsed with a delay of 0.2 s
    // gives a run of 0.05 s.
    double run = s.elapsed - s.delay;
    if (run < kTimeEpsilon) run = 0;  // the frame that ends the delay shows the exact start value
    float u = 1.0f;
    bool finished = false;
    if (s.duration <= 0.0f) {
        finished = true;  // also for loops: a run of no length cannot repeat
    } else {
        double legs = run / s.duration;
        // k is the nearest whole number of legs, and the distance to it is compared in seconds.
        // With a duration of 0.5 s and a run of 0.9999995 s, legs is 1.999999, k is 2 and the
        // distance 0.0000005 s counts as on the boundary.
        double k = std::floor(legs + 0.5);
        bool onBoundary = std::abs(run - k * s.duration) < kTimeEpsilon;
        switch (s.loop) {
            case LoopType::None:
                // The start of the run is a boundary too, with k = 0. Without the test of k the
                // tween would finish on its first update.
                if (legs >= 1.0 || (onBoundary && k >= 1.0))
                    finished = true;
                else
                    u = static_cast<float>(legs);
                break;
            // Only a frame that lands on the boundary shows the end value. With a duration of 0.5
            // s, frames at 0.48 s and 0.52 s go from u = 0.96 straight to 0.04.
            case LoopType::Loop:
                // A run ends on its end value; the next frame starts over from the start value.
                if (onBoundary)
                    u = k >= 1.0 ? 1.0f : 0.0f;
                else
                    u = static_cast<float>(legs - std::floor(legs));
                break;
            case LoopType::PingPong:
                // Forth on even legs, back on odd ones: the back leg replays the forth leg in reverse.
                if (onBoundary) {
                    // k is odd at the end of a forth leg, and even at the very start or at the end
                    // of a back leg.
                    u = (static_cast<int64_t>(k) & 1) ? 1.0f : 0.0f;
                } else {
                    // m is the place within one forth-and-back pair, from 0 up to 2: legs = 3.25
                    // gives m = 1.25 and u = 0.75.
                    double m = legs - 2.0 * std::floor(legs / 2.0);
                    u = static_cast<float>(m <= 1.0 ? m : 2.0 - m);
                }
                break;
        }
    }

    apply(i, u);
    // The update step may have stopped the tween (or destroyed its object).
    State& after = m_states[i];
    if (!finished || after.dead) return;
    // Killed before the completion step, so that the step sees the tween as ended and a follow-up
    // tween started there does not meet it as a conflict.
    kill(after);
    Steps& st = m_steps[i];
    callStep(st.complete, st.completeArg);
    if (st.completeFn) st.completeFn();
}

// Reads where the object is now and turns the caller's numbers into absolute end points. Punches
// are the exception: their `to` stays an offset.
void TweenSystem::begin(State& s) {
    Transform& t = s.object->transform();
    auto capture = [&](const Vector3& cur) {
        for (int a = 0; a < 3; ++a) {
            bool given = (s.axes & (1u << a)) != 0;
            // Taken out first, because `to` holds both the caller's number and the result.
            float v = s.to[a];
            s.from[a] = cur[a];
            switch (s.kind) {
                case TweenKind::MoveTo:
                case TweenKind::ScaleTo:
                    s.to[a] = given ? v : cur[a];
                    break;
                case TweenKind::MoveAdd:
                // Nothing is wrapped here: a RotateBy of 360 from 90 blends from 90 to 450, where
                // wrapping would leave no motion.
                case TweenKind::RotateBy:
                    s.to[a] = cur[a] + (given ? v : 0.0f);
                    break;
                case TweenKind::ScaleBy:
                    // A factor is applied to the scale found now: 2 with a factor of 1.5 ends at
                    // 3.
                    s.to[a] = cur[a] * (given ? v : 1.0f);
                    break;
                // The short way round: from 330° to 30° is +60°, not -300°.
                case TweenKind::RotateTo:
                    // The end may lie outside 0 to 360. From 330 to 30 it is 390, so the plain
                    // linear blend in apply() passes through 360.
                    s.to[a] = given ? cur[a] + deltaAngle(cur[a], v) : cur[a];
                    break;
                case TweenKind::PunchPosition:
                case TweenKind::PunchScale:
                    s.to[a] = given ? v : 0.0f;
                    break;
                default:
                    break;
            }
        }
    };
    switch (s.kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveAdd:
        case TweenKind::PunchPosition:
            capture(s.access->get(t, s.space));
            break;
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy:
        case TweenKind::PunchScale:
            capture(t.localScale());
            break;
        case TweenKind::RotateTo:
        case TweenKind::RotateBy:
            capture(s.space == Space::Self ? t.localEulerAngles() : t.eulerAngles());
            break;
        case TweenKind::Value:
        case TweenKind::MoveFrom:
        case TweenKind::ScaleFrom:
            break;  // set when made
    }
}

// Blends the components at progress u, writes them to the object and hands the result to the
// update step. Value tweens write nothing; their result reaches only the steps.
void TweenSystem::apply(size_t i, float u) {
    State& s = m_states[i];
    float val[4];
    if (isPunch(s.kind)) {
        float e = punchShake(u);
        for (int k = 0; k < s.size; ++k) val[k] = e == 0.0f ? s.from[k] : s.from[k] + s.to[k] * e;
    } else {
        float e = evaluateEase(s.ease, u);
        // The ends are the exact start and end values, not a blend that rounds near them.
        for (int k = 0; k < s.size; ++k)
            val[k] = e == 1.0f ? s.to[k] : (e == 0.0f ? s.from[k] : s.from[k] + (s.to[k] - s.from[k]) * e);
    }

    Transform& t = s.object->transform();
    Vector3 out{val[0], val[1], val[2]};
    switch (s.kind) {
        case TweenKind::Value:
            break;
        case TweenKind::MoveTo:
        case TweenKind::MoveFrom:
        case TweenKind::MoveAdd:
        case TweenKind::PunchPosition: {
            // Read afresh on each update, so an axis this tween does not drive keeps what another
            // tween or game code has set. A move of x and a move of z can thus share an object.
            Vector3 p = s.access->get(t, s.space);
            for (int a = 0; a < 3; ++a)
                if (s.axes & (1u << a)) p[a] = val[a];
            s.access->set(t, p, s.space);
            out = p;
            break;
        }
        case TweenKind::ScaleTo:
        case TweenKind::ScaleFrom:
        case TweenKind::ScaleBy:
        case TweenKind::PunchScale: {
            Vector3 sc = t.localScale();
            for (int a = 0; a < 3; ++a)
                if (s.axes & (1u << a)) sc[a] = val[a];
            t.setLocalScale(sc);
            out = sc;
            break;
        }
        case TweenKind::RotateTo:
        case TweenKind::RotateBy:
            // The angles not given were captured at the start (from = to for them): writing the
            // captured angles back keeps an Euler decomposition from flipping them.
            if (s.space == Space::Self)
                t.setLocalEulerAngles(out);
            else
                t.setEulerAngles(out);
            break;
    }

    if (!s.hasUpdate) return;
    TweenValue value;
    value.size = s.size;
    for (int k = 0; k < 4; ++k) value.v[k] = k < s.size ? val[k] : 0.0f;
    // The step receives the whole vector, including axes that were left alone; for those, val
    // holds only the numbers captured at the start.
    if (s.kind != TweenKind::Value) {
        value.v[0] = out.x;
        value.v[1] = out.y;
        value.v[2] = out.z;
    }
    OpArg arg;
    switch (value.size) {
        case 1:
            arg = value.asFloat();
            break;
        case 2:
            arg = value.asVector2();
            break;
        case 3:
            arg = value.asVector3();
            break;
        default:
            arg = value.asColor();
            break;
    }
    // `s` may not be used past here: a step can make or stop tweens.
    Steps& st = m_steps[i];
    callStep(st.update, arg);
    // The named step may have stopped this tween, in which case the C++ step is no longer called.
    if (st.updateFn && !m_states[i].dead) st.updateFn(value);
}

void TweenSystem::callStep(Step& step, const OpArg& arg) {
    if (step.op.empty() || step.failed) return;
    // The two locked pointers keep the object and the component in memory until the call returns,
    // even if the operation destroys them.
    std::shared_ptr<GameObject> obj = step.object.lock();
    if (!obj || obj->isDestroyed()) return;  // the step's object is gone: nothing to call
    std::shared_ptr<Component> comp = step.component.lock();
    // The cached component is dropped when it has expired, is destroyed or belongs to another
    // object. Otherwise the search by name is skipped.
    if (!comp || comp->isDestroyed() || &comp->gameObject() != obj.get()) {
        comp.reset();
        step.info = nullptr;
        for (const auto& c : obj->components()) {
            if (c->isDestroyed() || !c->typeInfo()) continue;
            if (const OpInfo* op = c->typeInfo()->findOp(step.op)) {
                comp = c;
                step.info = op;
                break;
            }
        }
        if (!comp) {
            // The search is not repeated after this, so a component added later with that
            // operation is not picked up by this tween.
            step.failed = true;
            Log::writeFor(LogLevel::Error, obj.get(),
                          "tween step: no component here has an operation '" + step.op + "'");
            return;
        }
        step.component = comp;
    }
    OpArg converted;
    // step.info is set here: it was stored together with the cached component, or just now by the
    // search above.
    if (!convertArg(arg, step.info->arg, converted)) {
        step.failed = true;
        Log::writeFor(LogLevel::Error, obj.get(),
                      "tween step: operation '" + step.op + "' takes " + argKindName(step.info->arg) +
                          ", which this tween cannot hand it");
        return;
    }
    const OpInfo* op = step.info;
    Component* target = comp.get();
    engine().safeCall(*target, op->name.c_str(), [op, target, &converted] { op->invoke(target, converted); });
}

void TweenSystem::kill(State& s) {
    // Keeps a second kill from lowering m_live and the count of the object twice.
    if (s.dead) return;
    s.dead = true;
    --m_live;
    // The pointer serves only as a key and is not followed, so this also works when the object is
    // already gone.
    auto it = m_perObject.find(s.object);
    // The entry goes when its count reaches 0, which lets mayHave() test for presence alone.
    if (it != m_perObject.end() && --it->second == 0) m_perObject.erase(it);
    m_needsCompact = true;
}

void TweenSystem::mergePending() {
    if (m_pendingStates.empty()) return;
    // Pending tweens were made after those in the main arrays, so appending them in order keeps
    // the ids ascending.
    for (auto& s : m_pendingStates) m_states.push_back(std::move(s));
    for (auto& s : m_pendingSteps) m_steps.push_back(std::move(s));
    m_pendingStates.clear();
    m_pendingSteps.clear();
}

void TweenSystem::compact() {
    // Moving entries would upset the indexes of the running phase. The flag stays set, and the
    // phase compacts when it ends.
    if (m_inPhase) return;
    // Live entries slide down to w in their old order: live, dead, live becomes two entries with
    // the third now at index 1. Swapping the last one in instead would break the ascending ids.
    size_t w = 0;
    for (size_t r = 0; r < m_states.size(); ++r) {
        if (m_states[r].dead) continue;
        // Avoids moving an entry onto itself, which could empty its strings and functions.
        if (w != r) {
            m_states[w] = std::move(m_states[r]);
            m_steps[w] = std::move(m_steps[r]);
        }
        ++w;
    }
    m_states.resize(w);
    m_steps.resize(w);
    m_needsCompact = false;
}

// Drops the tweens of vanished objects at once, along with whatever their C++ steps hold, instead
// of leaving them to the next phase.
void TweenSystem::onSceneUnloaded() {
    killWhere([](const State& s, const Steps&) { return s.ref.expired() || s.object->isDestroyed(); });
    compact();
}

// ---- queries ----------------------------------------------------------------------------------

template <class F>
int TweenSystem::killWhere(F&& pred) {
    // Covers the pending arrays as well, so tweens made earlier in the same phase are reached.
    // kill() moves no entries, so the plain index loops stay right.
    int n = 0;
    for (size_t i = 0; i < m_states.size(); ++i)
        if (!m_states[i].dead && pred(m_states[i], m_steps[i])) {
            kill(m_states[i]);
            ++n;
        }
    for (size_t i = 0; i < m_pendingStates.size(); ++i)
        if (!m_pendingStates[i].dead && pred(m_pendingStates[i], m_pendingSteps[i])) {
            kill(m_pendingStates[i]);
            ++n;
        }
    return n;
}

TweenSystem::State* TweenSystem::find(uint64_t id) {
    return const_cast<State*>(static_cast<const TweenSystem*>(this)->find(id));
}

const TweenSystem::State* TweenSystem::find(uint64_t id) const {
    auto byId = [](const State& s, uint64_t v) { return s.id < v; };
    // Both arrays are sorted by id, so each takes a binary search. Killed tweens not yet compacted
    // are found too, which is why the callers go through live() or kill().
    for (const auto* list : {&m_states, &m_pendingStates}) {
        auto it = std::lower_bound(list->begin(), list->end(), id, byId);
        if (it != list->end() && it->id == id) return &*it;
    }
    return nullptr;
}

// Stricter than testing `dead`: a tween whose object was destroyed since the last phase is not
// marked yet, but no longer counts as running.
bool TweenSystem::live(const State& s) {
    return !s.dead && !s.ref.expired() && !s.object->isDestroyed();
}

bool TweenSystem::isRunning(uint64_t id) const {
    const State* s = find(id);
    return s && live(*s);
}

// Stopping twice does no harm: a marked tween is ignored by kill(), and a removed one is not
// found.
void TweenSystem::stop(uint64_t id) {
    if (State* s = find(id)) kill(*s);
}

// Spares the scan over all tweens for an object that has none. The count includes pending tweens.
bool TweenSystem::mayHave(const GameObject& obj) const {
    return m_perObject.count(&obj) != 0;
}

bool TweenSystem::isRunning(const GameObject& obj) const {
    if (!mayHave(obj)) return false;
    for (const auto* list : {&m_states, &m_pendingStates})
        for (const State& s : *list)
            if (s.object == &obj && live(s)) return true;
    return false;
}

bool TweenSystem::isRunning(const GameObject& obj, TweenKind kind) const {
    if (!mayHave(obj)) return false;
    for (const auto* list : {&m_states, &m_pendingStates})
        for (const State& s : *list)
            if (s.object == &obj && s.kind == kind && live(s)) return true;
    return false;
}

int TweenSystem::stop(const GameObject& obj, bool includeChildren) {
    // With children the shortcut cannot be taken, since a child may have tweens when the object
    // itself has none.
    if (!includeChildren && !mayHave(obj)) return 0;
    return killWhere([&](const State& s, const Steps&) {
        // Has to precede the walk up the parents, which follows s.object.
        if (!live(s)) return false;
        return includeChildren ? isDescendantOrSelf(s.object, &obj) : s.object == &obj;
    });
}

int TweenSystem::stop(const GameObject& obj, TweenKind kind) {
    if (!mayHave(obj)) return 0;
    return killWhere(
        [&](const State& s, const Steps&) { return s.object == &obj && s.kind == kind && live(s); });
}

// A name need not be unique: every live tween of this object that bears it is stopped, but none of
// its children's.
int TweenSystem::stopByName(const GameObject& obj, std::string_view name) {
    if (!mayHave(obj)) return 0;
    return killWhere(
        [&](const State& s, const Steps& st) { return s.object == &obj && st.name == name && live(s); });
}

void TweenSystem::stopAll() {
    killWhere([](const State&, const Steps&) { return true; });
}

// Includes pending tweens. One whose object has been destroyed still counts until it is marked
// dead.
size_t TweenSystem::count() const {
    return m_live;
}

// ---- handles ----------------------------------------------------------------------------------

bool TweenHandle::isRunning() const {
    // The handle looks the tween up by id, so it is not affected when entries move within the
    // arrays.
    return m_system && m_system->isRunning(m_id);
}

void TweenHandle::stop() const {
    if (m_system) m_system->stop(m_id);
}

}  // namespace rw
