#pragma once
// The engine: owns the scenes and their objects, the clocks, the random source, the delayed
// calls, the timed sequences and the engine systems (physics, tweens, rendering, audio …), and
// runs the frame. Each Engine is independent: a test builds a fresh one and nothing leaks out.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/DataError.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/TimedSequence.h"

namespace rw {

class Component;
class GameObject;
struct OpInfo;

/// Wall-clock milliseconds the last frame spent in each part of the frame (a measurement aid for
/// --frame-stats; gameplay never reads it).
struct FramePhaseTimes {
    double input = 0;    ///< systems' input phase (devices, the input script)
    double physics = 0;  ///< the physics steps with their hooks and events
    double frame = 0;    ///< starts, onFrame, delayed calls, sequences, tweens, late frame, end of frame
    double render = 0;   ///< drawing and showing the frame
    double load = 0;     ///< background scene loads, destruction and the scene replacement
};

struct EngineConfig {
    /// The folder holding scenes/, prefabs/ and levels/.
    std::string assetsDir = RAMPWAY_ASSETS_DIR;
    /// No window, no audio device.
    bool headless = true;
    uint64_t seed = 1;
    /// Most physics steps one frame may run (a slow frame drops time rather than spiralling).
    int maxPhysicsStepsPerFrame = 8;
    /// Milliseconds a frame may spend making the objects of the next scene while the current one
    /// goes on (see SceneManager); 0, the default, makes a scene whole in the frame it activates.
    double sceneBuildBudgetMs = 0;
    /// With a build budget, read and parse scene files on a worker thread instead of in a frame (how
    /// many frames that takes then depends on the machine, so stepped tests leave it off).
    bool parseScenesOnWorker = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine running on this thread (the most recently constructed live one), or nullptr.
    static Engine* current();

    const EngineConfig& config() const { return m_config; }
    GameTime& time() { return m_time; }
    const GameTime& time() const { return m_time; }
    Random& random() { return m_random; }
    SceneManager& scenes() { return m_scenes; }
    const SceneManager& scenes() const { return m_scenes; }
    Resources& resources() { return m_resources; }
    /// The drawable area (the window updates it; headless it is 1280×720 unless set).
    Screen& screen() { return m_screen; }
    const Screen& screen() const { return m_screen; }

    /// Runs one frame of `unscaledDelta` seconds (see the order at the top of Engine.cpp).
    void frame(double unscaledDelta);
    /// Runs frames of `dt` until `seconds` of unscaled time have passed.
    void runFor(double seconds, double dt = 1.0 / 60.0);
    void runFrames(int count, double dt = 1.0 / 60.0);
    /// Where the last frame's time went (see FramePhaseTimes).
    const FramePhaseTimes& lastFramePhases() const { return m_phases; }
    /// True once something asked the application to quit.
    bool quitRequested() const { return m_quit; }
    void requestQuit() { m_quit = true; }

    // --- systems
    template <class T>
    T& system();
    template <class T>
    T* findSystem() const;
    template <class T>
    T& addSystem(std::unique_ptr<T> system);

    // --- objects
    /// A new active object at the root of the active scene (or under `parent`).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// Destroys the object (with its children) at the end of the frame, or after `delay` seconds of game
    /// time.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component);
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    /// Keeps a root object alive across scene loads.
    void dontDestroyOnLoad(GameObject* object);
    /// Finds an active object by name or by path "A/B/C" from a root, in the active and the persistent scene.
    GameObject* find(std::string_view pathOrName) const;
    /// As find, but inactive objects are found too.
    GameObject* findIncludingInactive(std::string_view pathOrName) const;
    /// As findIncludingInactive, among these roots and their descendants only.
    static GameObject* findAmong(const std::vector<std::shared_ptr<GameObject>>& roots,
                                 std::string_view pathOrName);
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// The first active and enabled component of type T in the loaded scenes.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    Component* findComponentOfType(const TypeInfo& type, bool includeInactive = false) const;

    Scene& activeScene() { return *m_activeScene; }
    Scene& persistentScene() { return *m_persistentScene; }

    // --- plumbing for the core (scene building, delayed calls, sequences)
    /// Calls `hook` on the component, logging (with the object path) instead of letting an exception escape.
    /// A component whose onCreate, onEnable or onStart throws is disabled for good: it is never called
    /// again (no hook, operation or contact). False when the hook threw or the component is disabled so.
    template <class F>
    bool safeCall(Component& c, const char* hookName, F&& hook);
    /// The first broken-data failure of a component's set-up (a DataError), "" when none; a run of
    /// the game ends with exit code 2 and this message.
    const std::string& dataError() const { return m_dataError; }
    void scheduleCall(Component& c, const OpInfo& op, float delay);
    void cancelScheduledCalls(const Component& c, std::string_view operation);
    bool isCallScheduled(const Component& c, std::string_view operation) const;
    size_t pendingCallCount() const;
    void startSequence(Component& owner, std::string name, TimedSequence sequence);
    void stopSequences(const Component& owner, std::string_view name);  // empty name: all
    bool isSequenceRunning(const Component& owner, std::string_view name) const;
    /// Every live component, in creation order (for systems that visit components).
    const std::vector<Component*>& allComponents() const { return m_components; }
    /// Calls onImmediateGui of every active, enabled, started component (the overlay's draw).
    void dispatchImmediateGui();

    // Called by GameObject and the scene builder.
    void registerComponent(Component& c);
    void activateTree(GameObject& root);
    void componentBecameLive(Component& c, bool live);
    void objectDeactivated(GameObject& o);
    void attachRoot(std::shared_ptr<GameObject> object, Scene& scene);
    std::shared_ptr<GameObject> detach(GameObject& object);
    void replaceScene(std::unique_ptr<Scene> scene);
    /// Throws away an object tree that a loader built but could not finish (no hooks run).
    void discardBuilt(GameObject& root);
    /// Forgets a component that was taken off its object without hooks (kept in memory to the end of the
    /// frame).
    void releaseComponentLater(std::shared_ptr<Component> component);
    void notifySceneLoaded();

    struct PendingCall;
    struct RunningSequence;

private:
    struct DelayedDestroy {
        std::weak_ptr<GameObject> object;
        double at;
    };

    void hookFailed(Component& c, const char* hookName, const char* what, bool dataError);
    void runPhysicsSteps();
    void runStarts();
    void runScheduledCalls();
    void resumeSequences(bool endOfFrame);
    void resumeOne(size_t index);
    bool untilHolds(RunningSequence& seq);
    void runDeferredDestruction();
    /// Destroys now (hooks run). With `unlink` false the object stays in its parent's (or its
    /// scene's) list for the caller to sweep, so a batch of siblings costs one pass, not one each.
    void destroyNow(GameObject& o, bool unlink = true);
    void destroyComponentNow(Component& c);
    void compactComponents();
    void visitObjects(const std::function<bool(GameObject&)>& fn) const;
    std::vector<EngineSystem*> sortedSystems() const;
    void refreshSystemOrder();
    /// Calls `hook` on every live, started component of a snapshot of the component list.
    void dispatch(void (Component::*hook)(), const char* hookName);
    /// Calls `hook` on every system, in their order (a system made by an earlier phase joins first).
    template <class Hook>
    void forEachSystem(Hook&& hook);

    EngineConfig m_config;
    GameTime m_time;
    Random m_random;
    SceneManager m_scenes;
    Resources m_resources;
    Screen m_screen;
    Engine* m_previousCurrent = nullptr;
    bool m_quit = false;
    std::string m_dataError;
    double m_physicsAccumulator = 0;
    FramePhaseTimes m_phases;

    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_persistentScene;

    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::map<std::type_index, EngineSystem*> m_systemByType;
    std::vector<EngineSystem*> m_systemOrder;
    bool m_systemsDirty = false;

    std::vector<Component*> m_components;
    std::vector<Component*> m_snapshot;
    std::vector<std::weak_ptr<Component>> m_startQueue;
    bool m_componentsDirty = false;

    std::vector<std::unique_ptr<PendingCall>> m_callHeap;  // min-heap on (due, sequence number)
    uint64_t m_callCounter = 0;
    std::vector<std::unique_ptr<RunningSequence>> m_sequences;

    std::vector<std::shared_ptr<GameObject>> m_destroyQueue;
    std::vector<std::vector<std::shared_ptr<GameObject>>*> m_sweepLists;
    std::vector<std::shared_ptr<Component>> m_componentDestroyQueue;
    std::vector<DelayedDestroy> m_delayedDestroys;
};

// ---- templates --------------------------------------------------------------------------------

template <class T>
T& Engine::system() {
    if (T* s = findSystem<T>()) return *s;
    return addSystem(std::make_unique<T>(*this));
}

template <class T>
T* Engine::findSystem() const {
    auto it = m_systemByType.find(typeid(T));
    return it == m_systemByType.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T& Engine::addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    m_systemByType[typeid(T)] = &ref;
    m_systems.push_back(std::move(system));
    m_systemsDirty = true;
    return ref;
}

template <class Hook>
void Engine::forEachSystem(Hook&& hook) {
    refreshSystemOrder();
    for (EngineSystem* s : m_systemOrder) std::invoke(hook, *s);
}

template <class F>
bool Engine::safeCall(Component& c, const char* hookName, F&& hook) {
    if (c.m_failed) return false;
    try {
        hook();
        return true;
    } catch (const DataError& e) {
        hookFailed(c, hookName, e.what(), true);
    } catch (const std::exception& e) {
        hookFailed(c, hookName, e.what(), false);
    } catch (...) {
        hookFailed(c, hookName, nullptr, false);
    }
    return false;
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (Component* c : m_components) {
        if (c->isDestroyed() || c->gameObject().beingBuilt()) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
void Engine::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (Component* c : m_components) {
        if (c->isDestroyed() || c->gameObject().beingBuilt()) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
}

}  // namespace rw
