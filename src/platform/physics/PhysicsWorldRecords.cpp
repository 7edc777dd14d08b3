/*
 * Keeps the world's lists of colliders, bodies, wheels and joints, and the links between them.
 * Entries are held by unique_ptr, so raw pointers to them stay good while the lists grow, and each
 * stores its own index for quick removal. A collider belongs to the nearest body at or above its
 * object; changes of transform or owner put it in toSync, where it waits to be synced. When a
 * body's solid shapes are about to change, the body is suspended and marked dirty so that nothing
 * uses the old shape.
 */
#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/RigidbodyState.h"
#include "platform/physics/detail/WheelState.h"
#include "platform/physics/detail/WorldImpl.h"

// The world's records of colliders, bodies, wheels and joints: added and removed as their
// components come and go, and the owner (the body) of each collider and wheel.

namespace rw::detail {

namespace {

// Removes in constant time by moving the last entry into the gap: taking out index 1 of four moves
// entry 3 to slot 1 and renumbers it. Order is not kept. The item is destroyed here, so the caller
// must not touch it afterwards. An item that is not at its recorded index is ignored.
template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    size_t i = item.index;
    if (i >= list.size() || list[i].get() != &item) return;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

// Wakes each sleeping dynamic body whose bounds meet the tested box; static and kinematic ones are
// passed over.
struct WakeCallback : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self) {
            if (btRigidBody* b = btRigidBody::upcast(o);
                b && !b->isStaticOrKinematicObject() && !b->isActive())
                b->activate(true);
        }
        return true;
    }
};

}  // namespace

ColliderEntry* WorldImpl::addCollider(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->id = nextId++;
    e->collider = &c;
    e->object = &c.gameObject();
    e->index = colliders.size();
    e->tag.collider = e.get();
    e->tag.kind = ObjectKind::StaticSolid;
    // The type is found once, here, so that the field check in syncCollider can use a plain
    // static_cast. Other collider types keep the entry's default.
    if (dynamic_cast<BoxCollider*>(&c))
        e->known = ColliderEntry::Known::Box;
    else if (dynamic_cast<SphereCollider*>(&c))
        e->known = ColliderEntry::Known::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(&c))
        e->known = ColliderEntry::Known::Capsule;
    ColliderEntry* raw = e.get();
    colliders.push_back(std::move(e));
    c.setEntry(raw);
    // From now on a change of the object's transform queues the collider. The queueSync after it
    // takes care of the first build.
    watch(*raw);
    queueSync(*raw);
    return raw;
}

void ObjectWatch::transformChanged(Transform& /*changed*/) {
    for (ColliderEntry* c : colliders) world->queueSync(*c);
}

// The flag keeps a collider in the list once, however often its transform changes before the next
// sync.
void WorldImpl::queueSync(ColliderEntry& c) {
    if (c.queued) return;
    c.queued = true;
    toSync.push_back(&c);
}

// Colliders on the same object share one watch, made for the first of them.
void WorldImpl::watch(ColliderEntry& c) {
    std::unique_ptr<ObjectWatch>& w = watches[c.object];
    if (!w) {
        w = std::make_unique<ObjectWatch>();
        w->world = this;
        w->transform = &c.object->transform();
        w->transform->setWatcher(w.get());
    }
    w->colliders.push_back(&c);
}

void WorldImpl::unwatch(ColliderEntry& c) {
    auto it = watches.find(c.object);
    if (it == watches.end()) return;
    auto& list = it->second->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    if (list.empty()) {
        // The transform may have been given another watcher since; only our own is cleared. This
        // must come before the erase, which destroys the watch.
        if (it->second->transform->watcher() == it->second.get()) it->second->transform->setWatcher(nullptr);
        watches.erase(it);
    }
}

/// Wakes the sleeping bodies near a static shape that moves or goes (a crate asleep on a floor
/// that is switched off must fall).
void WorldImpl::wakeAround(const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    WakeCallback cb;
    cb.self = &o;
    // The margin also catches bodies that rest against the shape with a small gap between the
    // bounds.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(proxy->m_aabbMin - pad, proxy->m_aabbMax + pad, cb);
}

void WorldImpl::removeObject(ColliderEntry& c) {
    if (c.inWorld) {
        // The bounds are read from the broadphase proxy, so the waking must come before the
        // removal. Shapes that ride on a body wake nobody.
        if (!c.body) wakeAround(*c.object_);
        world.removeCollisionObject(c.object_.get());
        c.inWorld = false;
    }
    // Makes the next placeCollider set the object up and add it again.
    c.objectDirty = true;
}

void WorldImpl::removeCollider(ColliderEntry& c) {
    purgePairs(c, true);
    removeObject(c);
    // The order matters. removeObject looks at the owner, so it comes before this; setOwner may
    // queue the collider, so the list is cleaned only after it.
    setOwner(c, nullptr);
    unwatch(c);
    // The slot is set to null, not erased, so the other slots keep their places; whoever walks
    // toSync must skip nulls.
    if (c.queued) std::replace(toSync.begin(), toSync.end(), &c, static_cast<ColliderEntry*>(nullptr));
    if (c.collider) c.collider->setEntry(nullptr);
    swapRemove(colliders, c);
}

BodyEntry* WorldImpl::addBody(Rigidbody& rb) {
    auto e = std::make_unique<BodyEntry>();
    e->rb = &rb;
    e->object = &rb.gameObject();
    e->index = bodies.size();
    e->tag.kind = ObjectKind::Body;
    e->tag.body = e.get();
    e->placeholder = std::make_unique<btSphereShape>(0.05f);
    BodyEntry* raw = e.get();
    bodies.push_back(std::move(e));
    bodyByObject[raw->object] = raw;
    stateOf(rb).entry = raw;
    ownershipDirty = true;
    writeOrderDirty = true;
    return raw;
}

// Only the constraints go; the joint entries stay in the list.
void WorldImpl::destroyJointsOf(const BodyEntry& b) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) destroyConstraint(*this, *j);
}

// Frees the body's colliders and wheels without deleting them. The lists are cleared directly and
// not through setOwner, which would erase from the list being walked.
void WorldImpl::removeBody(BodyEntry& b) {
    destroyJointsOf(b);
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.body) b.body->setCollisionShape(b.placeholder.get());
    b.compound.reset();
    for (ColliderEntry* c : b.solids) {
        c->body = nullptr;
        c->childIndex = -1;
        c->objectDirty = true;
        // No real change count is expected to equal this value, so the next sync sees the collider
        // as moved and looks for an owner again, perhaps a body further up the tree.
        c->seenChange = UINT64_MAX;
        queueSync(*c);
    }
    for (ColliderEntry* c : b.triggers) {
        c->body = nullptr;
        c->objectDirty = true;
        c->seenChange = UINT64_MAX;
        queueSync(*c);
    }
    for (WheelEntry* w : b.wheels) {
        w->body = nullptr;
        w->seenChange = UINT64_MAX;
    }
    b.solids.clear();
    b.triggers.clear();
    b.wheels.clear();
    b.childColliders.clear();
    // Must be gone before the freed colliders are synced, or findOwner would hand them this dying
    // entry.
    bodyByObject.erase(b.object);
    if (b.rb) stateOf(*b.rb).entry = nullptr;
    writeOrderDirty = true;
    ownershipDirty = true;
    swapRemove(bodies, b);
}

WheelEntry* WorldImpl::addWheel(WheelCollider& w) {
    auto e = std::make_unique<WheelEntry>();
    e->wheel = &w;
    e->object = &w.gameObject();
    e->index = wheels.size();
    WheelEntry* raw = e.get();
    wheels.push_back(std::move(e));
    stateOf(w).entry = raw;
    return raw;
}

void WorldImpl::removeWheel(WheelEntry& w) {
    setWheelOwner(w, nullptr);
    if (w.wheel) stateOf(*w.wheel).entry = nullptr;
    swapRemove(wheels, w);
}

JointEntry* WorldImpl::addJoint(ConfigurableJoint& j) {
    auto e = std::make_unique<JointEntry>();
    e->joint = &j;
    e->index = joints.size();
    JointEntry* raw = e.get();
    joints.push_back(std::move(e));
    j.setEntry(raw);
    return raw;
}

void WorldImpl::removeJoint(JointEntry& j) {
    destroyConstraint(*this, j);
    if (j.joint) j.joint->setEntry(nullptr);
    swapRemove(joints, j);
}

// The walk starts at the object itself, so a body on the same object wins over one on a parent.
// Null means that no body is above.
BodyEntry* WorldImpl::findOwner(const GameObject* o) const {
    for (const GameObject* p = o; p; p = p->parent()) {
        auto it = bodyByObject.find(p);
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

/// Takes a body out of the world until it is rebuilt (its shapes are about to change).
void WorldImpl::suspendBody(BodyEntry& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    destroyJointsOf(b);
    // The body is moved to the placeholder before the compound is freed, so it never points at a
    // dead shape.
    if (b.body) b.body->setCollisionShape(b.placeholder.get());
    b.compound.reset();
    // With no child colliders, acceptsObject in the queries refuses the body until it is rebuilt.
    b.childColliders.clear();
    b.usesCompound = false;
    b.dirty = true;
}

// The list is chosen by params.isTrigger, so that flag must not change while the collider has an
// owner. Solids are part of the body's shape, so both the old and the new body are suspended;
// triggers have objects of their own and leave the bodies alone.
void WorldImpl::setOwner(ColliderEntry& c, BodyEntry* owner) {
    if (c.body == owner) return;
    if (BodyEntry* old = c.body) {
        auto& list = c.params.isTrigger ? old->triggers : old->solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (!c.params.isTrigger) suspendBody(*old);
        c.childIndex = -1;
    }
    c.body = owner;
    if (owner) {
        (c.params.isTrigger ? owner->triggers : owner->solids).push_back(&c);
        if (!c.params.isTrigger) suspendBody(*owner);
    }
    c.objectDirty = true;
    queueSync(c);
}

// Unlike a solid collider, a wheel can change hands without a rebuild of the body.
void WorldImpl::setWheelOwner(WheelEntry& w, BodyEntry* owner) {
    if (w.body == owner) return;
    if (w.body) {
        auto& list = w.body->wheels;
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    }
    w.body = owner;
    w.localValid = false;
    if (owner) owner->wheels.push_back(&w);
}

}  // namespace rw::detail
