#pragma once
// A scene object: name, tag, layer, active flag, a Transform (a RectTransform for screen
// elements), children and components. Objects are made by the Engine (createObject, scene
// loading, prefab instancing) and destroyed through it; destruction is deferred to the end of
// the frame unless it is immediate.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Component;
class Engine;
class Scene;
class Transform;
struct TypeInfo;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    /// Layer 0–31.
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activates or deactivates the object; its components and children get onEnable/onDisable.
    /// An object whose content is included from another file (see SceneBuilder) builds it first.
    void setActive(bool active);
    /// The scene file whose content this object still has to build ("" once built or when none).
    const std::string& pendingInclude() const { return m_include; }

    Transform& transform() const { return *m_transform; }
    Engine& engine() const { return *m_engine; }
    Scene* scene() const { return m_scene; }
    GameObject* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return m_children; }
    /// Path from the scene root: "Canvas/HUD/Timer".
    std::string path() const;
    /// Finds a descendant by a relative path "A/B/C" (inactive ones too); nullptr when absent.
    GameObject* findChild(std::string_view path) const;
    bool isDestroyed() const { return m_destroyed; }
    /// True while a loader is still making it (a scene built across frames): no hook has run and
    /// lookups do not find it.
    bool beingBuilt() const { return m_building; }

    // --- components
    template <class T>
    T* addComponent();
    /// Adds a registered component type by name; nullptr (with an error line) when unknown.
    Component* addComponent(std::string_view typeName);
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneBuilder;
    friend class SceneManager;
    friend class Component;
    Component* attach(std::shared_ptr<Component> c, const TypeInfo* type);
    void refreshActive(bool parentActive);

    Engine* m_engine;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyed = false;
    bool m_destroyQueued = false;
    bool m_building = false;  // being built by a loader: lifecycle held back until it is placed
    std::string m_include;    // content still to build from this scene file, on first activation
    std::shared_ptr<Transform> m_transform;
    std::vector<std::shared_ptr<Component>> m_components;
    std::vector<std::shared_ptr<GameObject>> m_children;
};

}  // namespace rw

#include "platform/core/Component.h"

namespace rw {
template <class T>
T* GameObject::addComponent() {
    auto c = std::make_shared<T>();
    return static_cast<T*>(attach(std::move(c), Registry::find(typeid(T))));
}
template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : m_components)
        if (!c->isDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
        if (!c->isDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : m_children)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    getComponents<T>(out);
    for (const auto& ch : m_children) ch->getComponentsInChildren<T>(out, includeInactive);
}
template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}
}  // namespace rw
