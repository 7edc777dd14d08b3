/*
 * Turns changes of an object's active flags into lifecycle hooks on its components, and looks up
 * children and components. refreshActive does the central work: it compares the effective state
 * with the stored one, creates and enables components or disables them, then passes the result
 * down to the children. attach gives a component added to an active object the same hooks straight
 * away. Hooks may deactivate, extend or re-parent the object being processed, so the state is read
 * again after they run. While m_building is set, the hooks are held back.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace rw {

// The Transform is wired up by hand and goes in first, so it is always components()[0] and
// transform() has something to return from the start.
GameObject::GameObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {
    m_transform = std::make_shared<Transform>();
    m_transform->m_object = this;
    m_transform->m_type = Registry::find(typeid(Transform));
    m_components.push_back(m_transform);
    engine.registerComponent(*m_transform);
}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
    if (!m_parent) return m_name;
    return m_parent->path() + "/" + m_name;
}

// Empty parts and "." are skipped, so "/A//./B" means the same as "A/B", and an empty path returns
// this object. Among siblings of one name the first that is not destroyed is taken, with no return
// to the others if the rest of the path fails below it.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (const auto& ch : cur->m_children)
            if (!ch->m_destroyed && ch->m_name == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    // An included object builds its content before its first activation (while still inactive, so
    // the new parts start with it); a file that fails leaves it empty, with an error line.
    if (active && !m_include.empty() && !m_building && !m_destroyed) m_engine->scenes().buildIncluded(*this);
    // Set only after the included content is built, so parts added meanwhile still see an inactive
    // object.
    m_activeSelf = active;
    if (m_building || m_destroyed) return;
    // A root object has no parent to ask; it counts as under an active parent once it belongs to a
    // scene.
    bool parentActive = m_parent ? m_parent->m_activeInHierarchy : (m_scene != nullptr);
    refreshActive(parentActive);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && m_activeSelf && !m_destroyed;
    if (now == m_activeInHierarchy) {
        // Still visit children: their own state is unchanged relative to us.
        return;
    }
    m_activeInHierarchy = now;
    if (now) {
        // onCreate for every component first, then onEnable (components were added before activation).
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component& c = *m_components[i];
            if (!c.m_created && !c.m_destroyed) {
                c.m_created = true;
                m_engine->safeCall(c, "onCreate", [&] { c.onCreate(); });
                // The nested deactivation has already dealt with the children. Components not
                // reached keep m_created false and get onCreate at the next activation.
                if (!m_activeInHierarchy) return;  // onCreate deactivated us
            }
        }
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component& c = *m_components[i];
            // The m_live test keeps a component from going live twice, for instance one that
            // attach already handled during an onCreate above.
            if (c.m_enabled && !c.m_destroyed && !c.m_live) m_engine->componentBecameLive(c, true);
            if (!m_activeInHierarchy) return;
        }
    } else {
        m_engine->objectDeactivated(*this);
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component& c = *m_components[i];
            if (c.m_live) m_engine->componentBecameLive(c, false);
        }
    }
    // Children follow (copy: hooks may re-parent or add children).
    auto kids = m_children;
    // A child that a hook moved elsewhere is skipped, as its state now depends on another parent.
    for (auto& ch : kids)
        if (ch->m_parent == this) ch->refreshActive(m_activeInHierarchy);
}

Component* GameObject::attach(std::shared_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    raw->m_object = this;
    raw->m_type = type;
    m_components.push_back(std::move(c));
    m_engine->registerComponent(*raw);
    if (m_activeInHierarchy && !m_building) {
        raw->m_created = true;
        m_engine->safeCall(*raw, "onCreate", [&] { raw->onCreate(); });
        // Tested again because onCreate may have disabled or destroyed the component, or
        // deactivated the object.
        if (raw->m_enabled && m_activeInHierarchy && !raw->m_destroyed)
            m_engine->componentBecameLive(*raw, true);
    }
    return raw;
}

Component* GameObject::addComponent(std::string_view typeName) {
    const TypeInfo* t = Registry::find(typeName);
    // A type registered without a create function is reported just like an unknown name.
    if (!t || !t->create) {
        Log::writeFor(LogLevel::Error, this, "unknown component type \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    return addComponent(*t);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return attach(type.create(), &type);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : m_components)
        if (!c->isDestroyed() && c->typeInfo() && c->typeInfo()->isA(type)) return c.get();
    return nullptr;
}

}  // namespace rw
