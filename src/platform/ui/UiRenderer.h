#pragma once
// Drawing of the screen widgets with OpenGL 3.3 (private to the ui folder): a sprite batcher that
// uploads one frame's UiDrawList and draws it in as few calls as the textures allow, and the
// overlay that hooks it (and the developer inspector) into the renderer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ui/UiDrawList.h"

namespace rw {

class SceneBrowser;
class Engine;
class RenderSystem;
class UiSystem;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws `list` (coordinates in pixels of a `screenW` × `screenH` screen) into the bound
    /// framebuffer. Creates its GL objects on first use; false when they cannot be made.
    bool draw(const UiDrawList& list, float screenW, float screenH);
    int lastDrawCalls() const { return m_drawCalls; }
    /// Texels sent to the GL by the last draw (a page of glyphs sends only what changed).
    size_t lastUploadedTexels() const { return m_uploadedTexels; }
    /// GL textures held for sprites and glyph pages.
    size_t textureCount() const { return m_textures.size(); }

    /// A texture no draw has used for this many draws is deleted (its sprite or page is gone, or
    /// not shown: it is made again if it comes back). Checked every kSweepEvery draws.
    static constexpr uint64_t kKeepUnusedDraws = 180;
    static constexpr uint64_t kSweepEvery = 60;

private:
    struct TextureSlot {
        unsigned id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;  // the draw that last used it
    };
    bool init();
    unsigned textureFor(const UiTexture& t, bool& alphaOnly);
    void deleteUnusedTextures();
    bool m_ready = false, m_failed = false;
    unsigned m_program = 0, m_vao = 0, m_vbo = 0, m_white = 0;
    int m_uScreen = -1, m_uTex = -1, m_uAlphaOnly = -1;
    // Keyed by the sprite's or page's serial number, never by its address.
    std::unordered_map<uint64_t, TextureSlot> m_textures;
    uint64_t m_draws = 0;
    int m_drawCalls = 0;
    size_t m_uploadedTexels = 0;
};

/// The link between the UI system and the renderer: draws the canvases (and the inspector) as an
/// overlay of the renderer. Owned by the UI system.
class UiOverlay {
public:
    UiOverlay(Engine& engine, RenderSystem& renderer);
    /// `rendererAlive`: false when the renderer (and its GL context) is already gone, so nothing
    /// may be asked of it.
    void shutDown(bool rendererAlive);
    ~UiOverlay();
    SceneBrowser* inspector() { return m_inspector.get(); }
    const UiRenderer* renderer() const { return m_renderer.get(); }

private:
    void draw(int widthPx, int heightPx);
    Engine& m_engine;
    RenderSystem* m_renderSystem;
    int m_overlayId = 0;
    std::unique_ptr<UiRenderer> m_renderer;
    std::unique_ptr<SceneBrowser> m_inspector;
    UiDrawList m_list;
};

}  // namespace rw
