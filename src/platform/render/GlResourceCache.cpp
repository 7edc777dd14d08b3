/*
 * Keeps GPU copies of meshes and textures, made the first time a draw asks for them and found
 * again by mesh id or texture name. init must run first, because it supplies the instance buffer
 * that vertex arrays refer to and the white texture that stands in for missing ones. Mesh copies
 * last until their source mesh is gone and collectGarbage runs, while textures stay until the
 * destructor. All of it needs the GL context current, destruction included.
 */
#include "platform/render/GlResourceCache.h"

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/RenderResources.h"

namespace rw {

GlResourceCache::GlResourceCache(Engine& engine) : m_engine(engine) {}

GlResourceCache::~GlResourceCache() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // Names that failed to load map to m_white, so it can be deleted here and again below; GL
    // silently ignores a texture name that no longer exists.
    for (auto& [n, t] : m_textures) glDeleteTextures(1, &t);
    if (m_white) glDeleteTextures(1, &m_white);
}

void GlResourceCache::init(GLuint instanceVbo, bool anisotropy, bool baseInstance) {
    m_instanceVbo = instanceVbo;
    m_anisotropy = anisotropy;
    m_baseInstance = baseInstance;
    // White samples as white whatever the filter: it is made like a painted texture (mipmapped,
    // filtered, repeating) so that a surface without a texture shares the driver's code with one
    // that has one.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    m_white = upload(4, 4, white.data());
}

// Makes a mipmapped, repeating texture from tightly packed RGBA bytes, width × height × 4 of them.
// It leaves no 2D texture bound on the active unit, so callers bind theirs afterwards.
GLuint GlResourceCache::upload(int width, int height, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (m_anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Uploads a mesh once per id; later calls only refresh lastUsed, so vertices edited under the same
// id don't reach the GPU. The returned pointer is good until collectGarbage drops the entry.
const GlResourceCache::GpuMesh* GlResourceCache::gpuMesh(const std::shared_ptr<const Mesh>& mesh,
                                                         uint64_t frame) {
    auto it = m_meshes.find(mesh->id());
    if (it != m_meshes.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    GpuMesh g;
    g.source = mesh;
    g.raw = mesh.get();
    g.lastUsed = frame;
    g.enclosesVolume = mesh->enclosesVolume();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first and unbound before another
    // index buffer is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    gl::bindMeshVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // Locations 4 to 11 advance once per instance instead of once per vertex.
    for (GLuint loc = 4; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    if (m_baseInstance) pointInstances(0);  // for good: no draw changes this array again
    glBindVertexArray(0);
    return &m_meshes.emplace(mesh->id(), g).first->second;
}

// Writes into the vertex array currently bound, so the mesh's own must be bound. Without
// base-instance support this is how a draw starts at a later instance: first = 3 shifts every
// offset by 3 × sizeof(Instance).
void GlResourceCache::pointInstances(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const GLsizei stride = sizeof(Instance);
    const uintptr_t base = first * sizeof(Instance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes one location per column: model column 2 is location 6, 32 bytes
    // into the matrix.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + i * 16));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + i * 12));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, receive)));
}

void GlResourceCache::collectGarbage() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        // The cache holds its source weakly, so it never keeps a mesh alive; age plays no part
        // here.
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint GlResourceCache::texture(const std::string& name) {
    if (name.empty()) return m_white;
    auto it = m_textures.find(name);
    if (it != m_textures.end()) return it->second;
    std::string error;
    RenderResources& resources = m_engine.system<RenderResources>();
    auto img = resources.texture(name, &error);
    GLuint t = m_white;
    if (img) {
        t = upload(img->width, img->height, img->rgba.data());
        // The GPU holds it now: the painted image is not needed again.
        resources.releaseTextureImage(name);
    } else {
        Log::error("texture '{}': {}", name, error);
    }
    // Failures are stored too, as white, so a bad name is logged once and not retried on every
    // draw.
    m_textures.emplace(name, t);
    return t;
}

}  // namespace rw
