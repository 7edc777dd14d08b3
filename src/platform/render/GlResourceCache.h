#pragma once
// The GPU copies of what the scene draws: a vertex array per mesh (uploaded on first use, freed
// some frames after the mesh itself is gone) and a texture per texture name (the white texture
// for none, or for one that fails to load). Private to src/platform/render.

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
    /// 4–11) from `instanceVbo`.
    void init(GLuint instanceVbo, bool anisotropy);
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
    GLuint m_white = 0;
    std::unordered_map<uint64_t, GpuMesh> m_meshes;
    std::unordered_map<std::string, GLuint> m_textures;
};

}  // namespace rw
