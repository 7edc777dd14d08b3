/*
 * Moves state between Rigidbody components and Bullet bodies in both directions. Before a step,
 * sync takes in layer and owner changes, then colliders, bodies, wheels and joints in that order,
 * because a body is built from its colliders and joints hang on bodies; applyPending then spends
 * the queued forces. afterStep writes simulated poses to the transforms, and with interpolatedOnly
 * it draws blended poses between two steps. Transform change counts link the two halves: a count
 * that differs from seenChange means game code moved the object, so afterStep must adopt the
 * counts its own writes produce.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/RigidbodyState.h"
#include "platform/physics/detail/WorldImpl.h"

// Bodies kept in step with their components both ways: built from their colliders, fields and
// transform moves taken in before a step, pending forces applied, and poses written back after.

namespace rw::detail {

namespace {

bool isIdentity(const btTransform& t) {
    return nearlyEqual(t, btTransform::getIdentity());
}

/// Bullet's damping factor (velocity × (1 − d)^dt) for a drag that removes drag × step of the
/// velocity each 0.02 s step.
float dampingFor(float drag) {
    // Bullet multiplies velocity by (1 − d)^dt, so d is chosen to make one 0.02 s step multiply it
    // by 1 / (1 + drag × 0.02). Drag 5 gives keep = 1.1^−50 ≈ 0.0085, d ≈ 0.9915 and a factor of
    // about 0.909 per step. However large the drag, the factor doesn't go below zero, so drag
    // can't reverse the velocity.
    if (drag <= 0) return 0;
    double step = GameTime::kFixedStep;
    double keep = std::pow(1.0 + drag * step, -1.0 / step);
    return static_cast<float>(std::clamp(1.0 - keep, 0.0, 1.0));
}

int depthOf(const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// Bullet tests the collision filter when a broadphase pair forms, not on pairs that already exist.
// Taking each object out drops its pairs, and adding it back forms them again under the new layer
// rules.
void WorldImpl::readdAll() {
    for (auto& c : colliders)
        if (c->inWorld) {
            world.removeCollisionObject(c->object_.get());
            world.addCollisionObject(c->object_.get());
        }
    for (auto& b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            world.addRigidBody(b->body.get());
        }
}

// Derives shape, centre of mass and principal inertia axes from the colliders, then sets flags and
// pose. The btRigidBody itself is made once and reused, so its velocities survive a rebuild unless
// it is kinematic.
void WorldImpl::rebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    RigidbodyState& state = stateOf(rb);
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    destroyJointsOf(b);
    // An existing body may still point at this freed compound until setCollisionShape below, so
    // nothing may read its shape in between.
    b.compound.reset();
    b.childColliders.clear();

    const Transform& t = b.object->transform();
    btTransform objPose = poseOf(t);
    btTransform objInv = objPose.inverse();
    float mass = std::max(rb.mass, 1e-4f);
    bool kinematic = rb.isKinematic;

    float totalVolume = 0;
    for (ColliderEntry* c : b.solids) {
        if (!c->shape) continue;
        c->relObject = objInv * colliderPose(*c);
        b.childColliders.push_back(c);
        totalVolume += c->volume;
    }
    size_t n = b.childColliders.size();
    // Mass is shared by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5 kg. With no volume at
    // all the shares are equal.
    auto childMass = [&](const ColliderEntry* c) {
        return totalVolume > 0 ? mass * c->volume / totalVolume : mass / static_cast<float>(n);
    };

    // Centre of mass: from the colliders (volume-weighted) until game code sets it.
    btVector3 com(0, 0, 0);
    if (state.automaticCenterOfMass) {
        for (const ColliderEntry* c : b.childColliders)
            com += c->relObject.getOrigin() * (childMass(c) / mass);
        rb.centerOfMass = fromBt(com);
    } else {
        com = toBt(rb.centerOfMass);
    }
    state.appliedCenterOfMass = rb.centerOfMass;

    // Inertia about the centre of mass, then its principal axes.
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const ColliderEntry* c : b.childColliders) {
        float m = childMass(c);
        btVector3 li;
        // A mesh counts as a solid box filling its bounds: 12 kg in a 2 × 1 × 1 m box gives 2, 5
        // and 5 kg·m².
        if (c->params.type == ShapeType::Mesh) {
            btVector3 mn, mx;
            c->shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            li = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                           e.x() * e.x() + e.y() * e.y()) *
                 (m / 12.0f);
        } else {
            c->shape->calculateLocalInertia(m, li);
        }
        const btMatrix3x3& r = c->relObject.getBasis();
        btMatrix3x3 diag(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
        inertia = inertia + r * diag * r.transpose();
        // Parallel axis theorem: 2 kg at 3 m along x adds nothing about x and 2 × 9 = 18 about y
        // and z.
        btVector3 d = c->relObject.getOrigin() - com;
        float dd = d.dot(d);
        inertia = inertia + btMatrix3x3(m * (dd - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                                        -m * d.y() * d.x(), m * (dd - d.y() * d.y()), -m * d.y() * d.z(),
                                        -m * d.z() * d.x(), -m * d.z() * d.y(), m * (dd - d.z() * d.z()));
    }
    if (n == 0) inertia = btMatrix3x3(0.1f * mass, 0, 0, 0, 0.1f * mass, 0, 0, 0, 0.1f * mass);
    btMatrix3x3 principal;
    principal.setIdentity();
    // Bullet takes a diagonal inertia, so the body frame is turned to the principal axes;
    // bodyLocal holds that turn and the centre of mass. Object pose × bodyLocal is the body pose,
    // and afterStep applies the inverse.
    inertia.diagonalize(principal, 1e-7f, 32);
    btVector3 diagI(inertia[0][0], inertia[1][1], inertia[2][2]);
    // Bullet reads an inertia of 0 as no rotation about that axis, so thin or tiny shapes get a
    // small floor.
    float floor = 1e-5f * mass;
    diagI.setMax(btVector3(floor, floor, floor));
    b.inertiaPerKg = diagI / mass;
    b.bodyLocal = btTransform(principal, com);
    btTransform localInv = b.bodyLocal.inverse();

    btCollisionShape* shape = b.placeholder.get();
    b.usesCompound = false;
    // A single shape that already sits in the body frame is used directly; an offset or turned one
    // needs a compound to carry its local pose.
    if (n == 1 && isIdentity(localInv * b.childColliders[0]->relObject)) {
        shape = b.childColliders[0]->shape.get();
        b.childColliders[0]->local = btTransform::getIdentity();
        b.childColliders[0]->childIndex = 0;
    } else if (n > 0) {
        b.compound = std::make_unique<btCompoundShape>(n > 8, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            ColliderEntry* c = b.childColliders[i];
            c->local = localInv * c->relObject;
            c->childIndex = static_cast<int>(i);
            b.compound->addChildShape(c->local, c->shape.get());
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, diagI);
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserPointer(&b.tag);
        b.body->setLinearVelocity(toBt(state.storedVelocity));
        b.body->setAngularVelocity(toBt(state.storedAngularVelocity));
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    // Sleep only when really still (Bullet's own thresholds let a rocking body freeze mid-swing).
    body.setSleepingThresholds(0.1f, 0.1f);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        // setMassProps with mass 0 sets the static flag, so the collision flags must be written
        // after it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(mass, diagI);
    }
    // Without this flag addRigidBody would give the body the world's gravity; syncBody sets
    // gravity per body.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.updateInertiaTensor();
    b.mass = mass;
    b.kinematic = kinematic;
    // Resets the remembered values so that syncBody applies gravity, damping and freezes again; a
    // real freeze mask has six bits and never reaches 0xFF.
    b.gravitySet = false;
    b.drag = b.angularDrag = -1;
    b.freeze = 0xFF;
    if (!b.childColliders.empty()) {
        body.setFriction(b.childColliders[0]->params.friction);
        body.setRestitution(b.childColliders[0]->params.bounciness);
    }
    if (!kinematic && n > 0) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float minHalf = half[half.minAxis()];
        // Continuous collision starts when a step moves the body further than its smallest half
        // extent: at 0.1 m the swept sphere has radius 0.08 m. A threshold of 0 turns it off.
        body.setCcdMotionThreshold(minHalf);
        body.setCcdSweptSphereRadius(minHalf * 0.8f);
    } else {
        body.setCcdMotionThreshold(0);
    }
    btTransform pose = objPose * b.bodyLocal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.layer = b.object->layer();
    // Added after pose, shape and flags are set, because Bullet computes the broadphase box and
    // sorts static from moving bodies at this point.
    world.addRigidBody(&body);
    body.forceActivationState(kinematic || b.noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.inWorld = true;
    b.dirty = false;
    ++b.generation;
    b.prevPose = b.curPose = objPose;
    b.kinematicMove = false;
    b.depth = depthOf(b.object);
    writeOrderDirty = true;
    for (ColliderEntry* c : b.triggers) {
        c->relObject = objInv * colliderPose(*c);
        c->local = localInv * c->relObject;
    }
    placeTriggers(b);
}

void WorldImpl::placeTriggers(BodyEntry& b) {
    if (b.triggers.empty() || !b.body) return;
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderEntry* c : b.triggers) {
        if (!c->object_ || !c->inWorld) continue;
        btTransform p = pose * c->local;
        c->object_->setWorldTransform(p);
        c->object_->setInterpolationWorldTransform(p);
    }
}

/// A kinematic body moved by game code starts the step where it was and sweeps to the new pose
/// with the velocity that takes it there, so what it pushes ends the step beside it (Bullet sets
/// a kinematic body's velocity from its interpolation pose to its pose). A jump of more than
/// 5 m or 60° in one step is a teleport.
static void moveKinematic(BodyEntry& b, const btTransform& target) {
    btRigidBody& body = *b.body;
    // A move still pending, because no afterStep has finished it since the last sync, counts as
    // done, and the new move starts from its target.
    btTransform current = b.kinematicMove ? b.kinematicTarget : body.getWorldTransform();
    if (b.kinematicMove) body.setWorldTransform(current);
    btVector3 dp = target.getOrigin() - current.getOrigin();
    btQuaternion dq = target.getRotation() * current.getRotation().inverse();
    // 25 is 5 m squared and 1.05 rad is about 60°. With both poses equal Bullet derives zero
    // velocity, so a teleport doesn't sweep.
    if (dp.length2() > 25.0f || dq.getAngleShortestPath() > 1.05f) {
        body.setWorldTransform(target);
        body.setInterpolationWorldTransform(target);
        b.kinematicMove = false;
        return;
    }
    // Mirrors the move backwards: going from x = 1 to 1.1 m, the interpolation pose is 0.9, so
    // Bullet sees 0.1 m per step, or 5 m/s at 0.02 s. afterStep then puts the body at the target.
    btTransform back(dq.inverse() * current.getRotation(), current.getOrigin() - dp);
    body.setInterpolationWorldTransform(back);
    b.kinematicTarget = target;
    b.kinematicMove = true;
}

void WorldImpl::syncBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    RigidbodyState& state = stateOf(rb);
    if (rb.isKinematic != b.kinematic) b.dirty = true;
    // A centre that differs from the one last applied was set by game code, which turns the
    // automatic one off.
    if (!(rb.centerOfMass == state.appliedCenterOfMass)) {
        state.automaticCenterOfMass = false;
        b.dirty = true;
    }
    bool noSleep = !b.wheels.empty();
    if (noSleep != b.noSleep) {
        b.noSleep = noSleep;
        if (b.body && !b.kinematic) b.body->forceActivationState(noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    const Transform& t = b.object->transform();
    if (b.dirty) {
        rebuildBody(b);
        b.seenChange = t.changeCount();
    } else {
        uint64_t cc = t.changeCount();
        if (cc != b.seenChange) {
            btTransform obj = poseOf(t);
            btTransform pose = obj * b.bodyLocal;
            if (b.kinematic) {
                moveKinematic(b, pose);
            } else {
                b.body->setWorldTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            // Equal poses leave nothing to blend, so interpolation doesn't draw the body gliding
            // across the jump.
            b.prevPose = b.curPose = obj;
            int d = depthOf(b.object);
            if (d != b.depth) {
                b.depth = d;
                writeOrderDirty = true;
            }
            b.seenChange = cc;
        }
    }
    btRigidBody& body = *b.body;
    if (b.object->layer() != b.layer) {
        b.layer = b.object->layer();
        if (b.inWorld) {
            world.removeRigidBody(&body);
            world.addRigidBody(&body);
            body.forceActivationState(b.kinematic || b.noSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
    }
    float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.mass && !b.kinematic) {
        b.mass = mass;
        body.setMassProps(mass, b.inertiaPerKg * mass);
        body.updateInertiaTensor();
        b.gravitySet = false;
        body.activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(dampingFor(rb.drag), dampingFor(rb.angularDrag));
    }
    // One bit per axis: freezing position y and rotation x and z gives 2 + 8 + 32 = 42.
    uint8_t freeze =
        static_cast<uint8_t>(rb.freezePositionX | rb.freezePositionY << 1 | rb.freezePositionZ << 2 |
                             rb.freezeRotationX << 3 | rb.freezeRotationY << 4 | rb.freezeRotationZ << 5);
    if (freeze != b.freeze) {
        b.freeze = freeze;
        body.setLinearFactor(
            btVector3(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1));
        body.setAngularFactor(
            btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    }
    if (rb.useGravity != b.useGravity || !b.gravitySet) {
        b.useGravity = rb.useGravity;
        b.gravitySet = true;
        body.setGravity(rb.useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
        if (!b.kinematic) body.activate(true);
    }
    // Handled after the changes above, since their activate calls would wake the body again. The
    // request is used up even by a body that may not sleep.
    if (state.sleepRequested) {
        state.sleepRequested = false;
        if (!b.kinematic && !b.noSleep) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
        }
    }
    if (rb.interpolate && !b.kinematic) anyInterpolated = true;
    placeTriggers(b);
}

void WorldImpl::sync() {
    if (layersDirty) {
        readdAll();
        layersDirty = false;
    }
    if (ownershipDirty) {
        ownershipDirty = false;
        for (auto& c : colliders) {
            BodyEntry* owner = findOwner(c->object);
            if (owner != c->body) {
                setOwner(*c, owner);
                c->seenChange = UINT64_MAX - 1;  // place it again
            }
        }
        for (auto& w : wheels) setWheelOwner(*w, findOwner(w->object));
    }
    // Colliders on bodies are queued at each sync, the whole list in rotation: with 1000 colliders
    // and a limit of 100, a changed field on a static one is found within ten syncs.
    for (auto& b : bodies) {
        for (ColliderEntry* c : b->solids) queueSync(*c);
        for (ColliderEntry* c : b->triggers) queueSync(*c);
    }
    for (size_t i = 0, n = std::min(colliders.size(), kFieldChecksPerStep); i < n; ++i) {
        if (fieldCheckCursor >= colliders.size()) fieldCheckCursor = 0;
        queueSync(*colliders[fieldCheckCursor++]);
    }
    // By index: updating one may queue another (a collider that changed owner).
    for (size_t i = 0; i < toSync.size(); ++i) {
        ColliderEntry* c = toSync[i];
        if (!c) continue;  // removed since it was queued
        c->queued = false;
        syncCollider(*c);
    }
    toSync.clear();
    anyInterpolated = false;
    for (size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    for (size_t i = 0; i < wheels.size(); ++i) syncWheel(*this, *wheels[i]);
    for (size_t i = 0; i < joints.size(); ++i) syncJoint(*this, *joints[i]);
}

void WorldImpl::applyPending(BodyEntry& b, float dt) {
    RigidbodyState::Pending& p = stateOf(*b.rb).pending;
    if (!p.any) return;
    // Forces on a body that can't take them are dropped, so they don't pile up and burst out
    // later.
    if (!b.body || b.kinematic || !b.inWorld) {
        p.clear();
        return;
    }
    btRigidBody& body = *b.body;
    body.activate(true);
    btVector3 impulse = toBt(p.impulse);
    btVector3 dv = toBt(p.velocityChange);
    btVector3 com = body.getCenterOfMassPosition();
    for (const RigidbodyState::Explosion& e : p.explosions) {
        btVector3 centre = toBt(e.position);
        // Falloff is linear: force 100 at 4 m in a 10 m radius gives 60. A radius of 0 or less
        // means full force at any distance.
        btScalar dist = (com - centre).length();
        if (e.radius > 0 && dist > e.radius) continue;
        float falloff = e.radius > 0 ? 1.0f - dist / e.radius : 1.0f;
        // upwards lowers the centre for the direction only: a body 3 m to the side with upwards 4
        // is pushed along (0.6, 0.8, 0).
        btVector3 dir = com - (centre - btVector3(0, e.upwards, 0));
        dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
        btVector3 f = dir * (e.force * falloff);
        switch (e.mode) {
            case ForceMode::Force:
                impulse += f * dt;
                break;
            case ForceMode::Acceleration:
                dv += f * dt;
                break;
            case ForceMode::Impulse:
                impulse += f;
                break;
            case ForceMode::VelocityChange:
                dv += f;
                break;
        }
    }
    if (!impulse.isZero()) body.applyCentralImpulse(impulse);
    // applyCentralImpulse respects frozen axes itself; a direct velocity change must apply the
    // factor here.
    if (!dv.isZero()) body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
    btVector3 angularImpulse = toBt(p.angularImpulse);
    if (!angularImpulse.isZero()) body.applyTorqueImpulse(angularImpulse);
    btVector3 dw = toBt(p.angularVelocityChange);
    if (!dw.isZero()) body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
    p.clear();
}

void WorldImpl::afterStep(float alpha, bool interpolatedOnly) {
    // Parents are written first, because writing a parent moves its children. The stable sort
    // keeps equal depths in the order of bodies, so runs repeat.
    if (writeOrderDirty) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
        writeOrderDirty = false;
    }
    // Remember the change counts before writing, so only the changes made here are taken as ours.
    for (BodyEntry* b : writeOrder) {
        b->preCount = b->object->transform().changeCount();
        for (ColliderEntry* c : b->solids) c->preCount = c->object->transform().changeCount();
        for (ColliderEntry* c : b->triggers) c->preCount = c->object->transform().changeCount();
        for (WheelEntry* w : b->wheels) w->preCount = w->object->transform().changeCount();
    }
    for (BodyEntry* b : writeOrder) {
        if (!b->body || !b->inWorld) continue;
        // Game code owns a kinematic transform, so nothing is written to it; just the pending
        // sweep is finished.
        if (b->kinematic) {
            if (b->kinematicMove && !interpolatedOnly) {
                b->body->setWorldTransform(b->kinematicTarget);
                b->body->setInterpolationWorldTransform(b->kinematicTarget);
                b->kinematicMove = false;
            }
            continue;
        }
        Transform& t = b->object->transform();
        if (interpolatedOnly) {
            if (!b->rb->interpolate) continue;
            // Game code moved the object since the last step (a teleport): the next step takes it
            // over; drawing the old poses now would undo it.
            if (b->seenChange != b->preCount) continue;
            btTransform pose;
            pose.setOrigin(b->prevPose.getOrigin().lerp(b->curPose.getOrigin(), alpha));
            pose.setRotation(b->prevPose.getRotation().slerp(b->curPose.getRotation(), alpha));
            writePose(t, pose);
            continue;
        }
        // A sleeping root has no new pose; one with a parent is written still, since a moved
        // parent would carry it along.
        if (!b->body->isActive() && b->depth == 0) continue;
        btTransform obj = b->body->getWorldTransform() * b->bodyLocal.inverse();
        b->prevPose = b->curPose;
        b->curPose = obj;
        if (!b->rb->interpolate) writePose(t, obj);
    }
    for (BodyEntry* b : writeOrder) {
        // Seen 7 and 7 before writing means the change to 8 was made here and is adopted. Had game
        // code made it 9 first, seenChange stays 7 and the next sync takes the move over.
        if (b->seenChange == b->preCount) b->seenChange = b->object->transform().changeCount();
        for (ColliderEntry* c : b->solids)
            if (c->seenChange == c->preCount) c->seenChange = c->object->transform().changeCount();
        for (ColliderEntry* c : b->triggers)
            if (c->seenChange == c->preCount) c->seenChange = c->object->transform().changeCount();
        for (WheelEntry* w : b->wheels)
            if (w->seenChange == w->preCount) w->seenChange = w->object->transform().changeCount();
    }
}

}  // namespace rw::detail
