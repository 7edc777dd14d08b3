/*
 * Turns parsed scene, prefab and include data into trees of GameObjects that are marked as still
 * being built, so a caller can hand them to the engine or throw them away. Objects are made either
 * by plain recursion or one at a time from a queue, and both ways end in the same routine for a
 * single object. Fields that refer to other objects are only noted while building and are looked
 * up in a separate pass at the end, which therefore has to follow the last object made. The first
 * error sticks in the builder and makes every later stage report failure.
 */
#include "platform/core/SceneBuilder.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace rw {
namespace {
// A key that is missing from this list fails the build, so a new object key has to be added here
// as well as read in buildObject. "comment" is accepted and has no effect.
const char* const kObjectKeys[] = {"name",      "tag",     "layer",      "active",   "position",
                                   "rotation",  "scale",   "components", "children", "prefab",
                                   "overrides", "comment", "include"};
bool isObjectKey(std::string_view k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}
}  // namespace

// Keeps the first message only, because later failures are usually consequences of it. It returns
// false so that callers can write "return fail(...)"; those that return a pointer add ", nullptr"
// after it.
bool SceneBuilder::fail(const std::string& where, const std::string& what) {
    if (m_error.empty()) m_error = m_source + ": " + where + ": " + what;
    return false;
}

std::string SceneBuilder::objectPathForError(const GameObject& o) const {
    return "object '" + o.path() + "'";
}

// Only an object without a parent becomes a root. resolve() starts scene paths from the roots, so
// an object built under an existing parent cannot be the first part of such a path.
std::shared_ptr<GameObject> SceneBuilder::build(const DataValue& data, GameObject* parent) {
    auto obj = buildObject(data, parent, 0);
    if (!obj) return nullptr;
    if (!parent) m_roots.push_back(obj);
    return obj;
}

namespace {
// Objects a step() queue works through for this data: a plain object and its children, a prefab
// instance as one.
size_t queuedCount(const DataValue& data) {
    // Must agree with what step() counts, or the progress share would drift. A plain object with
    // one plain child and one prefab child gives 1 + 1 + 1 = 3, whatever the prefab holds. Content
    // that an active object includes is made within that object's own step and is not counted.
    size_t n = 1;
    if (!data.isObject() || data.find("prefab")) return n;
    if (const DataValue* kids = data.find("children"); kids && kids->isArray())
        for (const DataValue& k : kids->items()) n += queuedCount(k);
    return n;
}
}  // namespace

bool SceneBuilder::queueScene(const DataValue& scene) {
    const DataValue* objects = scene.isObject() ? scene.find("objects") : nullptr;
    if (m_error.empty() && !scene.isObject()) m_error = m_source + ": expected a scene object";
    if (m_error.empty() && (!objects || !objects->isArray()))
        m_error = m_source + ": expected \"objects\": [ … ]";
    if (failed()) return false;
    const auto& items = objects->items();
    // step() takes from the back, so the list goes in reversed: [A, B] is pushed as B, A and A
    // comes out first. The entries point into the scene data, which has to stay alive and
    // unchanged until the queue is empty.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        m_queue.push_back({&*it, nullptr, 0});
        m_queuedTotal += queuedCount(*it);
    }
    return true;
}

bool SceneBuilder::queueInclude(const std::string& name, const DataValue& content, GameObject& target) {
    // Kept for the builder's life: a nested include of the same file is refused as applyInclude does.
    m_prefabStack.push_back("include " + name);
    // applyContent only appends to the queue, so the entries from this index on are the ones this
    // include added, and older entries are not counted twice.
    size_t before = m_queue.size();
    if (!applyContent(target, content, objectPathForError(target), 0, true)) return false;
    for (size_t i = before; i < m_queue.size(); ++i) m_queuedTotal += queuedCount(*m_queue[i].data);
    return true;
}

// False can mean an empty queue as well as an error; a caller that loops until false has to ask
// failed() afterwards.
bool SceneBuilder::step() {
    if (m_queue.empty() || failed()) return false;
    Queued next = m_queue.back();
    m_queue.pop_back();
    ++m_queuedMade;
    // Data that is not an object also counts as not plain; buildObject then refuses it with a
    // proper message.
    const bool plain = next.data->isObject() && !next.data->find("prefab");
    auto obj = buildObject(*next.data, next.parent, next.depth, !plain);
    if (!obj) return false;
    if (!next.parent) m_roots.push_back(obj);
    if (plain)
        if (const DataValue* kids = next.data->find("children")) {
            // Pushing the children on top of the waiting siblings gives depth-first order. With A
            // (children A1, A2) followed by B, the objects are made as A, A1, A2, B. buildObject
            // has already checked that "children" is an array, and the raw parent pointer stays
            // valid because m_built holds the object.
            const auto& items = kids->items();
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                m_queue.push_back({&*it, obj.get(), next.depth + 1});
        }
    return true;
}

std::shared_ptr<GameObject> SceneBuilder::buildObject(const DataValue& data, GameObject* parent, int depth,
                                                      bool withChildren) {
    if (!data.isObject()) {
        fail(parent ? objectPathForError(*parent) : "objects",
             "expected an object, found " + std::string(data.typeDescription()));
        return nullptr;
    }
    // Roots start at 0, and each child level adds one, as does each step into a prefab's data, so
    // the limit bounds the recursion however the nesting comes about.
    if (depth > 64) {
        fail(parent ? objectPathForError(*parent) : "objects", "objects nested too deeply");
        return nullptr;
    }
    const DataValue* prefab = data.find("prefab");
    std::shared_ptr<GameObject> obj;
    // Making a prefab's root moves m_scope to that root. The call that did so puts the old scope
    // back at its end, so objects built after the prefab resolve their paths in the outer scope
    // again.
    GameObject* savedScope = m_scope;

    if (prefab) {
        std::string where = parent ? objectPathForError(*parent) : "objects";
        if (!prefab->isString()) {
            fail(where, "\"prefab\" must be a prefab name");
            return nullptr;
        }
        const std::string& name = prefab->asString();
        // The stack holds only what is being built at this moment: A containing B containing A is
        // refused, while two copies of A side by side are fine because the name is popped after
        // each.
        for (const std::string& p : m_prefabStack)
            if (p == name) {
                fail(where, "prefab \"" + name + "\" contains itself");
                return nullptr;
            }
        std::string err;
        const DataValue* pdata = m_engine.resources().prefabData(name, err);
        if (!pdata) {
            fail(where, err);
            return nullptr;
        }
        m_prefabStack.push_back(name);
        // fail() reads m_source at the moment of the error, so it names the prefab while its data
        // is being built. Restoring it before the null check is harmless, since the message is
        // already composed by then.
        std::string savedSource = m_source;
        m_source = "prefab " + name;
        // Paths inside the prefab resolve from the prefab's root.
        m_prefabRootPending = true;
        obj = buildObject(*pdata, parent, depth + 1);
        m_source = savedSource;
        m_prefabStack.pop_back();
        if (!obj) return nullptr;
        // What the instance itself writes (overrides, extra children) is data of the outer file, so
        // its paths resolve in the outer file's scope (m_scope is that scope again here).
    } else {
        std::string name = "GameObject";
        if (const DataValue* n = data.find("name")) {
            if (!n->isString()) {
                fail(parent ? objectPathForError(*parent) : "objects", "\"name\" must be a string");
                return nullptr;
            }
            name = n->asString();
        }
        obj = std::make_shared<GameObject>(m_engine, name);
        obj->m_building = true;
        // Recorded before anything else can fail, so discard() also reaches an object whose
        // components or children turn out to be wrong.
        m_built.push_back(obj);
        if (parent) {
            // The object is in its place in the tree before its components are attached. Without a
            // parent it gets no scene here; that comes when the finished root is attached to one.
            obj->m_parent = parent;
            obj->m_scene = parent->m_scene;
            parent->m_children.push_back(obj);
        }
        // The root of a prefab file is the scope of the paths inside it.
        if (m_prefabRootPending) {
            m_scope = obj.get();
            m_prefabRootPending = false;
        }
    }

    GameObject& o = *obj;
    if (prefab) {
        // The new name has to be set before the error path below is composed, so that messages
        // show the instance's name and not the prefab's.
        if (const DataValue* n = data.find("name")) {
            if (!n->isString()) return fail(objectPathForError(o), "\"name\" must be a string"), nullptr;
            o.setName(n->asString());
        }
    }
    std::string where = objectPathForError(o);
    for (const auto& [key, value] : data.members())
        if (!isObjectKey(key)) {
            fail(where, "unknown key \"" + key + "\"");
            return nullptr;
        }
    if (const DataValue* t = data.find("tag")) {
        if (!t->isString()) return fail(where, "\"tag\" must be a string"), nullptr;
        o.setTag(t->asString());
    }
    if (const DataValue* l = data.find("layer")) {
        // The range is tested on the wide integer before the cast, so a huge number cannot wrap
        // round into a valid layer.
        if (!l->isInt() || l->asInt() < 0 || l->asInt() > 31)
            return fail(where, "\"layer\" must be 0–31"), nullptr;
        o.setLayer(static_cast<int>(l->asInt()));
    }
    if (const DataValue* a = data.find("active")) {
        if (!a->isBool()) return fail(where, "\"active\" must be true or false"), nullptr;
        // Written straight to the field because the object is still held back from its lifecycle.
        // It must be set before "include" is handled, as applyInclude chooses between building now
        // and later by this flag.
        o.m_activeSelf = a->asBool();
    }
    if (!prefab) {
        if (const DataValue* comps = data.find("components")) {
            if (!comps->isArray()) return fail(where, "\"components\" must be an array"), nullptr;
            for (const DataValue& c : comps->items())
                if (!applyComponent(o, c, where)) return nullptr;
        }
    }
    // Comes after the components because one of them may replace the transform. Position, rotation
    // and scale given on the object therefore win over the same values set through a transform
    // component. On a prefab instance, only the keys present change what the prefab set.
    if (!applyTransform(o, data, where)) return nullptr;

    if (prefab) {
        if (const DataValue* ov = data.find("overrides")) {
            if (!ov->isArray()) return fail(where, "\"overrides\" must be an array"), nullptr;
            // Entries are applied in order, so a later one can find a child that an earlier one
            // added.
            for (const DataValue& entry : ov->items()) {
                if (!entry.isObject()) return fail(where, "each override must be an object"), nullptr;
                std::string path;
                if (const DataValue* p = entry.find("path")) path = p->isString() ? p->asString() : "";
                // An entry without a path is meant for the instance's root.
                GameObject* target = path.empty() ? &o : o.findChild(path);
                if (!target)
                    return fail(where, "override path '" + path + "' not found in the prefab"), nullptr;
                std::string twhere = objectPathForError(*target);
                if (const DataValue* a = entry.find("active")) {
                    if (!a->isBool()) return fail(twhere, "\"active\" must be true or false"), nullptr;
                    target->m_activeSelf = a->asBool();
                }
                // Components and children the instance adds to the prefab's objects.
                if (const DataValue* add = entry.find("components")) {
                    if (!add->isArray()) return fail(twhere, "\"components\" must be an array"), nullptr;
                    for (const DataValue& c : add->items())
                        if (!applyComponent(*target, c, twhere)) return nullptr;
                }
                if (const DataValue* kids = entry.find("children")) {
                    if (!kids->isArray()) return fail(twhere, "\"children\" must be an array"), nullptr;
                    for (const DataValue& k : kids->items())
                        if (!buildObject(k, target, depth + 1)) return nullptr;
                }
                const DataValue* typeName = entry.find("type");
                const DataValue* fields = entry.find("fields");
                // An entry that only switches the object or adds components and children ends
                // here. One with a "type" but no "fields" goes on, which merely checks that the
                // type is known and the object has such a component.
                if (!typeName && !fields) continue;
                if (!typeName || !typeName->isString())
                    return fail(twhere, "an override with fields needs a \"type\""), nullptr;
                const TypeInfo* type = Registry::find(typeName->asString());
                if (!type)
                    return fail(twhere, "unknown component type \"" + typeName->asString() + "\""), nullptr;
                Component* comp = target->getComponent(*type);
                if (!comp)
                    return fail(twhere, "has no component " + typeName->asString() + " to override"), nullptr;
                if (fields && !applyFields(*target, *comp, *type, *fields,
                                           twhere + ", component '" + type->name + "'", false))
                    return nullptr;
            }
        }
    } else if (data.find("overrides")) {
        return fail(where, "\"overrides\" is only for prefab instances"), nullptr;
    }

    // Included content is built before the object's own children, so for an active object the
    // included children come first in its child list.
    if (const DataValue* include = data.find("include")) {
        if (prefab) return fail(where, "\"include\" is not for prefab instances"), nullptr;
        if (!applyInclude(o, *include, where, depth)) return nullptr;
    }
    if (const DataValue* kids = data.find("children")) {
        if (!kids->isArray()) return fail(where, "\"children\" must be an array"), nullptr;
        // step() passes false for a plain object and queues the children itself, relying on the
        // array check above. Nested calls use the default and build the whole subtree.
        if (withChildren || prefab)
            for (const DataValue& k : kids->items())
                if (!buildObject(k, &o, depth + 1)) return nullptr;
    }
    m_scope = savedScope;
    return obj;
}

bool SceneBuilder::applyInclude(GameObject& o, const DataValue& include, const std::string& where,
                                int depth) {
    if (!include.isString() || !SceneManager::isSceneName(include.asString()))
        return fail(where, "\"include\" must name a scene file under assets/scenes (\"Theme/Level01\")");
    const std::string& name = include.asString();
    // Only the object's own flag counts: an active object under an inactive parent still includes
    // at once. When it is inactive the file is not read yet, so a missing or broken file shows up
    // later, but a malformed name has already been refused.
    if (!o.m_activeSelf) {
        o.m_include = name;  // built when the object is first activated
        return true;
    }
    // The "include " prefix keeps scene files apart from prefabs in the stack they share.
    for (const std::string& p : m_prefabStack)
        if (p == "include " + name) return fail(where, "\"" + name + "\" includes itself");
    DataValue content;
    std::string err;
    if (!m_engine.scenes().readSceneFile(name, content, err)) return fail(where, err);
    m_prefabStack.push_back("include " + name);
    std::string savedSource = m_source;
    m_source = "assets/scenes/" + name + ".json";
    // The children are built at once, not queued: queue entries point into the data, and this
    // content lives only until the call returns.
    bool ok = applyContent(o, content, where, depth);
    m_source = savedSource;
    m_prefabStack.pop_back();
    return ok;
}

// Objects made here are recorded in m_built, but components added to the target itself are not. A
// caller that discards a failed build has to trim the target's component list back to its earlier
// length.
bool SceneBuilder::buildInto(const DataValue& content, GameObject& target) {
    return applyContent(target, content, objectPathForError(target), 0);
}

bool SceneBuilder::applyContent(GameObject& o, const DataValue& content, const std::string& where, int depth,
                                bool queueChildren) {
    if (!content.isObject()) return fail(where, "included content must be an object");
    // Name, transform, tag and the like belong to the object that includes the content, so the
    // file may not set them.
    for (const auto& [key, value] : content.members())
        if (key != "components" && key != "children" && key != "comment")
            return fail(where, "unknown key \"" + key + "\" in included content");
    if (const DataValue* comps = content.find("components")) {
        if (!comps->isArray()) return fail(where, "\"components\" must be an array");
        for (const DataValue& c : comps->items())
            if (!applyComponent(o, c, where)) return false;
    }
    if (const DataValue* kids = content.find("children")) {
        if (!kids->isArray()) return fail(where, "\"children\" must be an array");
        if (queueChildren) {
            const auto& items = kids->items();
            for (auto it = items.rbegin(); it != items.rend(); ++it) m_queue.push_back({&*it, &o, depth + 1});
            return true;
        }
        for (const DataValue& k : kids->items())
            if (!buildObject(k, &o, depth + 1)) return false;
    }
    return true;
}

bool SceneBuilder::applyTransform(GameObject& o, const DataValue& data, const std::string& where) {
    Transform& t = o.transform();
    if (const DataValue* p = data.find("position")) {
        Vector3 v;
        std::string e = FieldTraits<Vector3>::read(*p, v, *this);
        if (!e.empty()) return fail(where + ", field 'position'", e);
        t.setLocalPosition(v);
    }
    if (const DataValue* r = data.find("rotation")) {
        Quaternion q;
        std::string e = FieldTraits<Quaternion>::read(*r, q, *this);
        if (!e.empty()) return fail(where + ", field 'rotation'", e);
        t.setLocalRotation(q);
    }
    if (const DataValue* s = data.find("scale")) {
        Vector3 v;
        std::string e;
        // A single number scales evenly: 2 gives (2, 2, 2).
        if (s->isNumber())
            v = Vector3::one() * static_cast<float>(s->asFloat());
        else
            e = FieldTraits<Vector3>::read(*s, v, *this);
        if (!e.empty()) return fail(where + ", field 'scale'", e);
        t.setLocalScale(v);
    }
    return true;
}

bool SceneBuilder::applyComponent(GameObject& o, const DataValue& data, const std::string& where) {
    if (!data.isObject()) return fail(where, "each component must be an object");
    const DataValue* typeName = data.find("type");
    if (!typeName || !typeName->isString()) return fail(where, "a component needs a \"type\"");
    const TypeInfo* type = Registry::find(typeName->asString());
    // Records are registered types too, but they cannot be attached to an object, so they are
    // reported like an unknown type.
    if (!type || type->isRecord)
        return fail(where, "unknown component type \"" + typeName->asString() + "\"");
    std::string cwhere = where + ", component '" + type->name + "'";
    if (!type->create) return fail(cwhere, "is abstract and cannot be added");
    Component* comp = nullptr;
    const TypeInfo* transformType = Registry::find(typeid(Transform));
    if (transformType && type->isA(*transformType)) {
        // Every object already has a transform, so naming the plain type just sets fields on the
        // existing one.
        if (type == transformType) {
            comp = &o.transform();
        } else {
            // A specialised transform (RectTransform) replaces the plain one.
            auto fresh = type->create();
            auto asTransform = std::dynamic_pointer_cast<Transform>(fresh);
            if (!asTransform) return fail(cwhere, "is not a transform");
            Transform& old = o.transform();
            // The local values are carried over while the old transform is still in place, so
            // replacing it does not move the object.
            asTransform->setLocalPosition(old.localPosition());
            asTransform->setLocalRotation(old.localRotation());
            asTransform->setLocalScale(old.localScale());
            // Relies on the transform being the first entry of m_components. The new one goes back
            // into that position, and m_transform has to be changed along with it so that both
            // name the same component.
            m_engine.releaseComponentLater(o.m_components.front());
            o.m_components.erase(o.m_components.begin());
            fresh->m_object = &o;
            fresh->m_type = type;
            o.m_components.insert(o.m_components.begin(), fresh);
            o.m_transform = asTransform;
            m_engine.registerComponent(*fresh);
            comp = fresh.get();
        }
    } else {
        auto fresh = type->create();
        comp = o.attach(std::move(fresh), type);
    }
    if (const DataValue* en = data.find("enabled")) {
        if (!en->isBool()) return fail(cwhere, "\"enabled\" must be true or false");
        // Set directly, before any field is read. Without the key, the component keeps the value
        // it was created with.
        comp->m_enabled = en->asBool();
    }
    return applyFields(o, *comp, *type, data, cwhere, true);
}

bool SceneBuilder::applyFields(GameObject&, Component& c, const TypeInfo& type, const DataValue& fields,
                               const std::string& where, bool isComponentObject) {
    if (!fields.isObject()) return fail(where, "fields must be an object");
    for (const auto& [key, value] : fields.members()) {
        // A component entry mixes these keys with its fields, so they are passed over. In the
        // "fields" of an override they get no such treatment and are looked up as field names.
        if (isComponentObject && (key == "type" || key == "enabled" || key == "comment")) continue;
        const FieldInfo* f = type.findField(key);
        if (!f) return fail(where, "unknown field '" + key + "'");
        // Has to be set before the read: a field that refers to an object calls resolveObject,
        // which copies this text so that a failed lookup can still name the field much later.
        m_where = where + ", field '" + key + "'";
        std::string e = f->read(&c, value, *this);
        if (!e.empty()) return fail(m_where, e);
    }
    return true;
}

// The queue is emptied too, because its entries hold raw pointers to parents that have just been
// discarded. The error text stays, so the builder goes on reporting failure.
void SceneBuilder::discard() {
    for (auto& o : m_built)
        if (!o->isDestroyed()) m_engine.discardBuilt(*o);
    m_built.clear();
    m_roots.clear();
    m_queue.clear();
}

void SceneBuilder::resolveObject(const std::string& path, std::function<std::string(GameObject*)> assign) {
    // Noted rather than looked up, since the path may name an object that comes later in the data.
    // The scope is stored with it because m_scope will have moved on by the time of resolve().
    m_pending.push_back({path, m_scope, m_where, std::move(assign)});
}

bool SceneBuilder::resolve() {
    if (failed()) return false;
    for (Pending& p : m_pending) {
        GameObject* found = nullptr;
        if (p.scope) {
            // A path inside a prefab is searched from the prefab's root only; it never falls back
            // to the scene.
            found = p.scope->findChild(p.path);
        } else {
            // "Canvas/HUD/Timer" splits into the root "Canvas" and the rest "HUD/Timer". Without a
            // slash, substr takes the whole path as the root name and the rest is empty.
            size_t slash = p.path.find('/');
            std::string rootName = p.path.substr(0, slash);
            std::string rest = slash == std::string::npos ? "" : p.path.substr(slash + 1);
            // Roots may share a name, so the search goes on until one of them also contains the
            // rest of the path.
            for (auto& r : m_roots)
                if (r->name() == rootName) {
                    found = rest.empty() ? r.get() : r->findChild(rest);
                    if (found) break;
                }
            // When lookupOutside is set it replaces the engine's lookup altogether: if it finds
            // nothing, the engine is not asked.
            if (!found && lookupOutside)
                found = lookupOutside(p.path);
            else if (!found && allowEngineLookup)
                found = m_engine.findIncludingInactive(p.path);
        }
        if (!found) return fail(p.where, "no object at path '" + p.path + "'");
        // The receiver can still refuse the object it is given by returning a message, which fails
        // the build like a missing path.
        std::string e = p.assign(found);
        if (!e.empty()) return fail(p.where, e);
    }
    m_pending.clear();
    return true;
}

}  // namespace rw
