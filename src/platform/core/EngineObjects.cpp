/*
 * Creates, links, finds and destroys the objects of the scenes, and keeps the flat component list
 * that dispatch and the type searches run over. Parents and scenes own their objects through
 * shared pointers, while the component list holds raw pointers. Destruction therefore takes two
 * steps: hooks run and the destroyed flag is set, then the memory waits in the destroy queues
 * until the component list has been compacted. runDeferredDestruction does this for requests
 * queued during the frame, replaceScene at once for a whole scene. The component hooks called here
 * go through safeCall, which turns an exception into a log line.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <functional>

#include "platform/core/Transform.h"
#include "platform/core/detail/EngineInternals.h"

namespace rw {

// ---- components -------------------------------------------------------------------------------

void Engine::registerComponent(Component& c) {
    // Appending keeps creation order. The pointer does not own the component, so compactComponents
    // must drop it before the memory goes.
    m_components.push_back(&c);
}

// Reached from the catch blocks of safeCall. A throw in a set-up hook disables the component; a
// throw in another hook is only logged and the component goes on. For a type T whose onStart
// throws "x" the line reads "T.onStart failed: x; T is disabled".
void Engine::hookFailed(Component& c, const char* hookName, const char* what, bool dataError) {
    std::string line = std::string(c.typeName()) + "." + hookName + " failed";
    if (what) line += std::string(": ") + what;
    std::string_view hook(hookName);
    if (hook == "onCreate" || hook == "onEnable" || hook == "onStart") {
        // Half set up, it would fail again (or worse) in every later hook: it is left out from now on.
        c.m_failed = true;
        // dispatch now skips it, and m_failed makes safeCall return early, so not even onDisable
        // or onDestroy runs later.
        c.m_live = false;
        line += "; " + std::string(c.typeName()) + " is disabled";
        // The first message is kept; later data errors are only logged.
        if (dataError && m_dataError.empty())
            m_dataError = what ? std::string(what) : std::string(c.typeName()) + " data";
    }
    Log::writeFor(LogLevel::Error, &c.gameObject(), line);
}

void Engine::componentBecameLive(Component& c, bool live) {
    if (c.m_failed) return;
    if (live) {
        // Set before the hook: if onEnable throws, hookFailed clears it again, and that must be
        // the last word.
        c.m_live = true;
        if (!c.m_started && !c.m_startQueued) {
            // The flag keeps a component that is switched off and on before its start from being
            // queued twice. The queue holds weak pointers, so it does not keep a destroyed
            // component alive.
            c.m_startQueued = true;
            m_startQueue.push_back(c.weak_from_this());
        }
        safeCall(c, "onEnable", [&] { c.onEnable(); });
    } else {
        c.m_live = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

// Matches owners sitting directly on this object, not on its children. Scheduled calls are left
// alone.
void Engine::objectDeactivated(GameObject& o) {
    // Sequences stop when their owner's object goes inactive.
    for (auto& seq : m_sequences) {
        if (seq->stopped) continue;
        auto owner = seq->owner.lock();
        if (owner && &owner->gameObject() == &o) {
            seq->stopped = true;
            // A sequence that is executing right now cannot have its coroutine frame destroyed
            // beneath it, so it is only marked stopped. The handle is emptied after destroy so
            // that it cannot be destroyed twice.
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
    // The whole tree loses its building mark before activation, because the type searches skip
    // objects that still carry it.
    unmark(root);
    // An object without a parent counts as having an active one as soon as it belongs to a scene.
    bool parentActive = root.m_parent ? root.m_parent->m_activeInHierarchy : root.m_scene != nullptr;
    root.refreshActive(parentActive);
}

void Engine::dispatch(void (Component::*hook)(), const char* hookName) {
    // A snapshot: components made during the pass wait for the next one, and those destroyed or
    // disabled by an earlier hook of the pass are skipped.
    m_snapshot = m_components;
    // The snapshot is a member shared by all dispatches, so a hook must not start another
    // dispatch.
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
        // Parent, scene and list entry are in place before the active state is worked out. Under
        // an inactive parent the new object starts inactive in the hierarchy.
        raw->refreshActive(parent->m_activeInHierarchy);
    } else {
        attachRoot(std::move(obj), *m_activeScene);
        raw->refreshActive(true);
    }
    return raw;
}

// Does not take the object out of its former list; a caller moving an object detaches it first, as
// dontDestroyOnLoad does. Each object stores its own scene pointer, so the whole tree is walked.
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
            // Copied before the erase, since the list may hold the last reference.
            keep = *it;
            list->erase(it);
        }
    }
    // An object found in no list still gives the caller an owning pointer.
    if (!keep) keep = object.shared_from_this();
    object.m_parent = nullptr;
    return keep;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Given a child, this moves the whole tree it belongs to.
    GameObject* root = &object->transform().root().gameObject();
    if (root->m_scene == m_persistentScene.get()) return;
    auto keep = detach(*root);
    attachRoot(keep, *m_persistentScene);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object || object->m_destroyed) return;
    if (delay > 0) {
        // Due in game time: at time 10 a delay of 2.5 gives 12.5. The weak pointer lets the object
        // die earlier by other means.
        m_delayedDestroys.push_back({object->weak_from_this(), m_time.timeExact() + delay});
        return;
    }
    // Repeated requests for one object leave a single queue entry.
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
    // A component asked for twice is queued twice, which does no harm: the second entry is already
    // marked destroyed when its turn comes.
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
    // onDisable comes before the destroyed mark, onDestroy after it, so a hook that destroys the
    // component again returns at once.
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
        // The object's own flag is lowered only for this walk and then restored, so it reads
        // afterwards as it did before.
        bool self = o.m_activeSelf;
        o.m_activeSelf = false;
        o.refreshActive(false);
        o.m_activeSelf = self;
    }
    // The children go with the object: one clear instead of unlinking each from the list.
    auto kids = o.m_children;
    // Walks a copy, because a hook may change the child list.
    for (auto& ch : kids) {
        destroyNow(*ch, false);
        ch->m_parent = nullptr;
    }
    o.m_children.clear();
    o.m_destroyed = true;
    // Unlike destroyComponentNow, this leaves the components in the object's list; they are freed
    // along with it.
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
                // The last entry fills the gap and i stays put so that it is tested too. With due
                // times 4, 9, 3 at time 5: 4 goes and 3 takes its place, 3 goes and 9 takes its
                // place, 9 stays.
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
    // A plain destruction already takes two rounds, since destroyNow queues the object again for
    // its memory and the next round just collects it. The limit keeps hooks that always queue more
    // from holding up the frame forever.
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
            // The list is noted before destroyNow runs, which is told not to unlink.
            m_sweepLists.push_back(o->m_parent  ? &o->m_parent->m_children
                                   : o->m_scene ? &o->m_scene->m_roots
                                                : nullptr);
            destroyNow(*o, false);
        }
        // Sorting brings equal pointers together for unique. Three siblings and one scene root
        // give four entries but two sweeps.
        std::sort(m_sweepLists.begin(), m_sweepLists.end());
        m_sweepLists.erase(std::unique(m_sweepLists.begin(), m_sweepLists.end()), m_sweepLists.end());
        for (auto* list : m_sweepLists)
            if (list)
                std::erase_if(*list, [](const std::shared_ptr<GameObject>& g) { return g->m_destroyed; });
        // The parent pointer does not own, so it must not outlast the parent.
        for (auto& o : objects) o->m_parent = nullptr;
        for (auto& o : objects) deadObjects.push_back(std::move(o));
        for (auto& c : comps) deadComponents.push_back(std::move(c));
    }
    for (auto& o : m_destroyQueue) deadObjects.push_back(std::move(o));
    for (auto& c : m_componentDestroyQueue) deadComponents.push_back(std::move(c));
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    // Must happen before the return, where the two local lists release the memory that the
    // component list still points to.
    if (m_componentsDirty) compactComponents();
}

void Engine::compactComponents() {
    // Reads the flag through each pointer, so the components must still be in memory. The order of
    // the rest is kept.
    std::erase_if(m_components, [](Component* c) { return c->m_destroyed; });
    m_componentsDirty = false;
}

void Engine::replaceScene(std::unique_ptr<Scene> scene) {
    // A copy, since hooks may change the scene's list; it also holds the roots until the function
    // ends.
    auto roots = m_activeScene->m_roots;
    for (auto& r : roots) destroyNow(*r, false);
    m_activeScene->m_roots.clear();
    // Scheduled calls and sequences of destroyed components are dropped as their owners expire.
    compactComponents();
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    // Systems are told while the old, emptied scene is still the active one.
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
    // Holds the tree until the function ends, past the compaction that reads its components.
    std::shared_ptr<GameObject> keep = root.m_parent ? detach(root) : root.shared_from_this();
    compactComponents();
}

void Engine::releaseComponentLater(std::shared_ptr<Component> component) {
    // Marked at once, so runDeferredDestruction only collects it and calls no hooks.
    component->m_destroyed = true;
    m_componentDestroyQueue.push_back(std::move(component));
    m_componentsDirty = true;
}

void Engine::notifySceneLoaded() {
    forEachSystem(&EngineSystem::onSceneLoaded);
}

// Visits parents before their children, the active scene before the persistent one. When fn
// returns false the whole walk ends. The lists are walked directly, so fn must not add or remove
// objects.
void Engine::visitObjects(const std::function<bool(GameObject&)>& fn) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // True here means go on: the destroyed object and its subtree are passed over.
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
    for (Scene* s : {m_activeScene.get(), m_persistentScene.get()})
        if (GameObject* found = findAmong(s->m_roots, path)) return found;
    return nullptr;
}

GameObject* Engine::findAmong(const std::vector<std::shared_ptr<GameObject>>& roots, std::string_view path) {
    if (path.empty()) return nullptr;
    // "A/B/C" splits into the root name "A" and the rest "B/C". If several roots are called "A",
    // each is tried until one has the rest below it.
    if (size_t slash = path.find('/'); slash != std::string_view::npos) {
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = path.substr(slash + 1);
        for (auto& r : roots)
            if (!r->m_destroyed && r->m_name == rootName)
                if (GameObject* f = r->findChild(rest)) return f;
        return nullptr;
    }
    // A bare name: the first object of that name, depth first.
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        if (o.m_destroyed) return nullptr;
        if (o.m_name == path) return &o;
        for (auto& ch : o.m_children)
            if (GameObject* f = walk(*ch)) return f;
        return nullptr;
    };
    for (auto& r : roots)
        if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

GameObject* Engine::find(std::string_view path) const {
    // A path is resolved first and the object found must then be active; a bare name passes over
    // inactive objects during the walk.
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
        // Matches are appended; what out already holds stays.
        if (o.m_activeInHierarchy && o.m_tag == tag) out.push_back(&o);
        return true;
    });
}

// Goes by creation order, not by place in the hierarchy. Objects still being built are left out
// even when inactive ones are wanted.
Component* Engine::findComponentOfType(const TypeInfo& type, bool includeInactive) const {
    for (Component* c : m_components) {
        if (c->m_destroyed || c->gameObject().beingBuilt()) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (c->typeInfo() && c->typeInfo()->isA(type)) return c;
    }
    return nullptr;
}

}  // namespace rw
