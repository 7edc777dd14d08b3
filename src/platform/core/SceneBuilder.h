#pragma once
// Builds objects from scene or prefab data:
//   { "name": "Car", "tag": "Player", "layer": 8, "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],     (local; rotation in Euler
//     degrees) "components": [ { "type": "Rigidbody", "enabled": true, "mass": 1200 } ], "children": [ … ] }
//   { "prefab": "PlayerCar_3", "name": …, "position": …, "active": …,
//     "overrides": [ { "path": "Body", "type": "MeshRenderer", "fields": { … }, "active": false },
//                    { "path": "Pivot", "components": [ { "type": "…" } ], "children": [ … ] } ] }
//   { "name": "Level4", "active": false, "include": "Game_Theme_1/Level04" }
//     takes its components and children from assets/scenes/Game_Theme_1/Level04.json
//     ({ "comment": …, "components": [ … ], "children": [ … ] }): at once when the object is active in
//     its file, otherwise when it is first activated, so a scene pays only for the parts it shows.
//     Paths inside an included file are scene paths, as in the file that includes it.
// A component whose type derives from Transform (RectTransform) becomes the object's transform.
// Object references are paths: in a scene from a root ("Canvas/HUD/Timer"); inside a prefab relative
// to the prefab's root ("" or "." is the root itself). Every error names the file, the object path
// and the field; a build with errors is thrown away whole.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/Registry.h"

namespace rw {

class Engine;
class GameObject;

class SceneBuilder : public FieldContext {
public:
    SceneBuilder(Engine& engine, std::string source) : m_engine(engine), m_source(std::move(source)) {}

    /// Builds an object tree (held back from the lifecycle) under `parent` (may be null).
    /// Returns null on error (see error()).
    std::shared_ptr<GameObject> build(const DataValue& data, GameObject* parent);
    /// Builds included content (components and children, see above) into `target`. Returns false
    /// on error (see error()).
    bool buildInto(const DataValue& content, GameObject& target);
    /// Queues the objects of a scene ({"objects": [ … ]}) for step(); false (see error()) when the
    /// data is not laid out so.
    bool queueScene(const DataValue& scene);
    /// Queues the content `target` includes from scene file `name` (see above) for step(): its
    /// components are added to `target` now, its children join the queue. False (see error()) when
    /// the content is not laid out so.
    bool queueInclude(const std::string& name, const DataValue& content, GameObject& target);
    /// Makes the next queued object: a plain object alone (its children join the queue, so objects
    /// are made in file order, each before its children, as build() makes them), a prefab instance
    /// with everything it brings. False on error (see error()) or when nothing is queued.
    bool step();
    bool hasQueued() const { return !m_queue.empty(); }
    /// The queued objects made so far, and how many the queued data names (a prefab instance counts as one).
    size_t queuedMade() const { return m_queuedMade; }
    size_t queuedTotal() const { return m_queuedTotal; }
    /// Resolves every reference; false on error. Call once after the last build().
    bool resolve();
    /// The root objects built so far (for path lookups of scene references).
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return m_roots; }
    const std::string& error() const { return m_error; }
    /// Throws away everything built so far, also the objects of a build that failed half-way (no hooks run).
    void discard();
    bool failed() const { return !m_error.empty(); }

    void resolveObject(const std::string& path, std::function<std::string(GameObject*)> assign) override;
    /// Whether paths not found among the built objects may name objects that already exist
    /// (true for prefabs instantiated at run time; false for a scene that replaces the current one).
    bool allowEngineLookup = true;
    /// Where scene paths not found among the built objects are looked up instead of the engine's
    /// scenes (included content built ahead: the scene that will hold it is not active yet).
    std::function<GameObject*(const std::string& path)> lookupOutside;
    /// Builds the top of a prefab file: paths inside resolve from it.
    void beginPrefab() { m_prefabRootPending = true; }

private:
    struct Queued {
        const DataValue* data;
        GameObject* parent;
        int depth;
    };
    struct Pending {
        std::string path;
        GameObject* scope;  // prefab root, or null for scene paths
        std::string where;  // "object 'A/B', component 'T', field 'f'"
        std::function<std::string(GameObject*)> assign;
    };

    /// With `withChildren` false, the children of a plain object are checked but left to the caller.
    std::shared_ptr<GameObject> buildObject(const DataValue& data, GameObject* parent, int depth,
                                            bool withChildren = true);
    /// With `queueChildren` the content's children join the step() queue instead of being made now.
    bool applyContent(GameObject& o, const DataValue& content, const std::string& where, int depth,
                      bool queueChildren = false);
    bool applyInclude(GameObject& o, const DataValue& include, const std::string& where, int depth);
    bool applyTransform(GameObject& o, const DataValue& data, const std::string& where);
    bool applyComponent(GameObject& o, const DataValue& data, const std::string& where);
    bool applyFields(GameObject& o, Component& c, const TypeInfo& type, const DataValue& fields,
                     const std::string& where, bool isComponentObject);
    bool fail(const std::string& where, const std::string& what);
    std::string objectPathForError(const GameObject& o) const;

    Engine& m_engine;
    std::string m_source;
    std::string m_error;
    std::vector<std::shared_ptr<GameObject>> m_roots;
    std::vector<std::shared_ptr<GameObject>> m_built;  // every object made, kept until discarded or done
    std::vector<Pending> m_pending;
    std::vector<Queued> m_queue;  // last entry next
    size_t m_queuedMade = 0;
    size_t m_queuedTotal = 0;
    GameObject* m_scope = nullptr;
    std::string m_where;
    std::vector<std::string> m_prefabStack;
    bool m_prefabRootPending = false;
};

}  // namespace rw
