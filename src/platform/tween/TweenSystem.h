#pragma once
// Runs every tween of one engine in the frame's tween phase. Game code goes through Tween (Tween.h);
// this class holds the pool. Tweens live in two parallel arrays kept in the order they were made:
// the state the update touches every frame, and the steps (names, callbacks) it touches only
// when it calls them. Updating allocates nothing; the arrays grow only when tweens are made.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/tween/PositionAccess.h"
#include "platform/tween/Tween.h"

namespace rw {

class Component;
class Engine;
struct OpInfo;

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    /// What a tween drives. `values` is the end value of a to tween, the start value of a from
    /// tween, or the amount of an add, by or punch tween; `from` is the start of a value tween.
    /// `axes` says which of x, y, z are given (bits 1, 2, 4; value tweens ignore it); `size` is
    /// the number of components of a value tween (1 float … 4 Color).
    struct Target {
        TweenKind kind = TweenKind::Value;
        unsigned axes = 7;
        int size = 3;
        float values[4] = {0, 0, 0, 0};
        float from[4] = {0, 0, 0, 0};
    };
    TweenHandle start(GameObject& obj, const Target& what, TweenParams params);

    bool isRunning(const GameObject& obj) const;
    bool isRunning(const GameObject& obj, TweenKind kind) const;
    bool isRunning(uint64_t id) const;
    int stop(const GameObject& obj, bool includeChildren = false);
    int stop(const GameObject& obj, TweenKind kind);
    int stopByName(const GameObject& obj, std::string_view name);
    void stop(uint64_t id);
    void stopAll();
    /// Live tweens (delayed, running or held).
    size_t count() const;
    /// Makes room for `n` tweens so that making them does not grow the pool.
    void reserve(size_t n);

    /// Installs a position access for a kind of transform (see PositionAccess.h). Installing the
    /// same access twice has no effect.
    void addPositionAccess(const PositionAccess& access);

    void onTweenPhase() override;
    void onSceneUnloaded() override;

    struct State;
    struct Steps;

private:
    struct Step;
    void process(size_t i, double nowScaled, double nowReal);
    void begin(State& s);
    void apply(size_t i, float u);
    void callStep(Step& step, const OpArg& arg);
    void kill(State& s);
    static bool live(const State& s);
    /// False when no tween was made on `obj` (or all of them have ended): the scans can be skipped.
    bool mayHave(const GameObject& obj) const;
    void removeConflicts(const GameObject& obj, TweenKind kind, unsigned axes, const Steps& steps);
    const PositionAccess& accessFor(const Transform& t) const;
    State* find(uint64_t id);
    const State* find(uint64_t id) const;
    template <class F>
    int killWhere(F&& pred);
    void mergePending();
    void compact();

    // Tweens in the order they were made (ids increase). Tweens made during the tween phase wait
    // in the pending arrays until the running ones are done, so that no step ever runs from
    // storage that moves under it.
    std::vector<State> m_states;
    std::vector<Steps> m_steps;
    std::vector<State> m_pendingStates;
    std::vector<Steps> m_pendingSteps;
    std::vector<PositionAccess> m_access;
    // Live tweens per object (by address; an address reused by a new object only costs a scan).
    std::unordered_map<const GameObject*, uint32_t> m_perObject;
    uint64_t m_nextId = 1;
    size_t m_live = 0;
    bool m_needsCompact = false;
    bool m_inPhase = false;
};

}  // namespace rw
