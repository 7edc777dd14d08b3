/*
 * Turns the contact manifolds Bullet leaves after a step into events and delivers them.
 * gatherPairs lists the touching pairs, buildEvents compares them with the previous step's lists
 * and keeps the new lists for next time, and deliver calls the components. The lists stay sorted
 * by pair key, which the comparison depends on. A collider that goes away must have its pairs
 * removed by purgePairs first, because pairs hold plain pointers; its leave events wait in
 * pendingLeaves and head the next batch.
 */
#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

// Trigger and contact pairs gathered after each step, the enter and leave events built from
// them, and their delivery to the components of both sides.

namespace rw::detail {

namespace {
constexpr float kTriggerTouch = 0.0f;   // a trigger pair overlaps when a contact's distance is at most this
constexpr float kContactTouch = 0.01f;  // solid shapes touch within this gap, metres
}  // namespace

// An event holds shared pointers to the objects on both sides, so one destroyed by an earlier
// callback stays in memory until the batch is done.
PendingEvent WorldImpl::makeEvent(PendingEvent::Kind kind, const PairRec& p) {
    PendingEvent e;
    e.kind = kind;
    e.a = p.a->collider;
    e.b = p.b->collider;
    e.objA = p.a->object->shared_from_this();
    e.objB = p.b->object->shared_from_this();
    // Left empty when the body is on the collider's own object, so that object doesn't get the
    // event twice.
    if (p.a->body && p.a->body->object != p.a->object) e.ownerA = p.a->body->object->shared_from_this();
    if (p.b->body && p.b->body->object != p.b->object) e.ownerB = p.b->body->object->shared_from_this();
    e.bodyA = p.a->body ? p.a->body->rb : nullptr;
    e.bodyB = p.b->body ? p.b->body->rb : nullptr;
    e.point = fromBt(p.point);
    e.normalToA = fromBt(p.normalToA);
    if (kind == PendingEvent::CollisionEnter) {
        auto velAt = [&](const ColliderEntry* c) {
            if (!c->body || !c->body->body || !c->body->inWorld) return btVector3(0, 0, 0);
            const BodyEntry& b = *c->body;
            // Uses the saved pre values, since the solver has already changed the live velocities.
            // Spin of 2 rad/s about z at 1 m along x adds 2 m/s along y.
            return b.preLinear + b.preAngular.cross(p.point - b.preCom);
        };
        e.relVelA = fromBt(velAt(p.a) - velAt(p.b));
    }
    return e;
}

void WorldImpl::purgePairs(ColliderEntry& c, bool sendLeaves) {
    for (size_t i = 0; i < prevTriggers.size();) {
        if (prevTriggers[i].a == &c || prevTriggers[i].b == &c) {
            if (sendLeaves) pendingLeaves.push_back(makeEvent(PendingEvent::TriggerLeave, prevTriggers[i]));
            // Erased in place rather than swapped with the last, to keep the list sorted by key.
            prevTriggers.erase(prevTriggers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Solid contacts have no leave event and are dropped silently.
    std::erase_if(prevContacts, [&](const PairRec& p) { return p.a == &c || p.b == &c; });
}

void WorldImpl::gatherPairs() {
    curTriggers.clear();
    curContacts.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1) continue;
        bool trigger = t0->kind == ObjectKind::Trigger || t1->kind == ObjectKind::Trigger;
        float touch = trigger ? kTriggerTouch : kContactTouch;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points for shapes that are near but apart: a 5 mm gap counts for
            // solids, not for a trigger.
            if (pt.getDistance() > touch) continue;
            ColliderEntry* c0 = resolve(*t0, pt.m_index0);
            ColliderEntry* c1 = resolve(*t1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            PairRec r;
            // The lower id goes first, so a pair gets the same key whichever way round Bullet
            // reports it: ids 3 and 7 give 3 × 2^32 + 7.
            bool firstLow = c0->id < c1->id;
            r.a = firstLow ? c0 : c1;
            r.b = firstLow ? c1 : c0;
            r.key = (static_cast<uint64_t>(r.a->id) << 32) | r.b->id;
            r.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // The manifold normal points from body1 towards body0.
            r.normalToA = firstLow ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            (trigger ? curTriggers : curContacts).push_back(r);
            // Every point of a manifold between two single shapes names the same pair.
            bool compound0 = t0->kind == ObjectKind::Body && t0->body->usesCompound;
            bool compound1 = t1->kind == ObjectKind::Body && t1->body->usesCompound;
            // Points of a compound can belong to different children, so there the loop goes on.
            if (!compound0 && !compound1) break;
        }
    }
    // Compounds and several manifolds can name one pair many times; sorting also makes the event
    // order independent of Bullet's manifold order.
    auto tidy = [](std::vector<PairRec>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(),
                            [](const PairRec& x, const PairRec& y) { return x.key == y.key; }),
                v.end());
    };
    tidy(curTriggers);
    tidy(curContacts);
}

void WorldImpl::buildEvents() {
    events.clear();
    for (PendingEvent& e : pendingLeaves) events.push_back(std::move(e));
    pendingLeaves.clear();
    size_t i = 0, j = 0;
    // Walks two sorted lists together: previous keys 1, 2 and current keys 2, 3 give a leave for
    // 1, nothing for 2 and an enter for 3.
    while (i < prevTriggers.size() || j < curTriggers.size()) {
        if (j == curTriggers.size() ||
            (i < prevTriggers.size() && prevTriggers[i].key < curTriggers[j].key)) {
            events.push_back(makeEvent(PendingEvent::TriggerLeave, prevTriggers[i++]));
        } else if (i == prevTriggers.size() || curTriggers[j].key < prevTriggers[i].key) {
            events.push_back(makeEvent(PendingEvent::TriggerEnter, curTriggers[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    i = j = 0;
    while (j < curContacts.size()) {
        if (i < prevContacts.size() && prevContacts[i].key < curContacts[j].key) {
            ++i;
        } else if (i < prevContacts.size() && prevContacts[i].key == curContacts[j].key) {
            ++i;
            ++j;
        } else {
            events.push_back(makeEvent(PendingEvent::CollisionEnter, curContacts[j++]));
        }
    }
    prevTriggers.swap(curTriggers);
    prevContacts.swap(curContacts);
}

void WorldImpl::deliverSide(GameObject* obj, GameObject* owner, const PendingEvent& e, bool sideA) {
    Collider* self = sideA ? e.a : e.b;
    Collider* other = sideA ? e.b : e.a;
    Collision col;
    if (e.kind == PendingEvent::CollisionEnter) {
        col.collider = other;
        col.thisCollider = self;
        col.rigidbody = sideA ? e.bodyB : e.bodyA;
        col.gameObject = sideA ? e.objB.get() : e.objA.get();
        col.point = e.point;
        // Side b sees the same contact mirrored, with normal and velocity negated.
        col.normal = sideA ? e.normalToA : -e.normalToA;
        col.relativeVelocity = sideA ? e.relVelA : -e.relVelA;
    }
    for (GameObject* o : {obj, owner}) {
        // Checked at delivery: a side that is inactive by then hears nothing, not even the leave
        // its own deactivation caused.
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        // A copy, because a callback may add or remove components while the loop runs.
        receivers.clear();
        for (const auto& c : o->components()) receivers.push_back(c.get());
        for (Component* c : receivers) {
            if (!o->activeInHierarchy()) break;
            if (c->isDestroyed()) continue;
            switch (e.kind) {
                case PendingEvent::TriggerEnter:
                    engine.safeCall(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*other); });
                    break;
                case PendingEvent::TriggerLeave:
                    engine.safeCall(*c, "onTriggerLeave", [&] { c->onTriggerLeave(*other); });
                    break;
                case PendingEvent::CollisionEnter:
                    engine.safeCall(*c, "onCollisionEnter", [&] { c->onCollisionEnter(col); });
                    break;
            }
        }
    }
}

void WorldImpl::deliverOne(const PendingEvent& e) {
    // The trigger's side first (for two triggers, the lower id).
    bool aFirst = e.a->isTrigger || !e.b->isTrigger;
    if (aFirst) {
        deliverSide(e.objA.get(), e.ownerA.get(), e, true);
        deliverSide(e.objB.get(), e.ownerB.get(), e, false);
    } else {
        deliverSide(e.objB.get(), e.ownerB.get(), e, false);
        deliverSide(e.objA.get(), e.ownerA.get(), e, true);
    }
}

void WorldImpl::deliver() {
    // Callbacks can only add leave events for the next step (pendingLeaves), never to `events`.
    for (size_t i = 0; i < events.size(); ++i) deliverOne(events[i]);
    // Releases the objects the events kept alive, after the last callback.
    events.clear();
}

}  // namespace rw::detail
