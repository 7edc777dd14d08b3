/*
 * Turns hard collisions into dents in a car body's mesh and a damage value. A collision is reduced
 * to its speed along the contact normal, and Dent then builds a new mesh from the current one,
 * moves the nearby vertices and swaps it into the renderer. The first dent keeps the mesh it found
 * and its vertex positions; later dents measure their depth limit against those positions, and
 * Repair puts that mesh back.
 */
#include "platform/vehicle/VehicleDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace rw {

RW_COMPONENT(VehicleDamage) {
    r.field("body", &VehicleDamage::body)
        .field("impactThreshold", &VehicleDamage::impactThreshold)
        .field("dentRadius", &VehicleDamage::dentRadius)
        .field("dentDepthPerSpeed", &VehicleDamage::dentDepthPerSpeed)
        .field("maxDentDepth", &VehicleDamage::maxDentDepth)
        .field("damagePerSpeed", &VehicleDamage::damagePerSpeed)
        .op("Repair", &VehicleDamage::Repair);
}

void VehicleDamage::onCreate() {
    if (!body) body = gameObject().getComponentInChildren<MeshRenderer>(true);
}

void VehicleDamage::onCollisionEnter(const Collision& collision) {
    // Only the speed along the normal counts, so a long scrape at high speed can stay under the
    // threshold while a slower head-on hit passes it.
    float impact = std::fabs(Vector3::dot(collision.relativeVelocity, collision.normal));
    if (impact <= impactThreshold) return;
    // The normal points from the other collider towards this car: into the body.
    Dent(collision.point, collision.normal, impact);
}

void VehicleDamage::Dent(const Vector3& worldPoint, const Vector3& inward, float impactSpeed) {
    float over = impactSpeed - impactThreshold;
    if (over <= 0 || !body || !body->mesh) return;
    // Captured once, before the first change, so that later dents are still measured from the
    // undented shape.
    if (!m_original) {
        m_original = body->mesh;
        m_builtPositions.clear();
        for (const MeshVertex& v : m_original->vertices) m_builtPositions.push_back(v.position);
    }
    const Mesh& current = *body->mesh;
    // The loop below pairs vertex i with built position i, so the two counts must match.
    if (current.vertices.size() != m_builtPositions.size()) return;  // someone swapped the mesh

    const Transform& t = body->transform();
    Vector3 p = t.inverseTransformPoint(worldPoint);
    Vector3 dir = t.inverseTransformDirection(inward).normalized();
    // Scale: the mesh's units may differ from metres when the body is scaled.
    Vector3 s = t.lossyScale();
    // Dividing by the largest axis scale turns metres into mesh units: at scale 2 a 0.7 m radius
    // becomes 0.35. The small floor keeps a zero scale from dividing by zero.
    float unit = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 1e-4f});
    float radius = std::max(dentRadius, 0.01f) / unit;
    // With the defaults, a 10 m/s impact is 4 over the threshold and gives 0.048 m; the limit of
    // 0.18 m is reached at 21 m/s.
    float depth = std::min(over * dentDepthPerSpeed, maxDentDepth) / unit;
    float cap = maxDentDepth / unit;

    // A fresh mesh (a new identity for the renderer's caches): the built mesh never changes.
    auto dented = std::make_shared<Mesh>();
    dented->vertices = current.vertices;
    dented->indices = current.indices;
    dented->subMeshes = current.subMeshes;
    dented->description = m_original->description + " (dented)";

    std::vector<uint8_t> moved(dented->vertices.size(), 0);
    bool any = false;
    for (size_t i = 0; i < dented->vertices.size(); ++i) {
        MeshVertex& v = dented->vertices[i];
        float d = (v.position - p).magnitude();
        if (d >= radius) continue;
        // The push fades smoothly to zero at the rim: at half the radius f is 0.75, so the vertex
        // moves 0.5625 of the depth.
        float f = 1.0f - (d / radius) * (d / radius);
        Vector3 target = v.position + dir * (depth * f * f);
        Vector3 fromBuilt = target - m_builtPositions[i];
        // Repeated hits on one spot add up, but no vertex this dent moves ends farther than the
        // cap from its built position.
        if (fromBuilt.magnitude() > cap) target = m_builtPositions[i] + fromBuilt.normalized() * cap;
        v.position = target;
        moved[i] = 1;
        any = true;
    }
    // A point with no vertex in reach leaves the mesh, the damage and the dent count alone.
    if (!any) return;
    // Crumpled panels: flat normals on the triangles that moved.
    for (size_t k = 0; k + 2 < dented->indices.size(); k += 3) {
        uint32_t a = dented->indices[k], b = dented->indices[k + 1], c = dented->indices[k + 2];
        if (!moved[a] && !moved[b] && !moved[c]) continue;
        Vector3 pa = dented->vertices[a].position, pb = dented->vertices[b].position,
                pc = dented->vertices[c].position;
        // Clockwise front faces in a left-handed frame: (b − a) × (c − a) points out.
        Vector3 n = Vector3::cross(pb - pa, pc - pa).normalized();
        // A collapsed triangle has no usable direction, so its vertices keep the normals they had.
        if (n.sqrMagnitude() < 0.5f) continue;
        // A vertex shared by several moved triangles ends up with the normal of the last one.
        dented->vertices[a].normal = dented->vertices[b].normal = dented->vertices[c].normal = n;
    }
    dented->recalculateBounds();
    body->mesh = std::move(dented);
    m_damage = std::min(1.0f, m_damage + over * damagePerSpeed);
    ++m_dents;
}

void VehicleDamage::Repair() {
    if (m_original && body) body->mesh = m_original;
    // Dropping the kept mesh makes the next dent capture whatever mesh the body has then.
    m_original.reset();
    m_builtPositions.clear();
    m_damage = 0;
    m_dents = 0;
}

}  // namespace rw
