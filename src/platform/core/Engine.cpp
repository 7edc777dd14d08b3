// The frame, in order (pinned by a test):
//   1. input            systems' onInputPhase (the input script, devices, touches, keys)
//   2. start            onStart of components that became live since the last frame, so that no
//                       physics step, trigger or contact reaches a component before its start
//   3. physics          while the accumulator of scaled time holds a fixed step (at most
//                       maxPhysicsStepsPerFrame): components' onPhysicsStep, then systems'
//                       onPhysicsWorldStep (the world steps and delivers trigger/collision events);
//                       then systems' onAfterPhysics with the interpolation factor
//   4. background load  each scene load takes its step: read, parse, wait for activation (one a
//                       frame); with a build budget, as many steps (of making the scene's objects
//                       too) as the budget holds, at least one
//   5. start            onStart of components that became live during the physics phase
//   6. frame            components' onFrame
//   7. delayed calls    ScheduleCall entries that are due
//   8. sequences        TimedSequence resumptions (waits in scaled or real time, next frame, until)
//   9. tweens           systems' onTweenPhase
//  10. late frame       components' onLateFrame
//  11. render           systems' onRenderPhase (3D, screen widgets, immediate-mode overlay)
//  12. end of frame     sequences waiting for the end of the frame, systems' onEndOfFrame
//  13. destruction      objects and components destroyed during the frame (or whose delay ran out)
//  14. scene load       a load that is ready (built) and allowed to activate replaces the active
//                       scene; then a pending scene load does (with a build budget it starts
//                       building instead, and activates when ready)
// Within each phase the systems run in the order of SystemOrder (EngineSystem.h).
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Transform.h"
#include "platform/core/detail/EngineInternals.h"

namespace rw {
namespace {
thread_local Engine* t_current = nullptr;
}  // namespace

Engine::Engine(EngineConfig config)
    : m_config(std::move(config)), m_random(m_config.seed), m_scenes(*this), m_resources(*this) {
    m_previousCurrent = t_current;
    t_current = this;
    Registry::resetRecords();
    m_activeScene = std::make_unique<Scene>("Untitled", -1);
    m_persistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    m_callHeap.reserve(64);
}

Engine::~Engine() {
    m_scenes.discardUnfinishedLoads();
    // Destroy every object (onDisable/onDestroy run) before the systems go.
    for (Scene* s : {m_activeScene.get(), m_persistentScene.get()}) {
        auto roots = s->m_roots;
        for (auto& r : roots) destroyNow(*r, false);
        s->m_roots.clear();
    }
    m_components.clear();
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    for (auto& seq : m_sequences)
        if (seq->handle) seq->handle.destroy();
    m_sequences.clear();
    m_callHeap.clear();
    // Systems go in reverse order of creation.
    while (!m_systems.empty()) m_systems.pop_back();
    m_components.clear();
    Registry::resetRecords();
    if (t_current == this) t_current = m_previousCurrent;
}

Engine* Engine::current() {
    return t_current;
}

void Engine::refreshSystemOrder() {
    // A system made during a phase (first use) joins the order here, between phases, so that no
    // phase loop sees its list change under it.
    if (!m_systemsDirty) return;
    m_systemsDirty = false;
    m_systemOrder = sortedSystems();
}

std::vector<EngineSystem*> Engine::sortedSystems() const {
    std::vector<EngineSystem*> out;
    for (auto& s : m_systems) out.push_back(s.get());
    std::stable_sort(out.begin(), out.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
    return out;
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::frame(double unscaledDelta) {
    Engine* previous = t_current;
    t_current = this;
    m_time.beginFrame(unscaledDelta);
    // Each phase's wall time, for the frame-stats tool (a few clock reads a frame).
    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    auto lap = [&mark](double& into) {
        auto now = Clock::now();
        into += std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    m_phases = {};

    forEachSystem(&EngineSystem::onInputPhase);
    lap(m_phases.input);
    runStarts();
    runPhysicsSteps();
    lap(m_phases.physics);
    m_scenes.advanceBackgroundLoads();
    lap(m_phases.load);
    runStarts();
    dispatch(&Component::onFrame, "onFrame");
    runScheduledCalls();
    resumeSequences(false);
    forEachSystem(&EngineSystem::onTweenPhase);
    dispatch(&Component::onLateFrame, "onLateFrame");
    lap(m_phases.frame);
    forEachSystem(&EngineSystem::onRenderPhase);
    lap(m_phases.render);
    resumeSequences(true);
    forEachSystem(&EngineSystem::onEndOfFrame);
    lap(m_phases.frame);
    runDeferredDestruction();
    m_scenes.processPendingLoad();
    lap(m_phases.load);
    t_current = previous ? previous : this;
}

void Engine::runFor(double seconds, double dt) {
    double end = m_time.unscaledTimeExact() + seconds - dt * 0.5;
    while (m_time.unscaledTimeExact() < end && !m_quit) frame(dt);
}

void Engine::runFrames(int count, double dt) {
    for (int i = 0; i < count && !m_quit; ++i) frame(dt);
}

void Engine::runPhysicsSteps() {
    m_physicsAccumulator += m_time.unscaledDeltaTime() * static_cast<double>(m_time.timeScale());
    int steps = 0;
    // A small tolerance keeps 1/50 s frames from losing a step to rounding.
    while (m_physicsAccumulator + 1e-9 >= GameTime::kFixedStep) {
        if (steps == m_config.maxPhysicsStepsPerFrame) {
            m_physicsAccumulator = 0;  // drop the backlog rather than spiral
            break;
        }
        m_physicsAccumulator -= GameTime::kFixedStep;
        ++steps;
        m_time.setInPhysicsStep(true);
        dispatch(&Component::onPhysicsStep, "onPhysicsStep");
        forEachSystem([](EngineSystem& s) { s.onPhysicsWorldStep(GameTime::kFixedStep); });
        m_time.advanceFixed();
        m_time.setInPhysicsStep(false);
    }
    if (m_physicsAccumulator < 0) m_physicsAccumulator = 0;
    double alpha = m_physicsAccumulator / GameTime::kFixedStep;
    forEachSystem([alpha](EngineSystem& s) { s.onAfterPhysics(alpha); });
}

void Engine::runStarts() {
    // Starts may add components whose own start must also run before their first frame.
    for (int round = 0; round < 16 && !m_startQueue.empty(); ++round) {
        auto queue = std::move(m_startQueue);
        m_startQueue.clear();
        for (auto& weak : queue) {
            auto c = weak.lock();
            if (!c) continue;
            c->m_startQueued = false;
            if (c->m_destroyed || c->m_started) continue;
            if (!c->m_live) continue;  // queued again when it next becomes live
            c->m_started = true;
            safeCall(*c, "onStart", [&] { c->onStart(); });
        }
    }
}

}  // namespace rw
