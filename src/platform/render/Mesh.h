#pragma once
// Triangle meshes for drawing: vertices (position, normal, texture coordinate, colour), a shared
// index list and sub-meshes, each drawn with one material of its renderer. Front faces wind
// clockwise as seen from outside (left-handed, like the rest of the engine); normals point out.
// Meshes made by the generators are shared between renderers and never change afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Matrix4.h"

namespace rw {

struct MeshVertex {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    Vector2 uv;
    /// RGBA, 8 bits each, red in the lowest byte; multiplies the material colour.
    uint32_t color = 0xffffffffu;
};

/// Packs a colour into MeshVertex::color.
uint32_t packColor(const Color& c);

/// An axis-aligned box given by its centre and half-sizes.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    static Bounds fromMinMax(const Vector3& mn, const Vector3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
    /// The box around this one after `m` (a world transform).
    Bounds transformed(const Matrix4& m) const;
    bool contains(const Vector3& p) const;
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// The built-in material drawn when the renderer gives none for this sub-mesh ("Asphalt", "Glass" …).
    std::string defaultMaterial = "Default";
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    /// The generator and parameters it was made from, as JSON (for dumps and error lines).
    std::string description;

    const Bounds& bounds() const { return m_bounds; }
    void recalculateBounds();
    size_t triangleCount() const { return indices.size() / 3; }
    /// Whether the triangles close round what they hold with their fronts outwards: every edge
    /// (corners compared by position) is met as often in one direction as in the other, and the
    /// enclosed volume is positive. Then a ray from outside always meets a front face first.
    bool enclosesVolume() const;
    /// A number unique to this mesh for the process's lifetime (GPU caches key on it).
    uint64_t id() const { return m_id; }

    Mesh();

private:
    Bounds m_bounds;
    uint64_t m_id;
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Writes meshes a face at a time. Faces are flat-shaded unless given their own normals.
class MeshBuilder {
public:
    MeshBuilder();
    /// Writes the following faces into the sub-mesh drawn with `defaultMaterial` (created on first use;
    /// sub-meshes keep the order in which they were first named).
    void subMesh(const std::string& defaultMaterial);
    /// A triangle, corners clockwise seen from the front; flat normal.
    void triangle(const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua = {}, Vector2 ub = {},
                  Vector2 uc = {});
    /// A quad a-b-c-d clockwise seen from the front (two triangles a-b-c, a-c-d); flat normal.
    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 ua = {0, 0},
              Vector2 ub = {0, 1}, Vector2 uc = {1, 1}, Vector2 ud = {1, 0});
    /// A quad whose front is the side `outward` points to, whatever the order of its corners
    /// (which must still go round the quad).
    void quadFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                    const Vector3& outward);
    void triangleFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
    /// A box of `size` centred on `center` with its axes along the columns of `basis` (unit vectors).
    void box(const Vector3& center, const Vector3& size, const Vector3& axisX = {1, 0, 0},
             const Vector3& axisY = {0, 1, 0}, const Vector3& axisZ = {0, 0, 1});
    /// A square bar of thickness `t` from `p0` to `p1`.
    void bar(const Vector3& p0, const Vector3& p1, float t);
    /// A vertex with its own normal; returns its index (for smooth surfaces built as strips).
    uint32_t vertex(const Vector3& p, const Vector3& n, Vector2 uv);
    void index(uint32_t a, uint32_t b, uint32_t c);
    /// The colour of the vertices written from now on.
    void setColor(const Color& c) { m_color = packColor(c); }
    /// Applies `m` to positions (and its rotation to normals) written from now on.
    void setTransform(const Matrix4& m);
    void clearTransform();
    uint32_t vertexCount() const { return static_cast<uint32_t>(m_mesh->vertices.size()); }
    /// Finishes the mesh (bounds; a named sub-mesh stays even when nothing was written to it).
    std::shared_ptr<Mesh> finish(std::string description);

private:
    Vector3 xf(const Vector3& p) const;
    Vector3 xn(const Vector3& n) const;
    std::shared_ptr<Mesh> m_mesh;
    std::vector<std::string> m_slotNames;
    std::vector<std::vector<uint32_t>> m_slotIndices;
    size_t m_slot = 0;
    uint32_t m_color = 0xffffffffu;
    Matrix4 m_transform;
    Matrix4 m_normalTransform;
    bool m_hasTransform = false;
};

}  // namespace rw
