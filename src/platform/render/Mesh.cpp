/*
 * Holds triangle meshes and the builder that makes them. Shape calls on the builder break down
 * into quads and triangles, whose corners are transformed and coloured as they are added and whose
 * indices collect in one list per material slot. finish() joins those lists into a single index
 * buffer, computes the bounds, hands the mesh over and starts an empty one. The mesh itself can
 * also tell whether its triangles close around a volume.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace rw {

// Red takes the lowest byte and alpha the highest. Channels are clamped before rounding so none
// can spill into its neighbour: (1, 0.5, 0, 1) gives bytes 255, 128, 0, 255, or 0xFF0080FF.
uint32_t packColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Bounds Bounds::transformed(const Matrix4& m) const {
    // The new half-sizes are the absolute values of the matrix's axes weighted by the old ones.
    Vector3 c = m.transformPoint(center);
    // The result is aligned to the axes again, so it can grow: half-sizes (1, 1, 1) turned 45
    // degrees about y become about (1.41, 1, 1.41).
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
        e[row] = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
                 std::fabs(m.m[2][row]) * extents.z;
    }
    return {c, e};
}

bool Bounds::contains(const Vector3& p) const {
    Vector3 d = p - center;
    // Points exactly on a face count as inside.
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

Mesh::Mesh() {
    static std::atomic<uint64_t> s_next{1};  // identities only; no state is shared through it
    // The atomic step gives meshes built on different threads different numbers, starting at 1.
    m_id = s_next.fetch_add(1);
}

// True when each edge is used equally often in both directions and the fronts face outwards.
// Anything doubtful counts as open.
bool Mesh::enclosesVolume() const {
    // The smallest closed solid, a tetrahedron, has 4 triangles and so 12 indices.
    if (indices.size() < 12 || indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    // Corners within a fraction of a millimetre are one corner: flat-shaded faces repeat their
    // vertices, and generators may work a shared corner out twice.
    constexpr float kGrid = 4096;
    auto cell = [&](const Vector3& p) {
        return std::array<long long, 3>{std::llround(p.x * kGrid), std::llround(p.y * kGrid),
                                        std::llround(p.z * kGrid)};
    };
    struct CellHash {
        size_t operator()(const std::array<long long, 3>& c) const {
            // Collisions only cost time, since the map still compares the full cells.
            return static_cast<size_t>(c[0] * 73856093LL ^ c[1] * 19349663LL ^ c[2] * 83492791LL);
        }
    };
    std::unordered_map<std::array<long long, 3>, uint32_t, CellHash> corners;
    corners.reserve(vertices.size());
    std::vector<uint32_t> corner(vertices.size());
    // Numbers the distinct corners from 0 upwards. When a cell is already known, emplace keeps the
    // first entry, so repeated vertices all get that corner's number.
    for (size_t i = 0; i < vertices.size(); ++i)
        corner[i] =
            corners.emplace(cell(vertices[i].position), static_cast<uint32_t>(corners.size())).first->second;
    // Each edge as (lower corner, higher corner), with the direction it was met in in the lowest bit.
    std::vector<uint64_t> edges;
    edges.reserve(indices.size());
    double volume = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const Vector3& p0 = vertices[indices[t]].position;
        const Vector3& p1 = vertices[indices[t + 1]].position;
        const Vector3& p2 = vertices[indices[t + 2]].position;
        // Triangles without area add no edges, so they can't upset the balance below.
        if (Vector3::cross(p1 - p0, p2 - p0).magnitude() < 1e-7f) continue;  // covers nothing
        // Sums six times the signed volume of the tetrahedra between the origin and each triangle.
        // Only the sign is used, so the factor stays.
        volume += static_cast<double>(Vector3::dot(p0, Vector3::cross(p1, p2)));
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = corner[indices[t + k]], b = corner[indices[t + (k + 1) % 3]];
            if (a == b) return false;  // a sliver finer than the grid: leave the mesh as open
            // Going 2 to 5 and going 5 to 2 give the same value except for the lowest bit, 1 and
            // 0, so sorting puts them side by side.
            edges.push_back((uint64_t{std::min(a, b)} << 33) | (uint64_t{std::max(a, b)} << 1) |
                            (a < b ? 1u : 0u));
        }
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        long balance = 0;
        while (j < edges.size() && (edges[j] >> 1) == (edges[i] >> 1)) balance += (edges[j++] & 1u) ? 1 : -1;
        // Neighbouring faces that agree on their front cross a shared edge in opposite directions,
        // +1 and -1. A remainder means a hole or a flipped face.
        if (balance != 0) return false;
        i = j;
    }
    // Fronts outwards (their cross product (b - a) × (c - a) points out) make the volume positive.
    return volume > 0;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box of a mesh that lies elsewhere.
    Vector3 mn = vertices[0].position, mx = mn;
    for (const MeshVertex& v : vertices) {
        mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y), std::min(mn.z, v.position.z)};
        mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y), std::max(mx.z, v.position.z)};
    }
    m_bounds = Bounds::fromMinMax(mn, mx);
}

MeshBuilder::MeshBuilder() : m_mesh(std::make_shared<Mesh>()) {}

// Going back to a name used before continues its slot, so shapes of different materials can be
// added in any order.
void MeshBuilder::subMesh(const std::string& defaultMaterial) {
    for (size_t i = 0; i < m_slotNames.size(); ++i)
        if (m_slotNames[i] == defaultMaterial) {
            m_slot = i;
            return;
        }
    m_slotNames.push_back(defaultMaterial);
    m_slotIndices.emplace_back();
    m_slot = m_slotNames.size() - 1;
}

void MeshBuilder::setTransform(const Matrix4& m) {
    m_transform = m;
    // Normals need their own matrix, because under uneven scaling the position matrix would tilt
    // them off the surface.
    m_normalTransform = m.inverse();
    // The normal matrix is the inverse transpose; transpose it into place.
    Matrix4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t.m[c][r] = m_normalTransform.m[r][c];
    m_normalTransform = t;
    m_hasTransform = true;
}

void MeshBuilder::clearTransform() {
    m_hasTransform = false;
}

Vector3 MeshBuilder::xf(const Vector3& p) const {
    return m_hasTransform ? m_transform.transformPoint(p) : p;
}
Vector3 MeshBuilder::xn(const Vector3& n) const {
    // Scaling changes a normal's length, hence the normalizing. Without a transform the caller's
    // normal is used as given.
    return m_hasTransform ? m_normalTransform.transformVector(n).normalized() : n;
}

uint32_t MeshBuilder::vertex(const Vector3& p, const Vector3& n, Vector2 uv) {
    MeshVertex v;
    v.position = xf(p);
    v.normal = xn(n);
    v.uv = uv;
    v.color = m_color;
    m_mesh->vertices.push_back(v);
    return static_cast<uint32_t>(m_mesh->vertices.size() - 1);
}

void MeshBuilder::index(uint32_t a, uint32_t b, uint32_t c) {
    // Triangles added before any slot was named still need one to go into.
    if (m_slotNames.empty()) subMesh("Default");
    auto& list = m_slotIndices[m_slot];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

void MeshBuilder::triangle(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua, Vector2 ub,
                           Vector2 uc) {
    // One normal for all three corners gives flat shading, so corners are not shared with
    // neighbouring triangles.
    Vector3 n = Vector3::cross(b - a, c - a).normalized();
    uint32_t i = vertex(a, n, ua);
    vertex(b, n, ub);
    vertex(c, n, uc);
    index(i, i + 1, i + 2);
}

void MeshBuilder::quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 ua,
                       Vector2 ub, Vector2 uc, Vector2 ud) {
    // Each cross product is as long as twice its triangle's area, so in a slightly bent quad the
    // larger half weighs more in the shared normal.
    Vector3 n = Vector3::cross(b - a, c - a);
    Vector3 n2 = Vector3::cross(c - a, d - a);
    n = (n + n2).normalized();
    uint32_t i = vertex(a, n, ua);
    vertex(b, n, ub);
    vertex(c, n, uc);
    vertex(d, n, ud);
    index(i, i + 1, i + 2);
    index(i, i + 2, i + 3);
}

void MeshBuilder::quadFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                             const Vector3& outward) {
    Vector3 n = Vector3::cross(b - a, c - a) + Vector3::cross(c - a, d - a);
    if (Vector3::dot(n, outward) >= 0)
        quad(a, b, c, d);
    else
        quad(a, d, c, b, {0, 0}, {1, 0}, {1, 1}, {0, 1});
}

void MeshBuilder::triangleFacing(const Vector3& a, const Vector3& b, const Vector3& c,
                                 const Vector3& outward) {
    if (Vector3::dot(Vector3::cross(b - a, c - a), outward) >= 0)
        triangle(a, b, c);
    else
        triangle(a, c, b);
}

void MeshBuilder::box(const Vector3& center, const Vector3& size, const Vector3& ax, const Vector3& ay,
                      const Vector3& az) {
    // The axes are expected to have unit length, since any other length would scale the box.
    // quadFacing fixes the winding of each side from the outward axis.
    Vector3 hx = ax * (size.x * 0.5f), hy = ay * (size.y * 0.5f), hz = az * (size.z * 0.5f);
    auto corner = [&](int sx, int sy, int sz) {
        return center + hx * static_cast<float>(sx) + hy * static_cast<float>(sy) +
               hz * static_cast<float>(sz);
    };
    quadFacing(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), ay);
    quadFacing(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), -ay);
    quadFacing(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), ax);
    quadFacing(corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), -ax);
    quadFacing(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), az);
    quadFacing(corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), -az);
}

void MeshBuilder::bar(const Vector3& p0, const Vector3& p1, float t) {
    Vector3 d = p1 - p0;
    float len = d.magnitude();
    if (len < 1e-5f) return;
    Vector3 az = d / len;
    // For a nearly upright bar, up would be almost parallel to it and their cross product close to
    // zero, so right is used instead.
    Vector3 helper = std::fabs(az.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 ax = Vector3::cross(helper, az).normalized();
    Vector3 ay = Vector3::cross(az, ax).normalized();
    // Each end reaches half a thickness past its point, so bars meeting at a corner leave no
    // notch: 2 long and 0.1 thick gives a box 2.1 long.
    box((p0 + p1) * 0.5f, {t, t, len + t}, ax, ay, az);
}

std::shared_ptr<Mesh> MeshBuilder::finish(std::string description) {
    for (size_t i = 0; i < m_slotNames.size(); ++i) {
        SubMesh s;  // empty ones stay, so sub-mesh numbers match the order the slots were named in
        // Taken before the slot's indices are appended: slots with 6 and 3 indices start at 0 and
        // 6.
        s.firstIndex = static_cast<uint32_t>(m_mesh->indices.size());
        s.indexCount = static_cast<uint32_t>(m_slotIndices[i].size());
        s.defaultMaterial = m_slotNames[i];
        m_mesh->indices.insert(m_mesh->indices.end(), m_slotIndices[i].begin(), m_slotIndices[i].end());
        m_mesh->subMeshes.push_back(std::move(s));
    }
    m_mesh->description = std::move(description);
    m_mesh->recalculateBounds();
    auto out = std::move(m_mesh);
    // The builder can be used again at once. Slots start afresh, but the current colour and
    // transform carry over to the next mesh.
    m_mesh = std::make_shared<Mesh>();
    m_slotNames.clear();
    m_slotIndices.clear();
    m_slot = 0;
    return out;
}

}  // namespace rw
