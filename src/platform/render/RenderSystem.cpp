/*
 * Holds the lists of drawable components and turns them into a window frame: show any held frame,
 * warm up the GPU, draw the cameras, draw the overlays, then present or hold the result.
 * Components add and remove themselves; the lists are plain pointers that own nothing, so each
 * must be removed before it dies. Everything except the drawing itself works without a window,
 * where renderFrame returns at once. Quality and render scale are stored here and read when a
 * frame is drawn. GL calls need the window's context, so it is made current before them.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace rw {

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void removeKeepingOrder(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
// Renderers come and go often and their order does not matter: swap with the last.
template <class T>
void addIndexed(std::vector<T*>& list, T& item) {
    // An index of -1 means "in no list", so adding twice has no effect.
    if (item.renderIndex >= 0) return;
    item.renderIndex = static_cast<int>(list.size());
    list.push_back(&item);
}
template <class T>
void removeIndexed(std::vector<T*>& list, T& item) {
    int i = item.renderIndex;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[i] != &item) return;
    // The last item fills the gap: removing A from [A, B, C] gives [C, B], with C's index now 0.
    // When the item is itself the last, it is written over itself, which is why its index is set
    // to -1 only after the moved item's index.
    list[i] = list.back();
    list[i]->renderIndex = i;
    list.pop_back();
    item.renderIndex = -1;
}
// The list as this quality draws it: without shadows, the variants that sample none and no shadow pass.
std::vector<DrawCombination> asDrawnWith(std::vector<DrawCombination> list, const RenderQuality& quality) {
    if (quality.shadowMapLimit > 0) return list;
    std::vector<DrawCombination> out;
    for (DrawCombination c : list) {
        if (c.pass == DrawCombination::Pass::Shadow) continue;
        if (c.pass == DrawCombination::Pass::Surface || c.pass == DrawCombination::Pass::Trail)
            c.variant &= static_cast<uint8_t>(~DrawCombination::Shadows);
        // Clearing the shadow bit can make two entries equal, such as one surface with and without
        // shadows, so repeats are dropped while the order is kept.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : EngineSystem(engine) {}

void RenderSystem::setQuality(const RenderQuality& quality) {
    // A value that is not finite becomes the full share of 1. Others are clamped: a draw distance
    // of 0.05 becomes 0.1, while particles may go down to 0.
    auto share = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 1.0f; };
    m_quality.shadowMapLimit = std::clamp(quality.shadowMapLimit, 0, 4096);
    m_quality.particleShare = share(quality.particleShare, 0.0f);
    m_quality.drawDistanceShare = share(quality.drawDistanceShare, 0.1f);
    m_quality.antialiasing = quality.antialiasing;
}

RenderSystem::~RenderSystem() {
    // The GPU objects go while the window's context still exists (and is the current one).
    if (m_window) m_window->makeCurrent();
    m_gl.reset();
    m_window.reset();
    // Components still listed go back to -1, the state addIndexed needs before it will accept them
    // again.
    for (MeshRenderer* r : m_renderers) r->renderIndex = -1;
    for (ParticleSystem* p : m_particles) p->renderIndex = -1;
    for (TrailRenderer* t : m_trails) t->renderIndex = -1;
}

bool RenderSystem::glAvailable(std::string* reason) {
    return Window::glAvailable(reason);
}

bool RenderSystem::openWindow(const WindowOptions& options, std::string* error) {
    if (m_window) {
        if (error) *error = "the window is already open";
        return false;
    }
    // Both objects stay local until everything has succeeded, so a failure leaves the system
    // without a window and openWindow can be tried again. The renderer is declared after the
    // window and is therefore destroyed before it, while its context still exists.
    auto window = std::make_unique<Window>(engine());
    if (!window->open(options, error)) return false;
    auto gl = std::make_unique<GlRenderer>(engine(), *this);
    if (!gl->init(options.msaaSamples, error)) return false;
    m_window = std::move(window);
    m_gl = std::move(gl);
    // Textures are painted on a worker and handed to the GPU by the warm-up in the first frames.
    engine().system<RenderResources>().paintTexturesInBackground();
    return true;
}

void RenderSystem::onRenderPhase() {
    renderFrame();
}

void RenderSystem::renderFrame() {
    if (!m_gl || !m_window) return;
    auto start = std::chrono::steady_clock::now();
    m_stats = {};
    m_window->makeCurrent();
    // A held frame is shown here, one renderFrame late, which leaves its pixels readable in
    // between.
    showHeldFrame();
    m_window->refreshSize();
    int w = m_window->drawableWidth(), h = m_window->drawableHeight();
    if (!m_warm) {
        // Filled only while empty, so a quality change during the warm-up does not alter a list
        // already begun. The work is spread over frames by the time budget until warmUp returns
        // true.
        if (m_warmNow.empty()) m_warmNow = asDrawnWith(m_warmUpList, m_quality);
        m_warm = m_gl->warmUp(m_warmNow, kWarmUpBudgetMs);
    }
    // Cameras draw at the scaled size while overlays get the full window size: 1280×720 at 0.7
    // gives a view of 896×504.
    float scale = effectiveRenderScale(w, h);
    m_gl->beginFrame(w, h, static_cast<int>(std::lround(w * scale)),
                     static_cast<int>(std::lround(h * scale)));
    Camera::allCameras(engine(), m_drawOrder);
    if (m_drawOrder.empty()) m_gl->clearEmpty();
    for (Camera* c : m_drawOrder) m_gl->drawCamera(*c, m_stats);
    m_gl->endCameras();

    m_overlayOrder.clear();
    for (Overlay& o : m_overlays) m_overlayOrder.push_back(&o);
    // Stable, so overlays of equal order are drawn in the order they were added.
    std::stable_sort(m_overlayOrder.begin(), m_overlayOrder.end(),
                     [](const Overlay* a, const Overlay* b) { return a->order < b->order; });
    for (Overlay* o : m_overlayOrder) {
        m_gl->beginOverlay();
        // An overlay that throws is logged and passed over, so the remaining overlays and the end
        // of the frame still run.
        try {
            o->draw(w, h);
        } catch (const std::exception& e) {
            Log::error("overlay {} failed: {}", o->id, e.what());
        } catch (...) {
            Log::error("overlay {} failed", o->id);
        }
    }
    // Up to here the GL calls only queue work (the resolve below waits for the GPU to finish it).
    m_stats.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m_gl->endFrame();
    if (m_framesReadable)
        m_frameHeld = true;
    else
        m_window->present();
}

void RenderSystem::showHeldFrame() {
    if (!m_frameHeld) return;
    m_frameHeld = false;
    m_window->present();
}

void RenderSystem::setFramesReadable(bool readable) {
    m_framesReadable = readable;
    // When holding is turned off, the waiting frame is shown now instead of at the next
    // renderFrame.
    if (!readable && m_window) {
        m_window->makeCurrent();
        showHeldFrame();
    }
}

void RenderSystem::setRenderScale(float scale) {
    // Zero stands for the automatic scale, and zero, negative or non-finite input selects it.
    if (!std::isfinite(scale) || scale <= 0)
        m_renderScale = 0;
    else
        m_renderScale = std::clamp(scale, kMinRenderScale, 1.0f);
}

void RenderSystem::setWarmUpCombinations(std::vector<DrawCombination> combinations) {
    m_warmUpList = std::move(combinations);
}

// The first active light in the order of adding is the sun, which is why lights are removed
// without reordering the list.
Light* RenderSystem::sun() const {
    for (Light* l : m_lights)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

bool RenderSystem::drawsShadows(const Light* sun, const RenderQuality& quality) {
    return sun && sun->shadows && sun->shadowStrength > 0 && quality.shadowMapLimit > 0;
}

// Gathers the shader combinations the listed components need with the present settings, without
// testing whether they are in view. Surfaces that receive shadows are entered twice, with and
// without the lookup. The result is sorted and free of repeats.
std::vector<DrawCombination> RenderSystem::combinationsInUse() const {
    std::vector<DrawCombination> used;
    const RenderSettings* settings = RenderSettings::find(engine());
    const int fogMode = sceneFogMode(settings);
    const bool shadows = drawsShadows(sun(), m_quality);
    RenderResources& resources = engine().system<RenderResources>();
    bool casters = false;
    for (const MeshRenderer* r : m_renderers) {
        if (!r->mesh) continue;
        casters = casters || r->castShadows;
        // Each submesh has its own material; one without a material adds nothing.
        for (size_t s = 0; s < r->mesh->subMeshes.size(); ++s)
            if (MaterialPtr m = r->sharedMaterial(static_cast<int>(s))) {
                // A surface beyond the shadow's reach, or one that takes no shadow, is drawn without
                // the shadow lookup even when the sun casts shadows.
                if (shadows && r->receiveShadows) used.push_back(surfaceCombination(*m, fogMode, true));
                used.push_back(surfaceCombination(*m, fogMode, false));
            }
    }
    if (shadows && casters) used.push_back(DrawCombination::shadow());
    for (const TrailRenderer* t : m_trails) {
        MaterialPtr m = t->material ? t->material : resources.material("SkidMark");
        used.push_back(surfaceCombination(*m, fogMode, shadows, true));
    }
    if (!m_particles.empty()) used.push_back(DrawCombination::particles());
    // Without settings the sunny sky is assumed, but settings with a null skybox mean no sky at
    // all. The plain pointer stays valid because the resources keep the material in their cache.
    const Material* sky = settings ? settings->skybox.get() : resources.material("Sky_Sunny").get();
    bool skyDrawn = false;
    for (const Camera* c : m_cameras) skyDrawn = skyDrawn || c->clearFlags == CameraClear::Skybox;
    if (skyDrawn && sky && sky->shader == ShaderKind::Sky) used.push_back(skyCombination(*sky));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

bool RenderSystem::softwareRasterizer() const {
    return m_gl && m_gl->software();
}

float RenderSystem::effectiveRenderScale(int width, int height) const {
    // A scale set by hand wins. Otherwise only a software rasterizer with a view above the pixel
    // limit is scaled down.
    if (m_renderScale > 0) return m_renderScale;
    if (!softwareRasterizer() || width <= 0 || height <= 0) return 1.0f;
    double pixels = static_cast<double>(width) * height;
    if (pixels <= kSoftwareViewPixels) return 1.0f;
    // In steps of 1/20, so that resizing a window does not remake the view buffer every pixel.
    double scale = std::floor(std::sqrt(kSoftwareViewPixels / pixels) * 20.0) / 20.0;
    return std::clamp(static_cast<float>(scale), kMinAutomaticRenderScale, 1.0f);
}

void RenderSystem::finishGpu() {
    if (!m_gl) return;
    m_window->makeCurrent();
    // Blocks until the GPU has finished all work queued so far.
    glFinish();
}

int RenderSystem::addOverlay(int order, std::function<void(int, int)> draw) {
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // overlay.
    int id = m_nextOverlay++;
    m_overlays.push_back({id, order, std::move(draw)});
    return id;
}

void RenderSystem::removeOverlay(int id) {
    m_overlays.erase(
        std::remove_if(m_overlays.begin(), m_overlays.end(), [id](const Overlay& o) { return o.id == id; }),
        m_overlays.end());
}

bool RenderSystem::readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // Pixels can be read only while a frame is held, that is, after a renderFrame with readable
    // frames and before that frame is presented.
    if (!m_gl || !m_frameHeld) return false;
    m_window->makeCurrent();
    return m_gl->readPixels(rgba, width, height);
}

bool RenderSystem::saveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readFramePixels(px, w, h)) {
        Log::error("no frame to save as {} ({})", pngPath,
                   m_framesReadable ? "nothing was drawn" : "frames are shown at once, not kept readable");
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down. Opaque: the frame has no meaningful alpha.
    std::vector<uint8_t> rows(px.size());
    size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Rows are taken from the end: with a height of 3, output row 0 comes from source row 2.
        const uint8_t* src = &px[static_cast<size_t>(h - 1 - y) * stride];
        uint8_t* dst = &rows[static_cast<size_t>(y) * stride];
        for (size_t i = 0; i < stride; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, rows.data(), static_cast<int>(stride))) {
        Log::error("cannot write the screenshot {}", pngPath);
        return false;
    }
    Log::info("screenshot {} ({}×{})", pngPath, w, h);
    return true;
}

void RenderSystem::add(Camera& c) {
    // Cameras, lights and settings keep their order of adding; a second add of the same one is
    // ignored.
    addOnce(m_cameras, c);
}
void RenderSystem::remove(Camera& c) {
    removeKeepingOrder(m_cameras, c);
}
void RenderSystem::add(Light& l) {
    addOnce(m_lights, l);
}
void RenderSystem::remove(Light& l) {
    removeKeepingOrder(m_lights, l);
}
void RenderSystem::add(RenderSettings& s) {
    addOnce(m_settings, s);
}
void RenderSystem::remove(RenderSettings& s) {
    removeKeepingOrder(m_settings, s);
}
void RenderSystem::add(MeshRenderer& r) {
    // Renderers, particles and trails carry their own index, so adding and removing take constant
    // time however long the list is.
    addIndexed(m_renderers, r);
}
void RenderSystem::remove(MeshRenderer& r) {
    removeIndexed(m_renderers, r);
}
void RenderSystem::add(ParticleSystem& p) {
    addIndexed(m_particles, p);
}
void RenderSystem::remove(ParticleSystem& p) {
    removeIndexed(m_particles, p);
}
void RenderSystem::add(TrailRenderer& t) {
    addIndexed(m_trails, t);
}
void RenderSystem::remove(TrailRenderer& t) {
    removeIndexed(m_trails, t);
}

}  // namespace rw
