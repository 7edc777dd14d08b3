#pragma once
// The engine's drawing assets that need no GPU: generated meshes (shared by every renderer that
// asks for the same generator and parameters), named materials (built-in or defined by scene
// data) and procedural texture images. Works headless; the RenderSystem uploads what it draws.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/EngineSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ProceduralTextures.h"

namespace rw {

class RenderResources : public EngineSystem {
public:
    explicit RenderResources(Engine& engine) : EngineSystem(engine) {}
    ~RenderResources() override;

    /// The resources of the engine running on this thread (created on first use), or nullptr
    /// when no engine exists.
    static RenderResources* current();

    /// The shared mesh for a generator and its parameters (made on first use); nullptr with the
    /// reason in `error` for a bad generator or parameter.
    MeshPtr mesh(std::string_view generator, const DataValue& params = {}, std::string* error = nullptr);
    /// The shared material of that name: defined by data, else a built-in; nullptr when unknown.
    MaterialPtr material(std::string_view name);
    /// Makes `m` the material of that name. A name defined before keeps its object (updated in
    /// place) so renderers that share it see the new properties; returns the shared object.
    MaterialPtr defineMaterial(const std::string& name, const MaterialPtr& m);
    /// The painted texture of that name (made on first use); nullptr with the reason in `error`.
    /// While the background painter is at work, a name it has not reached yet waits for it.
    std::shared_ptr<const TextureImage> texture(std::string_view name, std::string* error = nullptr);
    /// Starts painting every texture on a worker thread (once; the renderer asks when its window
    /// opens), so that no frame paints one when it first draws it.
    void paintTexturesInBackground();
    /// The texture if it is painted already, else nullptr (never waits, never paints).
    std::shared_ptr<const TextureImage> textureIfReady(std::string_view name);
    /// Forgets the painted image of that name (the renderer calls it once the GPU has its copy);
    /// asking for it again paints it again.
    void releaseTextureImage(std::string_view name);

    size_t meshCount() const { return m_meshes.size(); }
    /// Forgets the meshes that nothing but this cache holds (those of scenes that are gone), so
    /// that their memory and their GPU copies go back; asking for one again makes it again, the
    /// same. Returns how many were forgotten.
    size_t forgetUnusedMeshes();

private:
    std::map<std::string, MeshPtr, std::less<>> m_meshes;  // key: generator + canonical parameters
    std::map<std::string, MaterialPtr, std::less<>> m_materials;
    std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> m_textures;
    // The background painter: it fills m_painted in textureNames() order under m_paintMutex.
    std::thread m_painter;
    std::mutex m_paintMutex;
    std::condition_variable m_paintedOne;
    std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> m_painted;
    bool m_painterDone = false;
};

}  // namespace rw
