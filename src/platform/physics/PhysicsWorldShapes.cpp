/*
 * Brings one collider up to date with its component and transform. syncCollider compares fields,
 * owner and scale with what was last built, rebuilds the shape only if they call for it, then
 * places the result. A static collider or a trigger gets its own collision object; a solid on a
 * body becomes part of that body's shape, and the body is marked dirty or suspended for a rebuild.
 * Bullet holds raw pointers to the shapes, so the users of a shape must let go before it is freed.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/WorldImpl.h"

// Colliders taken in each step: their Bullet shapes built from the fields and the scale, and
// placed in the world (on their own, or as a child of their body's shape).

namespace rw::detail {

// Sizes use the absolute scale and a small minimum, so a zero or negative scale still gives a
// usable box, sphere or capsule. The body of a solid must already be suspended, as syncCollider
// does. On a bad mesh the shape stays null.
void WorldImpl::buildShape(ColliderEntry& c) {
    // Nothing may point at the old shape when it goes.
    removeObject(c);
    // The mesh shape points into meshArray, so the shape goes first.
    c.shape.reset();
    c.meshArray.reset();
    const ShapeParams& p = c.params;
    Vector3 s{std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)};
    constexpr float kMin = 1e-3f;
    switch (p.type) {
        case ShapeType::Box: {
            btVector3 half(std::max(std::fabs(p.size.x) * s.x * 0.5f, kMin),
                           std::max(std::fabs(p.size.y) * s.y * 0.5f, kMin),
                           std::max(std::fabs(p.size.z) * s.z * 0.5f, kMin));
            auto box = std::make_unique<btBoxShape>(half);
            // Thin boxes get a smaller margin: a smallest half extent of 0.05 gives 0.01, not
            // 0.04. Bullet takes the margin out of the inner box, so the outer size stays the
            // same.
            box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
            c.volume = 8 * half.x() * half.y() * half.z();
            c.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: {
            // A sphere cannot be stretched, so the largest scale of the three axes sets its
            // radius.
            float r = std::max(std::fabs(p.radius) * std::max({s.x, s.y, s.z}), kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Capsule: {
            int d = std::clamp(p.direction, 0, 2);
            float along = s[d];
            float across = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            float r = std::max(std::fabs(p.radius) * across, kMin);
            // The field is the full height with both caps, while Bullet wants only the straight
            // part. Height 2 and radius 0.5 give 1; height 0.8 with the same radius would give
            // -0.2 and is held at 0, which leaves a sphere.
            float cyl = std::max(std::fabs(p.height) * along - 2 * r, 0.0f);
            if (d == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (d == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            c.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Mesh: {
            const auto* verts = p.vertices;
            const auto* idx = p.indices;
            size_t nv = verts ? verts->size() : 0, ni = idx ? idx->size() : 0;
            std::string problem;
            if (ni < 3 || nv < 3)
                problem = "a mesh collider needs at least one triangle";
            else if (ni % 3 != 0)
                problem = "mesh collider indices must come in threes";
            else
                for (int i : *idx)
                    if (i < 0 || static_cast<size_t>(i) >= nv) {
                        problem = "mesh collider index " + std::to_string(i) + " is outside the " +
                                  std::to_string(nv) + " vertices";
                        break;
                    }
            if (!problem.empty()) {
                // The message is logged once per collider, not on each rebuild.
                if (!c.warned)
                    Log::writeFor(LogLevel::Error, c.object, problem + "; the collider is left out");
                c.warned = true;
                c.volume = 0;
                return;
            }
            c.meshVertices.resize(nv * 3);
            btVector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
            for (size_t i = 0; i < nv; ++i) {
                // The signed scale is used here, unlike for the other shapes, so a mirrored object
                // gets a mirrored mesh.
                btVector3 v((*verts)[i].x * c.scale.x, (*verts)[i].y * c.scale.y, (*verts)[i].z * c.scale.z);
                c.meshVertices[i * 3] = v.x();
                c.meshVertices[i * 3 + 1] = v.y();
                c.meshVertices[i * 3 + 2] = v.z();
                mn.setMin(v);
                mx.setMax(v);
            }
            c.meshIndices.assign(idx->begin(), idx->end());
            // Bullet keeps pointers into these two vectors and does not copy them, so they must
            // not be resized while the shape lives.
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(ni / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(nv), c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
            btVector3 ext = mx - mn;
            // This is the volume of the bounds, not of the mesh. Each side counts as at least
            // 0.01, so a flat 10 by 10 sheet gives 10 * 0.01 * 10 = 1 and not 0.
            c.volume = std::max(ext.x(), 0.01f) * std::max(ext.y(), 0.01f) * std::max(ext.z(), 0.01f);
            break;
        }
    }
}

// Expects the shape and the owner to be settled already. Without a shape the collider is taken out
// of the world, and its body, if it has one, is marked for a rebuild.
void WorldImpl::placeCollider(ColliderEntry& c) {
    if (!c.shape) {
        removeObject(c);
        if (c.body) c.body->dirty = true;
        c.objectDirty = false;
        return;
    }
    bool trigger = c.params.isTrigger;
    bool ownObject = !c.body || trigger;
    if (ownObject) {
        if (!c.object_) {
            c.object_ = std::make_unique<btCollisionObject>();
            // The queries find their way from a Bullet object back to the entry through this tag.
            c.object_->setUserPointer(&c.tag);
        }
        btCollisionObject& o = *c.object_;
        c.tag.kind = trigger ? ObjectKind::Trigger : ObjectKind::StaticSolid;
        btTransform pose;
        if (c.body) {
            c.relObject = poseOf(c.body->object->transform()).inverse() * colliderPose(c);
            c.local = c.body->bodyLocal.inverse() * c.relObject;
            // A trigger on a body is placed from the body's own pose and its offset from it, not
            // straight from the collider's transform.
            pose = bodyPose(*c.body) * c.local;
        } else {
            pose = colliderPose(c);
        }
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (c.objectDirty) {
            // The object is taken out and added again, so that the world sees the new shape and
            // flags from the start.
            if (c.inWorld) world.removeCollisionObject(&o);
            o.setCollisionShape(c.shape.get());
            int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            if (!c.body) flags |= btCollisionObject::CF_STATIC_OBJECT;
            o.setCollisionFlags(flags);
            o.setFriction(c.params.friction);
            o.setRestitution(c.params.bounciness);
            world.addCollisionObject(&o);
            // Static shapes sleep (bounds refreshed by hand when they move); shapes riding on a
            // body stay awake so their bounds follow it.
            o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            c.inWorld = true;
        } else if (c.inWorld) {
            // The proxy holds the old bounds until updateSingleAabb, so the same call before and
            // after it covers both places.
            if (!c.body) wakeAround(o);  // around where it was
            world.updateSingleAabb(&o);
            if (!c.body) wakeAround(o);  // and where it is now
        }
    } else {
        // The collider had its own object, for instance as a static one. removeObject also sets
        // objectDirty, so the body is marked for a rebuild below.
        if (c.inWorld) removeObject(c);
        btTransform rel = poseOf(c.body->object->transform()).inverse() * colliderPose(c);
        // The pose is compared relative to the body, so a body that moves with its colliders
        // changes nothing here.
        bool changed = !nearlyEqual(rel, c.relObject);
        c.relObject = rel;
        if (c.objectDirty) {
            c.body->dirty = true;
        } else if (changed && !c.body->dirty) {
            // A moved child of a compound is updated in place. A lone shape has no child transform
            // to change, so the body must be rebuilt.
            if (c.body->usesCompound && c.childIndex >= 0 && c.body->compound) {
                c.local = c.body->bodyLocal.inverse() * rel;
                c.body->compound->updateChildTransform(c.childIndex, c.local, true);
            } else {
                suspendBody(*c.body);
            }
        }
    }
    c.objectDirty = false;
}

/// True when the collider's fields still match what was built (checked every step, so kept cheap
/// for the common shapes).
static bool fieldsUnchanged(const ColliderEntry& c) {
    const Collider& col = *c.collider;
    const ShapeParams& p = c.params;
    if (col.isTrigger != p.isTrigger || col.friction != p.friction || col.bounciness != p.bounciness ||
        !(col.center == p.center) || c.object->layer() != p.layer)
        return false;
    switch (c.known) {
        case ColliderEntry::Known::Box:
            return static_cast<const BoxCollider&>(col).size == p.size;
        case ColliderEntry::Known::Sphere:
            return static_cast<const SphereCollider&>(col).radius == p.radius;
        case ColliderEntry::Known::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(col);
            return k.radius == p.radius && k.height == p.height && k.direction == p.direction;
        }
        case ColliderEntry::Known::Other:
            break;
    }
    // For other types the whole description is compared. The four fields that describe is not
    // relied on to fill were already checked above, so they are copied over to keep them out of
    // the result.
    ShapeParams q;
    col.describe(q);
    q.isTrigger = p.isTrigger;
    q.layer = p.layer;
    q.friction = p.friction;
    q.bounciness = p.bounciness;
    return q == p;
}

// The steps build on each other: fields first, then owner and scale, then the shape, then the
// placing.
void WorldImpl::syncCollider(ColliderEntry& c) {
    Collider& col = *c.collider;
    if (!c.paramsValid || !fieldsUnchanged(c)) {
        c.paramsValid = true;
        ShapeParams p;
        col.describe(p);
        p.isTrigger = col.isTrigger;
        p.layer = c.object->layer();
        p.friction = col.friction;
        p.bounciness = col.bounciness;
        BodyEntry* owner = c.body;
        // params still holds the old trigger flag here. The collider joins the owner again only
        // after the new params are in, and so lands in the right list.
        if (owner) setOwner(c, nullptr);  // leaves the owner's lists under its old kind
        c.params = p;
        c.shapeDirty = true;
        if (owner) setOwner(c, owner);
    }
    const Transform& t = c.object->transform();
    uint64_t cc = t.changeCount();
    bool moved = cc != c.seenChange;
    // The owner and scale are looked up only when the change count differs, which spares the walk
    // up the parents for colliders that stay put.
    if (moved) {
        BodyEntry* owner = findOwner(c.object);
        if (owner != c.body) setOwner(c, owner);
        Vector3 s = t.lossyScale();
        if (!(s == c.scale)) {
            c.scale = s;
            c.shapeDirty = true;
        }
    }
    if (c.shapeDirty) {
        // The body or its compound may still point at the old shape, which buildShape is about to
        // free.
        if (c.body && !c.params.isTrigger) suspendBody(*c.body);
        buildShape(c);
        c.shapeDirty = false;
        c.objectDirty = true;
    }
    if (moved || c.objectDirty) placeCollider(c);
    // Stores the count read before the work, so a change made after that reading still shows as a
    // difference next time.
    c.seenChange = cc;
}

}  // namespace rw::detail
