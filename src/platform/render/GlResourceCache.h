#pragma once
// The GPU copies of what the scene draws: a vertex array per mesh (uploaded on first use, freed
// some frames after the mesh itself is gone) and a texture per texture name (the white texture
// for none, or for one that fails to load). Private to src/platform/render.
//
// A mesh's vertex array is set up once and never changed after: where the driver can start an
// instanced draw at any instance (GL 4.2 or ARB_base_instance), each draw names its first instance
// rather than pointing the per-instance attributes anew. Mesa counts the changes to a vertex array
// and, after a few, lays its attributes out another way (one vertex buffer each) — on a software
// rasterizer that compiles every vertex shader again for the new layout, tens of milliseconds
// each, in the frame where some mesh happens to pass that count (the warm-up could not foresee it).

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/Mesh.h"

namespace rw {

class Engine;

class GlResourceCache {
public:
    /// What each instance of an instanced draw reads (locations 4–11): the model matrix, the
    /// normal matrix and whether it takes the sun's shadow.
    struct Instance {
        float model[16];
        float normal[9];
        float receive;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::weak_ptr<const Mesh> source;
        const Mesh* raw = nullptr;
        uint64_t lastUsed = 0;
        bool enclosesVolume = false;  ///< Mesh::enclosesVolume, worked out once at upload
    };

    explicit GlResourceCache(Engine& engine);
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    /// Makes the white texture. Mesh vertex arrays take their per-instance attributes (locations
    /// 4–11) from `instanceVbo`; with `baseInstance` they point at its start once and for all
    /// (draws then name their first instance), else every draw points them (pointInstances).
    void init(GLuint instanceVbo, bool anisotropy, bool baseInstance);
    bool baseInstance() const { return m_baseInstance; }
    /// Points the bound vertex array's per-instance attributes at instance `first` of the
    /// instance buffer (which it binds).
    void pointInstances(size_t first) const;
    /// The GPU copy of the mesh, uploaded on first use; marks it used in `frame`.
    const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh, uint64_t frame);
    /// The texture of that name from RenderResources, uploaded on first use (white for ""); the
    /// painted image is released once uploaded.
    GLuint texture(const std::string& name);
    /// True once the texture of that name is on the GPU.
    bool hasTexture(std::string_view name) const { return m_textures.count(std::string(name)) > 0; }
    /// Frees the GPU copies of meshes that no longer exist.
    void collectGarbage();

private:
    /// A mipmapped, filtered, repeating texture of the image.
    GLuint upload(int width, int height, const uint8_t* rgba);

    Engine& m_engine;
    GLuint m_instanceVbo = 0;
    bool m_anisotropy = false;
    bool m_baseInstance = false;
    GLuint m_white = 0;
    std::unordered_map<uint64_t, GpuMesh> m_meshes;
    std::unordered_map<std::string, GLuint> m_textures;
};

}  // namespace rw
