/*
 * Hands the world pointers to its own mesh arrays instead of copies, with a version number that
 * marks changes.
 */
#include "platform/physics/MeshCollider.h"

namespace rw {

RW_COMPONENT(MeshCollider) {
    r.base<Collider>().field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices);
}

void MeshCollider::setMesh(std::vector<Vector3> v, std::vector<int> i) {
    vertices = std::move(v);
    indices = std::move(i);
    // New contents of equal size leave the pointers and counts the same, so only the version makes
    // the descriptions differ.
    ++m_version;
}

void MeshCollider::describe(ShapeParams& out) const {
    out.type = ShapeType::Mesh;
    out.center = center;
    out.vertices = &vertices;
    out.indices = &indices;
    out.meshVersion = m_version;
    out.vertexCount = vertices.size();
    out.indexCount = indices.size();
}

}  // namespace rw
