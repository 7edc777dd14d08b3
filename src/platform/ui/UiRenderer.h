#pragma once
// Drawing of the screen widgets with OpenGL 3.3 (private to the ui folder): a sprite batcher that
// uploads one frame's UiDrawList and draws it in as few calls as the textures allow, and the
// overlay that hooks it (and the developer inspector) into the renderer.

#include <cstdint>
#include <map>
#include <memory>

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

private:
    struct TextureSlot {
        unsigned id = 0;
        uint64_t version = 0;
    };
    bool init();
    unsigned textureFor(const UiTexture& t, bool& alphaOnly);
    bool m_ready = false, m_failed = false;
    unsigned m_program = 0, m_vao = 0, m_vbo = 0, m_white = 0;
    int m_uScreen = -1, m_uTex = -1, m_uAlphaOnly = -1;
    size_t m_vboCapacity = 0;
    std::map<const void*, TextureSlot> m_textures;
    int m_drawCalls = 0;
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
