/*
 * Ties a collider's lifetime to the physics world: enabling registers it, disabling or destroying
 * removes it. The queries read the world's records, so they give an empty answer while there is
 * none.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace rw {

RW_COMPONENT(Collider) {
    r.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}

void Collider::onEnable() {
    engine().system<PhysicsWorld>().addCollider(*this);
}

// PhysicsWorld::removeCollider skips a collider without an entry, so onDestroy may follow this.
void Collider::onDisable() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeCollider(*this);
}

void Collider::onDestroy() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    auto* w = engine().findSystem<PhysicsWorld>();
    if (!w) return nullptr;
    detail::BodyEntry* b = w->impl().findOwner(&gameObject());
    return b ? b->rb : nullptr;
}

// A collider with its own collision object uses that object's pose; one that is part of a body
// combines the body's pose with its local offset. On false, min and max stay untouched.
bool Collider::bounds(Vector3& min, Vector3& max) const {
    const detail::ColliderEntry* e = m_entry;
    if (!e || !e->shape) return false;
    btVector3 mn, mx;
    if (e->inWorld && e->object_) {
        e->shape->getAabb(e->object_->getWorldTransform(), mn, mx);
    } else if (e->body && e->body->inWorld && e->childIndex >= 0) {
        e->shape->getAabb(e->body->body->getWorldTransform() * e->local, mn, mx);
    } else {
        return false;
    }
    min = detail::fromBt(mn);
    max = detail::fromBt(mx);
    return true;
}

}  // namespace rw
