#pragma once
// The OpenGL 3.3 side of the RenderSystem: the shader programs and the passes of one camera.
// Its parts live beside it: the frame's framebuffers (GlFramebuffers), the GPU copies of meshes
// and textures (GlResourceCache), the shadow pass (GlShadowPass.cpp) and the effects — sky,
// particles, trails (GlEffects.cpp). Private to src/platform/render (it includes the GL headers);
// game code never sees it.

#include <epoxy/gl.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlFramebuffers.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlResourceCache.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"

namespace rw {

class Engine;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;

class GlRenderer {
public:
    GlRenderer(Engine& engine, RenderSystem& system);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and makes the fixed resources; false with the reason.
    bool init(int msaaSamples, std::string* error);
    /// Sizes the framebuffers for this frame (the 3D view at viewWidth × viewHeight, at most the
    /// drawable) and binds the view framebuffer.
    void beginFrame(int width, int height, int viewWidth, int viewHeight);
    /// After the last camera: stretches a scaled view onto the frame.
    void endCameras();
    void drawCamera(Camera& camera, RenderStats& stats);
    /// Clears to black when no camera drew.
    void clearEmpty();
    /// Binds the scene framebuffer with the overlay state (see RenderSystem.h).
    void beginOverlay();
    /// Resolves the antialiased image into the kept frame and copies it to the window.
    void endFrame();
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool hasFrame() const { return m_targets.hasFrame(); }
    int samples() const { return m_targets.samples(); }
    bool software() const { return m_software; }
    /// Uploads the painted textures and draws each combination of `list` once offscreen, within
    /// about `budgetMs` a call (see GlWarmUp.cpp); true once everything is warm.
    bool warmUp(const std::vector<DrawCombination>& list, double budgetMs);

private:
    using GpuMesh = GlResourceCache::GpuMesh;
    using Program = GlProgram;
    using Instance = GlResourceCache::Instance;
    struct DrawItem {
        const Material* material;
        const GpuMesh* mesh;
        uint32_t firstIndex, indexCount;
        const MeshRenderer* renderer;
        float distance;
        /// Some of it is near enough to take the sun's shadow: drawn with a variant that samples the
        /// map (the shadow fades out at the shadow distance, so farther surfaces skip the lookup).
        bool shadowed = false;
    };
    /// A run of m_opaque drawn with one instanced call, and its nearest instance's distance.
    struct Batch {
        size_t first, count;
        float nearest;
    };
    enum class BlendKind { Mesh, Particles, Trail };
    struct BlendItem {
        BlendKind kind;
        float distance;
        DrawItem mesh;
        const ParticleSystem* particles;
        const TrailRenderer* trail;
    };
    struct SceneLook {
        const RenderSettings* settings = nullptr;
        const Light* light = nullptr;
        const Material* sky = nullptr;
        Vector3 lightDir{0, -1, 0};  // the direction light travels
        Color lightColor{1, 1, 1, 1};
        bool fog = false;
        int fogMode = 0;  // the surface shader's FOG_MODE for the scene (see sceneFogMode)
    };

    const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
        return m_resources.gpuMesh(mesh, m_frame);
    }
    SceneLook sceneLook();
    // The steps of one camera: clear its viewport, gather what it sees (culled, sorted), then
    // draw the opaque things (and the sky behind them) and the blended ones, farthest first.
    void clearViewport(Camera& camera);
    void gather(Camera& camera, const Matrix4& viewProj, RenderStats& stats);
    void drawOpaque(Camera& camera, const Matrix4& viewProj, const SceneLook& look, RenderStats& stats);
    void drawTransparent(Camera& camera, const SceneLook& look, RenderStats& stats);
    void drawInstanced(const DrawItem& d, size_t firstInstance, size_t count, RenderStats& stats);
    static Instance instanceOf(const MeshRenderer& renderer, bool receiveShadows);
    void shadowPass(Camera& camera, const SceneLook& look, RenderStats& stats);
    void ensureShadowMap(int size);
    /// Binds the shadow map's framebuffer with the depth program and the state its casters draw with,
    /// and clears the map's depth inside the rectangle (x, y, width, height), which stays the scissor:
    /// a clear inside a scissor is a draw of the driver's own, so the warm-up makes it the same way.
    void beginShadowDraw(int x, int y, int width, int height);
    /// The sky's full-screen triangle with the state it draws with (its program bound).
    void drawSkyTriangle();
    /// Binds the clouds' noise tile to its texture unit, uploading it first when its bake is done
    /// (made on a worker from the start, so a first draw finds it ready or nearly so).
    void bindCloudNoise();
    void setFrameUniforms(Program& p, Camera& camera, const Matrix4& viewProj, const SceneLook& look);

    // Surface shader variants (see kSurfaceFragment and surfaceVariant): lit or not, shadow map
    // sampled or not, sky reflection or not, and the fog's mode, packed in an index.
    static constexpr int kSurfaceVariants = 32;
    std::string surfaceDefines(int variant) const;
    /// The program of a surface variant, built on first use, made current, and given the current
    /// camera's frame uniforms once per camera (see beginSurfacePass).
    Program& useSurface(int variant);
    /// Builds a surface variant (or sky variant: 1 stars, 2 clouds) and binds its samplers' units;
    /// false with the compiler's reason.
    bool buildSurface(int variant, std::string* error);
    bool buildSky(int index, std::string* error);
    /// From here on, surface programs made current get this camera's frame uniforms.
    void beginSurfacePass(Camera& camera, const Matrix4& viewProj, const SceneLook& look);
    /// Picks the material's surface variant (sampling the shadow map when `shadowed` and there is
    /// one), makes it current and sets the material's uniforms and state; counts its combination (a
    /// mesh's, or with `trail` a ribbon's) as drawn.
    Program& bindMaterial(const Material& m, int sceneFogMode, RenderStats& stats, bool shadowed,
                          bool trail = false);
    void setMaterialUniforms(Program& p, const Material& m);
    /// Counts a draw of `c`: a combination met for the first time is a new one (the driver compiles).
    void noteDrawn(DrawCombination c, RenderStats& stats);
    /// The sky program with or without stars and clouds, built on first use.
    Program& skyProgram(bool stars, bool clouds);
    void uploadInstances();
    void drawSky(Camera& camera, const Matrix4& viewProj, const SceneLook& look, RenderStats& stats);
    void drawParticles(const ParticleSystem& ps, Camera& camera, RenderStats& stats);
    void drawTrail(const TrailRenderer& t, Camera& camera, RenderStats& stats);
    /// Uploads m_trailVerts and m_trailIdx and draws them with the current surface program.
    void drawTrailBuffers();
    /// The blend state and the surface program's output for `mode`: blended surfaces draw with
    /// premultiplied colour, an additive one with alpha 0 (see DrawCombination.h).
    void applyBlend(Program& p, BlendMode mode);

    struct WarmUp {
        ~WarmUp();
        size_t nextTexture = 0;
        size_t step = 0;
        bool done = false;
        GLuint fbo = 0, color = 0, depth = 0;
        std::shared_ptr<const Mesh> mesh;
    };

    Engine& m_engine;
    RenderSystem& m_system;
    uint64_t m_frame = 0;
    bool m_software = false;

    GlFramebuffers m_targets;
    GlResourceCache m_resources;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    int m_shadowSize = 0;
    int m_samples = 0;       // antialiasing samples the GPU gave at start (0: none)
    Matrix4 m_shadowMatrix;  // world → shadow map [0, 1]³
    bool m_shadowValid = false;
    float m_shadowDistance = 0;

    std::array<Program, kSurfaceVariants> m_surfaces;
    std::array<uint64_t, kSurfaceVariants> m_surfacePassOf{};  // the pass whose uniforms each program has
    std::array<Program, 4> m_skies;
    static constexpr int kCloudNoiseUnit = 2;  // the texture unit the sky samples the clouds' noise from
    GLuint m_cloudNoise = 0;
    std::future<std::vector<uint8_t>> m_cloudBake;
    Program m_depth, m_particle;
    struct SurfacePass {
        Camera* camera = nullptr;
        Matrix4 viewProj;
        SceneLook look;
        uint64_t serial = 0;
    } m_pass;
    bool m_programErrorLogged = false;
    uint64_t m_buildsAtRelease = 0;  // GlProgram::buildsSoFar() when the compiler was last released
    WarmUp m_warm;
    std::bitset<DrawCombination::kCount> m_drawn;  // the combinations drawn so far (warm-up included)
    GLuint m_emptyVao = 0;
    GLuint m_instanceVbo = 0;
    size_t m_instanceCapacity = 0;
    GLuint m_particleVao = 0, m_particleVbo = 0;
    size_t m_particleCapacity = 0;
    GLuint m_trailVao = 0, m_trailVbo = 0, m_trailIbo = 0;
    size_t m_trailVCapacity = 0, m_trailICapacity = 0;

    // Per-frame scratch lists (kept to avoid allocating every frame).
    std::vector<DrawItem> m_opaque;
    std::vector<Batch> m_batches;
    std::vector<BlendItem> m_blended;
    std::vector<Instance> m_instances;
    std::vector<float> m_particleData;
    std::vector<MeshVertex> m_trailVerts;
    std::vector<uint32_t> m_trailIdx;
    std::vector<const MeshRenderer*> m_casters;
};

}  // namespace rw
