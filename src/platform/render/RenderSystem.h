#pragma once
// The renderer: draws every active camera (lowest depth first) with the scene's meshes, sky,
// sun and shadow, fog, particles and trails, then the overlays (screen widgets), then shows the
// frame. Exists headless too (components register with it), but draws only once a window is open.
//
// Frame: for each camera — fit the sun's shadow map to the view and draw the shadow casters;
// clear (sky, colour or depth); draw opaque meshes grouped by material and mesh (one instanced
// draw call per group, after frustum, layer-mask and layer-distance culling); draw the sky
// behind them; draw blended things (materials, particles, trails) back to front. The view is
// copied into the window's buffer, the overlays draw over it there in their order, and the
// frame is shown (at once, or at the start of the next frame while frames are kept readable).
//
// Overlay callbacks run with the frame's framebuffer bound, the viewport covering the whole
// drawable (width × height pixels), depth test and face culling off and alpha blending on
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). They may change any GL state except the framebuffer binding,
// which they must leave bound; the renderer sets everything it needs again itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/DrawCombination.h"
#include "platform/render/Window.h"

namespace rw {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;
class GlRenderer;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Mesh instances drawn (after culling) and culled, summed over the cameras.
    int instancesDrawn = 0;
    int instancesCulled = 0;
    int cameras = 0;
    int shadowDrawCalls = 0;
    int particles = 0;
    /// Draws that met a combination (DrawCombination) neither an earlier draw nor the warm-up had
    /// met: the draws that make the driver compile.
    int newCombinations = 0;
    /// CPU time spent preparing and submitting the frame, milliseconds (the GPU may still be busy).
    double cpuMs = 0;
};

/// How much the renderer draws: what a graphics-quality choice sets. Changes take effect from the
/// next frame, without reopening the window.
struct RenderQuality {
    /// Largest side of the sun's shadow map, texels (its Light's shadowResolution is capped by it);
    /// 0 draws no shadows. Default 4096.
    int shadowMapLimit = 4096;
    /// Share of each particle system's maxParticles that may be alive at once, 0–1. Default 1.
    float particleShare = 1;
    /// Share of each camera's far clip distance that is drawn, 0.1–1. Default 1.
    float drawDistanceShare = 1;
    /// Antialiasing where the GPU allows it (software rasterizers always draw without). Default true.
    bool antialiasing = true;

    bool operator==(const RenderQuality&) const = default;
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    /// Runs after every other system's render phase, so overlay owners can prepare first.
    SystemOrder order() const override { return SystemOrder::Render; }

    /// Whether rendering can work on this machine (see Window::glAvailable).
    static bool glAvailable(std::string* reason = nullptr);
    /// Opens the window with its GL context and prepares the GPU resources.
    bool openWindow(const WindowOptions& options = {}, std::string* error = nullptr);
    Window* window() const { return m_window.get(); }
    bool canDraw() const { return m_gl != nullptr; }

    void onRenderPhase() override;
    /// Draws the frame and shows it (what the render phase does; for tools and benchmarks).
    void renderFrame();
    /// Waits until the GPU has finished the frame (benchmarks).
    void finishGpu();

    /// Adds a screen overlay drawn after the 3D scene in ascending `order`; returns its id.
    int addOverlay(int order, std::function<void(int widthPx, int heightPx)> draw);
    void removeOverlay(int id);

    /// Writes the last drawn frame as a PNG of the drawable size; false (with an error line) when
    /// nothing was drawn yet, the frame was not kept readable, or the file cannot be written.
    bool saveScreenshot(const std::string& pngPath);
    /// The last drawn frame, RGBA, rows bottom-up; false when nothing was drawn yet or frames are
    /// not kept readable.
    bool readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    /// Whether the last frame stays readable (screenshots, pixel reads) after it is drawn. The frame
    /// is drawn in the window's own buffer, which the driver may discard once the window shows it:
    /// while this is on (the default) a frame is shown at the start of the next one instead of at
    /// once. A player's run turns it off (no screenshot is asked for), so nothing waits.
    void setFramesReadable(bool readable);
    bool framesReadable() const { return m_framesReadable; }

    const RenderStats& stats() const { return m_stats; }

    /// What the renderer draws (shadows, particles, draw distance, antialiasing).
    const RenderQuality& quality() const { return m_quality; }
    /// Sets it, clamping every share to its range.
    void setQuality(const RenderQuality& quality);
    /// The render scale setting: the 3D view's resolution as a fraction of the drawable's, in
    /// kMinRenderScale … 1 (the view is stretched, filtered, onto the screen; screen widgets always
    /// draw at full resolution). 0, the default, chooses automatically: 1 on a graphics card; on a
    /// software rasterizer the largest scale (in steps of 0.05, at least kMinAutomaticRenderScale)
    /// that keeps the view within kSoftwareViewPixels.
    /// Other values are clamped into range.
    void setRenderScale(float scale);
    float renderScale() const { return m_renderScale; }
    /// The scale the next frame draws at, for a drawable of width × height pixels.
    float effectiveRenderScale(int width, int height) const;
    /// True when the window's GL is a software rasterizer (Mesa's llvmpipe and the like).
    bool softwareRasterizer() const;
    static constexpr float kMinRenderScale = 0.25f;
    static constexpr float kMinAutomaticRenderScale = 0.5f;
    /// What each frame may spend warming the driver up (textures, state combinations) until it
    /// is done, milliseconds.
    static constexpr double kWarmUpBudgetMs = 6;
    /// True once the warm-up has uploaded every texture and drawn every combination of its list.
    bool warmedUp() const { return m_warm; }
    /// The combinations the warm-up draws, one or more a frame (defaultWarmUpCombinations() until
    /// the game names those its scenes use), as the quality at the first frame draws them (without
    /// shadows, the variants that sample none). Set it before the first frame.
    void setWarmUpCombinations(std::vector<DrawCombination> combinations);
    const std::vector<DrawCombination>& warmUpCombinations() const { return m_warmUpList; }
    /// The combinations drawing what is live now takes (sorted, each once): every renderer's
    /// materials in the scene's fog and shadow, the trails, the shadow casters, the sky, the particles.
    std::vector<DrawCombination> combinationsInUse() const;
    /// The light that is the sun: the first active one.
    Light* sun() const;
    /// Whether the sun's shadow map is drawn with this light and quality.
    static bool drawsShadows(const Light* sun, const RenderQuality& quality);
    /// The pixels the automatic scale allows the 3D view on a software rasterizer (960 × 540).
    static constexpr int kSoftwareViewPixels = 960 * 540;

    // ---- live components (they register themselves when enabled)
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    void add(TrailRenderer& t);
    void remove(TrailRenderer& t);
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return m_cameras; }
    const std::vector<Light*>& lights() const { return m_lights; }
    const std::vector<RenderSettings*>& settings() const { return m_settings; }
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<ParticleSystem*>& particleSystems() const { return m_particles; }
    const std::vector<TrailRenderer*>& trails() const { return m_trails; }

private:
    /// Shows the frame held back for reading, if there is one.
    void showHeldFrame();
    struct Overlay {
        int id;
        int order;
        std::function<void(int, int)> draw;
    };
    std::unique_ptr<Window> m_window;
    std::unique_ptr<GlRenderer> m_gl;
    std::vector<Overlay> m_overlays;
    int m_nextOverlay = 1;
    RenderStats m_stats;
    RenderQuality m_quality;
    float m_renderScale = 0;  // 0: automatic
    bool m_framesReadable = true;
    bool m_frameHeld = false;  // the last frame is drawn but not shown yet (so it can be read)
    bool m_warm = false;
    std::vector<DrawCombination> m_warmUpList = defaultWarmUpCombinations();
    std::vector<DrawCombination> m_warmNow;  // the list as the quality at the warm-up's start draws it
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<RenderSettings*> m_settings;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<ParticleSystem*> m_particles;
    std::vector<TrailRenderer*> m_trails;
    std::vector<Camera*> m_drawOrder;
    std::vector<Overlay*> m_overlayOrder;
};

}  // namespace rw
