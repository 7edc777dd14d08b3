#pragma once
// The frame's framebuffers. The cameras draw into the view buffer (with depth; the drawable's size,
// or smaller for a render scale below 1), which is copied — stretched and filtered when scaled —
// straight into the window's own buffer; the overlays then draw into the window at full
// resolution, so no full-size copy of the finished frame is made. With antialiasing (never on a
// scaled or software-drawn frame) the cameras and the overlays draw into one antialiased buffer
// that is resolved into the window at the end. The finished frame is read back from the window's
// buffer, which holds it until the window is shown (see RenderSystem::setFramesReadable). Private
// to src/platform/render.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace rw {

class GlFramebuffers {
public:
    GlFramebuffers() = default;
    ~GlFramebuffers();
    GlFramebuffers(const GlFramebuffers&) = delete;
    GlFramebuffers& operator=(const GlFramebuffers&) = delete;

    /// The number of antialiasing samples to ask for (0: none); lowered when the driver refuses.
    /// A change makes the buffers again at the next ensure.
    void setSamples(int samples) {
        if (samples == m_requested) return;
        m_requested = m_samples = samples;
        m_width = m_height = 0;
    }
    /// Sizes the buffers (at least 1×1): the frame, and the 3D view (the frame's size, or smaller
    /// for a render scale below 1); a new size drops the finished frame.
    void ensure(int width, int height, int viewWidth, int viewHeight);
    /// Binds the buffer the overlays draw into (full resolution: the window's, or the antialiased one).
    void bindScene() const;
    /// Binds the buffer the cameras draw into (the view size).
    void bindView() const;
    /// After the cameras: copies the view into the window (stretched when scaled) and binds the
    /// overlays' buffer.
    void resolveView();
    /// After the overlays: resolves the antialiased image into the window; the frame is finished.
    void present();
    /// The finished frame, read from the window's buffer (valid until the window is shown).
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }
    bool scaled() const { return m_viewWidth != m_width || m_viewHeight != m_height; }
    int samples() const { return m_msaaFbo ? m_samples : 0; }
    bool hasFrame() const { return m_hasFrame; }

private:
    void destroy();

    int m_width = 0, m_height = 0;
    int m_viewWidth = 0, m_viewHeight = 0;
    GLuint m_viewFbo = 0, m_viewColor = 0, m_viewDepth = 0;
    int m_samples = 0;
    int m_requested = 0;
    bool m_hasFrame = false;
    GLuint m_msaaFbo = 0, m_msaaColor = 0, m_msaaDepth = 0;
};

}  // namespace rw
