#pragma once
// The base of every collider: a solid shape (or a trigger volume) attached to its object. The
// colliders of an object and of its children without a Rigidbody of their own join the nearest
// Rigidbody up the hierarchy as one compound body; colliders with no Rigidbody above them are
// static. Switching the component off (setEnabled(false)) or deactivating its object takes the
// shape out of the world and ends its contacts with leave events on the next physics step.
//
// Shapes take the scale of their transform (lossyScale). The collider's layer is its object's
// layer; which layers meet is set by PhysicsWorld::setLayerCollision.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

class Rigidbody;

namespace detail {
struct ColliderEntry;
}

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

/// What a collider asks the world to build, in the collider's own (unscaled) units.
struct ShapeParams {
    ShapeType type = ShapeType::Box;
    Vector3 center;
    Vector3 size = Vector3::one();                   // box
    float radius = 0.5f;                             // sphere, capsule
    float height = 2.0f;                             // capsule, end to end
    int direction = 1;                               // capsule axis: 0 X, 1 Y, 2 Z
    const std::vector<Vector3>* vertices = nullptr;  // mesh
    const std::vector<int>* indices = nullptr;       // mesh
    uint32_t meshVersion = 0;
    size_t vertexCount = 0, indexCount = 0;
    bool isTrigger = false;
    int layer = 0;
    float friction = 0.6f;
    float bounciness = 0;
    bool operator==(const ShapeParams&) const = default;
};

class Collider : public Component {
public:
    /// A trigger volume reports enter/leave events and pushes nothing; default false.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space, metres (scaled with the object); default (0, 0, 0).
    Vector3 center;
    /// Friction coefficient of the surface (combined by multiplication); default 0.6.
    float friction = 0.6f;
    /// Restitution 0 (no bounce) to 1; default 0.
    float bounciness = 0;

    /// The Rigidbody this collider moves with (its own object's or the nearest parent's), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World-space axis-aligned bounds of the shape as last placed in the world; false while the
    /// collider is not in the world.
    bool bounds(Vector3& min, Vector3& max) const;

    /// Fills the shape description (the world polls it each step, so field changes take effect).
    virtual void describe(ShapeParams& out) const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The world's record of this collider (internal).
    detail::ColliderEntry* entry() const { return m_entry; }
    void setEntry(detail::ColliderEntry* e) { m_entry = e; }

private:
    detail::ColliderEntry* m_entry = nullptr;
};

}  // namespace rw
