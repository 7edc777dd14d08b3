#pragma once
// Draws a mesh with one material per sub-mesh at its object's transform.
//
//   { "type": "MeshRenderer", "mesh": { "generator": "road", "points": [[0,0,0],[0,0,80]], "width": 9 },
//     "materials": ["Road", { "base": "Concrete", "_Color": [0.7, 0.7, 0.75] }], "castShadows": true }
//
// "mesh" is a generator name with its default parameters ("box") or an object naming the generator
// and its parameters (MeshGenerators.h); meshes with the same generator and parameters are shared.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rw {

class RenderSystem;

class MeshRenderer : public Component {
public:
    /// The mesh drawn (null draws nothing).
    MeshPtr mesh;
    /// One material per sub-mesh, shared with other renderers until written through material();
    /// a missing or null entry draws the mesh's default material for that sub-mesh.
    std::vector<MaterialPtr> materials;
    /// Casts a shadow from the sun. Default true.
    bool castShadows = true;
    /// Darkened by shadows. Default true.
    bool receiveShadows = true;

    /// The renderer's own copy of material `index` (made on first use, so that changing it leaves
    /// other renderers alone).
    Material& material(int index = 0);
    /// The material drawn on sub-mesh `index` (shared; do not change it for one object only).
    MaterialPtr sharedMaterial(int index = 0) const;
    void setSharedMaterial(int index, MaterialPtr material);
    /// Sub-meshes of the mesh (at least the number of materials given).
    int materialCount() const;
    /// The world-space box around the drawn mesh.
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

    // ---- for the RenderSystem
    struct DrawCache {
        uint64_t transformChange = ~0ull;
        uint64_t meshId = 0;
        Matrix4 model;
        float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        Bounds world;
    };
    /// Brings the world matrix and bounds up to date with the transform (cheap when unchanged).
    const DrawCache& drawCache() const;
    int renderIndex = -1;

private:
    MaterialPtr defaultMaterial(int index) const;
    mutable DrawCache m_cache;
    std::vector<bool> m_own;
    mutable uint64_t m_defaultsFor = 0;
    mutable std::vector<MaterialPtr> m_defaults;
};

/// Meshes in data: a generator name or an object with "generator" and its parameters.
template <>
struct FieldTraits<MeshPtr> {
    static const char* typeName() { return "Mesh"; }
    static std::string read(const DataValue& v, MeshPtr& out, FieldContext&);
    static DataValue write(const MeshPtr& v);
};

}  // namespace rw
