#pragma once
#include "platform/physics/Collider.h"

namespace rw {

/// A triangle mesh for static level geometry (roads, ramps, loops). On a kinematic Rigidbody it
/// moves with the body; on a moving dynamic body it only meets the world's other shapes poorly, so
/// use boxes, spheres and capsules there. A mesh trigger reports only shapes that touch its surface.
class MeshCollider : public Collider {
public:
    /// Vertex positions in the object's local space, metres.
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle.
    std::vector<int> indices;

    /// Replaces the mesh (the world rebuilds its shape before the next step).
    void setMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    /// Call after editing `vertices` or `indices` in place.
    void meshChanged() { ++m_version; }

    void describe(ShapeParams& out) const override;

private:
    uint32_t m_version = 0;
};

}  // namespace rw
