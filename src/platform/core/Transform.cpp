/*
 * Stores a pose relative to the parent and works out the world pose on demand by recursing up the
 * parent chain, so no world value is cached here. World setters convert their argument into the
 * parent's space and finish in the local setters. Those store the value and call markChanged,
 * which carries the change down to the descendants. setParent moves an object between hierarchies
 * and can rebuild its local values so that the world pose survives the move.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace rw {

RW_COMPONENT(Transform) {}

void Transform::setLocalPosition(const Vector3& p) {
    m_localPosition = p;
    markChanged();
}
void Transform::setLocalRotation(const Quaternion& q) {
    // Normalizing here keeps rounding errors from building up when rotate multiplies onto the
    // stored value again and again.
    m_localRotation = q.normalized();
    markChanged();
}
void Transform::setLocalScale(const Vector3& s) {
    m_localScale = s;
    markChanged();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(const Vector3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * m_localRotation).normalized() : m_localRotation;
}

void Transform::setRotation(const Quaternion& world) {
    const Transform* p = parent();
    // World rotation is parent * local, so the local part is the parent's inverse times the world
    // rotation, in that order.
    setLocalRotation(p ? p->rotation().inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::scale(p->lossyScale(), m_localScale) : m_localScale;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::trs(m_localPosition, m_localRotation, m_localScale);
    const Transform* p = parent();
    // The parent goes on the left so that a point passes through the local matrix first, then
    // through each ancestor up to the root.
    return p ? p->localToWorldMatrix() * local : local;
}

// A Self offset is turned by the rotation but not scaled: (0, 0, 2) moves two world units along
// forward whatever the scale.
void Transform::translate(const Vector3& by, Space space) {
    if (space == Space::World)
        setPosition(position() + by);
    else
        setPosition(position() + rotation() * by);
}

void Transform::rotate(const Vector3& eulerDeg, Space space) {
    Quaternion q = Quaternion::euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes; on the left, as in the other
    // branch, about the world's.
    if (space == Space::Self)
        setLocalRotation(m_localRotation * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(m_localRotation * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    // With the pivot at the origin and 180 degrees about y, an object at (1, 0, 0) lands on (-1,
    // 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == self.parent()) return;
    for (GameObject* a = np; a; a = a->parent())
        if (a == &self) return;  // would make a cycle
    // The world pose has to be read before the detach, while the old ancestors still contribute to
    // it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Engine& e = self.engine();
    Scene* scene = np ? np->scene() : (self.scene() ? self.scene() : &e.activeScene());
    // This reference owns the object while it is in neither the old list nor the new one.
    std::shared_ptr<GameObject> keep = e.detach(self);
    if (np) {
        self.m_parent = np;
        self.m_scene = np->m_scene;
        np->m_children.push_back(keep);
    } else {
        e.attachRoot(keep, *scene);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent is
        // almost zero keeps the world value undivided.
        Vector3 ps = np ? np->transform().lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    markChanged();
    if (!self.m_building) self.refreshActive(np ? np->activeInHierarchy() : self.m_scene != nullptr);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform* Transform::getChild(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

Transform* Transform::find(std::string_view path) const {
    GameObject* o = gameObject().findChild(path);
    return o ? &o->transform() : nullptr;
}

Transform& Transform::root() {
    GameObject* o = &gameObject();
    while (o->parent()) o = o->parent();
    return o->transform();
}

void Transform::markChanged() {
    ++m_changes;
    if (m_watcher) m_watcher->transformChanged(*this);
    if (!m_object) return;  // still being built: no children yet
    // Recursion reaches the whole subtree, each parent reporting before its children.
    for (const auto& child : m_object->children()) child->transform().markChanged();
}

}  // namespace rw
