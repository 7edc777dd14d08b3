// The frame, in order (pinned by a test):
//   1. input            systems' onInputPhase (the input script, devices, touches, keys)
//   2. start            onStart of components that became live since the last frame, so that no
//                       physics step, trigger or contact reaches a component before its start
//   3. physics          while the accumulator of scaled time holds a fixed step (at most
//                       maxPhysicsStepsPerFrame): components' onPhysicsStep, then systems'
//                       onPhysicsWorldStep (the world steps and delivers trigger/collision events);
//                       then systems' onAfterPhysics with the interpolation factor
//   4. background load  each background scene load takes one step (read, parse, wait for activation)
//   5. start            onStart of components that became live during the physics phase
//   6. frame            components' onFrame
//   7. delayed calls    ScheduleCall entries that are due
//   8. sequences        TimedSequence resumptions (waits in scaled or real time, next frame, until)
//   9. tweens           systems' onTweenPhase
//  10. late frame       components' onLateFrame
//  11. render           systems' onRenderPhase (3D, screen widgets, immediate-mode overlay)
//  12. end of frame     sequences waiting for the end of the frame, systems' onEndOfFrame
//  13. destruction      objects and components destroyed during the frame (or whose delay ran out)
//  14. scene load       a background load that is ready and allowed to activate replaces the active
//                       scene; then a pending scene load does
// Within each phase the systems run in the order of SystemOrder (EngineSystem.h).
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Transform.h"

namespace rw {
namespace {
thread_local Engine* t_current = nullptr;
// Delays arrive as float seconds (0.15f is 0.15000000596 s): a call or wait is due when the clock is
// within this much of its time, so that it fires in the frame that lands on it, not one frame later.
constexpr double kDueTolerance = 1e-5;
}  // namespace

struct Engine::PendingCall {
    std::weak_ptr<Component> target;
    const OpInfo* op;
    double due;
    uint64_t order;
    bool cancelled = false;
};

struct Engine::RunningSequence {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    std::string name;
    TimedSequence::Handle handle;
    bool running = false;
    bool stopped = false;
};

namespace detail {
double scaledNow(Engine& e) {
    return e.time().timeExact();
}
double realNow(Engine& e) {
    return e.time().unscaledTimeExact();
}
uint64_t frameNow(Engine& e) {
    return e.time().frameCount();
}
}  // namespace detail

static bool callLater(const std::unique_ptr<Engine::PendingCall>& a,
                      const std::unique_ptr<Engine::PendingCall>& b);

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

// ---- components -------------------------------------------------------------------------------

void Engine::registerComponent(Component& c) {
    m_components.push_back(&c);
}

void Engine::hookFailed(Component& c, const char* hookName, const char* what, bool dataError) {
    std::string line = std::string(c.typeName()) + "." + hookName + " failed";
    if (what) line += std::string(": ") + what;
    std::string_view hook(hookName);
    if (hook == "onCreate" || hook == "onEnable" || hook == "onStart") {
        // Half set up, it would fail again (or worse) in every later hook: it is left out from now on.
        c.m_failed = true;
        c.m_live = false;
        line += "; " + std::string(c.typeName()) + " is disabled";
        if (dataError && m_dataError.empty())
            m_dataError = what ? std::string(what) : std::string(c.typeName()) + " data";
    }
    Log::writeFor(LogLevel::Error, &c.gameObject(), line);
}

void Engine::componentBecameLive(Component& c, bool live) {
    if (c.m_failed) return;
    if (live) {
        c.m_live = true;
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(c.weak_from_this());
        }
        safeCall(c, "onEnable", [&] { c.onEnable(); });
    } else {
        c.m_live = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::objectDeactivated(GameObject& o) {
    // Sequences stop when their owner's object goes inactive.
    for (auto& seq : m_sequences) {
        if (seq->stopped) continue;
        auto owner = seq->owner.lock();
        if (owner && &owner->gameObject() == &o) {
            seq->stopped = true;
            if (!seq->running && seq->handle) {
                seq->handle.destroy();
                seq->handle = {};
            }
        }
    }
}

void Engine::activateTree(GameObject& root) {
    root.m_building = false;
    std::function<void(GameObject&)> unmark = [&](GameObject& o) {
        o.m_building = false;
        for (auto& ch : o.m_children) unmark(*ch);
    };
    unmark(root);
    bool parentActive = root.m_parent ? root.m_parent->m_activeInHierarchy : root.m_scene != nullptr;
    root.refreshActive(parentActive);
}

void Engine::dispatch(void (Component::*hook)(), const char* hookName) {
    // A snapshot: components made during the pass wait for the next one, and those destroyed or
    // disabled by an earlier hook of the pass are skipped.
    m_snapshot = m_components;
    for (Component* c : m_snapshot)
        if (!c->m_destroyed && c->m_started && c->m_live) safeCall(*c, hookName, [c, hook] { (c->*hook)(); });
}

void Engine::dispatchImmediateGui() {
    dispatch(&Component::onImmediateGui, "onImmediateGui");
}

// ---- objects ----------------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->m_parent = parent;
        raw->m_scene = parent->m_scene;
        parent->m_children.push_back(std::move(obj));
        raw->refreshActive(parent->m_activeInHierarchy);
    } else {
        attachRoot(std::move(obj), *m_activeScene);
        raw->refreshActive(true);
    }
    return raw;
}

void Engine::attachRoot(std::shared_ptr<GameObject> object, Scene& scene) {
    object->m_parent = nullptr;
    object->m_scene = &scene;
    std::function<void(GameObject&)> setScene = [&](GameObject& o) {
        o.m_scene = &scene;
        for (auto& ch : o.m_children) setScene(*ch);
    };
    setScene(*object);
    scene.m_roots.push_back(std::move(object));
}

std::shared_ptr<GameObject> Engine::detach(GameObject& object) {
    std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (object.m_parent)
        list = &object.m_parent->m_children;
    else if (object.m_scene)
        list = &object.m_scene->m_roots;
    std::shared_ptr<GameObject> keep;
    if (list) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
        if (it != list->end()) {
            keep = *it;
            list->erase(it);
        }
    }
    if (!keep) keep = object.shared_from_this();
    object.m_parent = nullptr;
    return keep;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = &object->transform().root().gameObject();
    if (root->m_scene == m_persistentScene.get()) return;
    auto keep = detach(*root);
    attachRoot(keep, *m_persistentScene);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->m_destroyed) return;
    if (delay > 0) {
        m_delayedDestroys.push_back({object->weak_from_this(), m_time.timeExact() + delay});
        return;
    }
    if (object->m_destroyQueued) return;
    object->m_destroyQueued = true;
    m_destroyQueue.push_back(object->shared_from_this());
}

void Engine::destroy(Component* component) {
    if (!component || component->m_destroyed) return;
    if (component == &component->gameObject().transform()) {
        Log::writeFor(LogLevel::Error, &component->gameObject(), "a Transform cannot be destroyed alone");
        return;
    }
    m_componentDestroyQueue.push_back(component->shared_from_this());
}

void Engine::destroyImmediate(GameObject* object) {
    if (!object || object->m_destroyed) return;
    auto keep = object->shared_from_this();
    destroyNow(*object);
}

void Engine::destroyImmediate(Component* component) {
    if (!component || component->m_destroyed) return;
    auto keep = component->shared_from_this();
    destroyComponentNow(*component);
}

void Engine::destroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    auto keep = c.shared_from_this();
    if (c.m_live) componentBecameLive(c, false);
    c.m_destroyed = true;
    stopSequences(c, {});
    if (c.m_created) safeCall(c, "onDestroy", [&] { c.onDestroy(); });
    GameObject& o = c.gameObject();
    auto it =
        std::find_if(o.m_components.begin(), o.m_components.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.m_components.end()) {
        m_componentDestroyQueue.push_back(*it);  // memory freed at the end of the frame
        o.m_components.erase(it);
    }
    m_componentsDirty = true;
}

void Engine::destroyNow(GameObject& o, bool unlink) {
    if (o.m_destroyed) return;
    auto keep = o.shared_from_this();
    // Deactivate first (onDisable down the tree), then onDestroy children first.
    if (o.m_activeInHierarchy) {
        bool self = o.m_activeSelf;
        o.m_activeSelf = false;
        o.refreshActive(false);
        o.m_activeSelf = self;
    }
    // The children go with the object: one clear instead of unlinking each from the list.
    auto kids = o.m_children;
    for (auto& ch : kids) {
        destroyNow(*ch, false);
        ch->m_parent = nullptr;
    }
    o.m_children.clear();
    o.m_destroyed = true;
    for (auto& c : o.m_components) {
        if (c->m_destroyed) continue;
        c->m_destroyed = true;
        stopSequences(*c, {});
        if (c->m_created) safeCall(*c, "onDestroy", [&] { c->onDestroy(); });
    }
    m_componentsDirty = true;
    // Memory freed at the end of the frame.
    m_destroyQueue.push_back(unlink ? detach(o) : o.shared_from_this());
}

void Engine::runDeferredDestruction() {
    if (!m_delayedDestroys.empty()) {
        double now = m_time.timeExact();
        for (size_t i = 0; i < m_delayedDestroys.size();) {
            if (m_delayedDestroys[i].at <= now + kDueTolerance) {
                if (auto o = m_delayedDestroys[i].object.lock()) destroy(o.get());
                m_delayedDestroys[i] = m_delayedDestroys.back();
                m_delayedDestroys.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Objects and components destroyed during the frame (their hooks may queue more). Memory is
    // released only after the component list forgets them.
    std::vector<std::shared_ptr<GameObject>> deadObjects;
    std::vector<std::shared_ptr<Component>> deadComponents;
    for (int round = 0; round < 8 && (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()); ++round) {
        auto objects = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        auto comps = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (auto& c : comps)
            if (!c->m_destroyed) destroyComponentNow(*c);
        // Many siblings destroyed together leave their list in one sweep.
        m_sweepLists.clear();
        for (auto& o : objects) {
            if (o->m_destroyed) continue;
            m_sweepLists.push_back(o->m_parent  ? &o->m_parent->m_children
                                   : o->m_scene ? &o->m_scene->m_roots
                                                : nullptr);
            destroyNow(*o, false);
        }
        std::sort(m_sweepLists.begin(), m_sweepLists.end());
        m_sweepLists.erase(std::unique(m_sweepLists.begin(), m_sweepLists.end()), m_sweepLists.end());
        for (auto* list : m_sweepLists)
            if (list)
                std::erase_if(*list, [](const std::shared_ptr<GameObject>& g) { return g->m_destroyed; });
        for (auto& o : objects) o->m_parent = nullptr;
        for (auto& o : objects) deadObjects.push_back(std::move(o));
        for (auto& c : comps) deadComponents.push_back(std::move(c));
    }
    for (auto& o : m_destroyQueue) deadObjects.push_back(std::move(o));
    for (auto& c : m_componentDestroyQueue) deadComponents.push_back(std::move(c));
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    if (m_componentsDirty) compactComponents();
}

void Engine::compactComponents() {
    std::erase_if(m_components, [](Component* c) { return c->m_destroyed; });
    m_componentsDirty = false;
}

void Engine::replaceScene(std::unique_ptr<Scene> scene) {
    auto roots = m_activeScene->m_roots;
    for (auto& r : roots) destroyNow(*r, false);
    m_activeScene->m_roots.clear();
    // Scheduled calls and sequences of destroyed components are dropped as their owners expire.
    compactComponents();
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    forEachSystem(&EngineSystem::onSceneUnloaded);
    m_activeScene = std::move(scene);
}

void Engine::discardBuilt(GameObject& root) {
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.m_destroyed = true;
        for (auto& c : o.m_components) c->m_destroyed = true;
        for (auto& ch : o.m_children) mark(*ch);
    };
    mark(root);
    std::shared_ptr<GameObject> keep = root.m_parent ? detach(root) : root.shared_from_this();
    compactComponents();
}

void Engine::releaseComponentLater(std::shared_ptr<Component> component) {
    component->m_destroyed = true;
    m_componentDestroyQueue.push_back(std::move(component));
    m_componentsDirty = true;
}

void Engine::notifySceneLoaded() {
    forEachSystem(&EngineSystem::onSceneLoaded);
}

void Engine::visitObjects(const std::function<bool(GameObject&)>& fn) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (o.m_destroyed) return true;
        if (!fn(o)) return false;
        for (auto& ch : o.m_children)
            if (!walk(*ch)) return false;
        return true;
    };
    for (Scene* s : {m_activeScene.get(), m_persistentScene.get()})
        for (auto& r : s->m_roots)
            if (!walk(*r)) return;
}

GameObject* Engine::findIncludingInactive(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.find('/') != std::string_view::npos) {
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = path.substr(slash + 1);
        for (Scene* s : {m_activeScene.get(), m_persistentScene.get()})
            for (auto& r : s->m_roots)
                if (!r->m_destroyed && r->m_name == rootName)
                    if (GameObject* f = r->findChild(rest)) return f;
        return nullptr;
    }
    GameObject* found = nullptr;
    visitObjects([&](GameObject& o) {
        if (o.m_name == path) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* Engine::find(std::string_view path) const {
    if (path.find('/') != std::string_view::npos) {
        GameObject* o = findIncludingInactive(path);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    GameObject* found = nullptr;
    visitObjects([&](GameObject& o) {
        if (o.m_activeInHierarchy && o.m_name == path) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    visitObjects([&](GameObject& o) {
        if (o.m_activeInHierarchy && o.m_tag == tag) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    visitObjects([&](GameObject& o) {
        if (o.m_activeInHierarchy && o.m_tag == tag) out.push_back(&o);
        return true;
    });
}

Component* Engine::findComponentOfType(const TypeInfo& type, bool includeInactive) const {
    for (Component* c : m_components) {
        if (c->m_destroyed) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (c->typeInfo() && c->typeInfo()->isA(type)) return c;
    }
    return nullptr;
}

// ---- delayed calls ----------------------------------------------------------------------------

static bool callLater(const std::unique_ptr<Engine::PendingCall>& a,
                      const std::unique_ptr<Engine::PendingCall>& b) {
    if (a->due != b->due) return a->due > b->due;
    return a->order > b->order;
}

void Engine::scheduleCall(Component& c, const OpInfo& op, float delay) {
    auto call = std::make_unique<PendingCall>();
    call->target = c.weak_from_this();
    call->op = &op;
    call->due = m_time.timeExact() + std::max(0.0f, delay);
    call->order = m_callCounter++;
    m_callHeap.push_back(std::move(call));
    std::push_heap(m_callHeap.begin(), m_callHeap.end(), callLater);
}

void Engine::cancelScheduledCalls(const Component& c, std::string_view operation) {
    for (auto& call : m_callHeap) {
        auto t = call->target.lock();
        if (t.get() == &c && (operation.empty() || call->op->name == operation)) call->cancelled = true;
    }
}

bool Engine::isCallScheduled(const Component& c, std::string_view operation) const {
    for (auto& call : m_callHeap) {
        if (call->cancelled) continue;
        auto t = call->target.lock();
        if (t.get() == &c && (operation.empty() || call->op->name == operation)) return true;
    }
    return false;
}

size_t Engine::pendingCallCount() const {
    return static_cast<size_t>(std::count_if(m_callHeap.begin(), m_callHeap.end(),
                                             [](auto& c) { return !c->cancelled && !c->target.expired(); }));
}

void Engine::runScheduledCalls() {
    double now = m_time.timeExact() + kDueTolerance;
    while (!m_callHeap.empty() && m_callHeap.front()->due <= now) {
        std::pop_heap(m_callHeap.begin(), m_callHeap.end(), callLater);
        std::unique_ptr<PendingCall> call = std::move(m_callHeap.back());
        m_callHeap.pop_back();
        if (call->cancelled) continue;
        auto target = call->target.lock();
        if (!target || target->m_destroyed) continue;  // dropped with its component
        const OpInfo* op = call->op;
        OpArg none;
        safeCall(*target, op->name.c_str(), [&] { op->invoke(target.get(), none); });
    }
}

// ---- timed sequences --------------------------------------------------------------------------

void Engine::startSequence(Component& owner, std::string name, TimedSequence sequence) {
    if (!sequence.valid()) return;
    if (owner.m_destroyed || !owner.gameObject().activeInHierarchy()) {
        Log::writeFor(LogLevel::Error, &owner.gameObject(),
                      "cannot start sequence \"" + name + "\": the object is inactive");
        return;
    }
    auto seq = std::make_unique<RunningSequence>();
    seq->owner = owner.weak_from_this();
    seq->ownerRaw = &owner;
    seq->name = std::move(name);
    seq->handle = sequence.release();
    seq->handle.promise().engine = this;
    m_sequences.push_back(std::move(seq));
    resumeOne(m_sequences.size() - 1);  // runs up to its first wait
}

void Engine::resumeOne(size_t index) {
    RunningSequence* seq = m_sequences[index].get();
    auto owner = seq->owner.lock();
    if (!owner || seq->stopped || !seq->handle) return;
    seq->running = true;
    seq->handle.promise().waitKind = TimedSequence::WaitKind::None;
    try {
        seq->handle.resume();
    } catch (...) {
    }
    seq = m_sequences[index].get();  // the vector may have grown
    seq->running = false;
    auto& promise = seq->handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::writeFor(LogLevel::Error, &owner->gameObject(),
                          "sequence \"" + seq->name + "\" failed: " + e.what());
        } catch (...) {
            Log::writeFor(LogLevel::Error, &owner->gameObject(), "sequence \"" + seq->name + "\" failed");
        }
        seq->stopped = true;
    }
    if (seq->handle.done() || seq->stopped) {
        seq->handle.destroy();
        seq->handle = {};
        seq->stopped = true;
    }
}

bool Engine::untilHolds(RunningSequence& seq) {
    // A condition that throws would never hold: the sequence stops with a line naming its owner.
    auto owner = seq.owner.lock();
    auto& promise = seq.handle.promise();
    std::string failure;
    try {
        return promise.predicate && promise.predicate();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    Log::writeFor(LogLevel::Error, &owner->gameObject(),
                  std::string(owner->typeName()) + ": sequence \"" + seq.name +
                      "\" stopped: its WaitUntil condition threw: " + failure);
    seq.stopped = true;
    seq.handle.destroy();
    seq.handle = {};
    return false;
}

void Engine::resumeSequences(bool endOfFrame) {
    size_t count = m_sequences.size();  // sequences started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        RunningSequence* seq = m_sequences[i].get();
        if (seq->stopped || !seq->handle) continue;
        if (seq->owner.expired()) {
            seq->stopped = true;
            continue;
        }
        auto& p = seq->handle.promise();
        bool due = false;
        switch (p.waitKind) {
            case TimedSequence::WaitKind::EndOfFrame:
                due = endOfFrame;
                break;
            case TimedSequence::WaitKind::Scaled:
                due = !endOfFrame && m_time.timeExact() + kDueTolerance >= p.until;
                break;
            case TimedSequence::WaitKind::Realtime:
                due = !endOfFrame && m_time.unscaledTimeExact() + kDueTolerance >= p.until;
                break;
            case TimedSequence::WaitKind::NextFrame:
                due = !endOfFrame && m_time.frameCount() > p.frame;
                break;
            case TimedSequence::WaitKind::Until:
                if (!endOfFrame) due = untilHolds(*seq);
                break;
            case TimedSequence::WaitKind::None:
                due = !endOfFrame;
                break;
        }
        if (due) resumeOne(i);
    }
    if (!endOfFrame) {
        for (auto& s : m_sequences)
            if (s->stopped && s->handle && !s->running) {
                s->handle.destroy();
                s->handle = {};
            }
        std::erase_if(m_sequences, [](auto& s) { return s->stopped && !s->handle; });
    }
}

void Engine::stopSequences(const Component& owner, std::string_view name) {
    for (auto& seq : m_sequences) {
        if (seq->stopped || seq->ownerRaw != &owner) continue;
        if (!name.empty() && seq->name != name) continue;
        seq->stopped = true;
        if (!seq->running && seq->handle) {
            seq->handle.destroy();
            seq->handle = {};
        }
    }
}

bool Engine::isSequenceRunning(const Component& owner, std::string_view name) const {
    for (auto& seq : m_sequences)
        if (!seq->stopped && seq->ownerRaw == &owner && (name.empty() || seq->name == name)) return true;
    return false;
}

}  // namespace rw
