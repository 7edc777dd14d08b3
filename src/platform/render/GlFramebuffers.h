#pragma once
// The frame's framebuffers: the antialiased scene buffer the cameras and overlays draw into (when
// antialiasing is on), the kept frame it resolves into (read back for screenshots), and the copy
// to the window. With a render scale below 1 the cameras draw into a smaller view buffer that is
// stretched (filtered) onto the frame before the overlays draw at full resolution; a scaled frame
// draws without antialiasing (the scale is for machines too slow for either). Private to
// src/platform/render.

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
    /// for a render scale below 1); a new size drops the kept frame.
    void ensure(int width, int height, int viewWidth, int viewHeight);
    /// Binds the buffer the overlays draw into (full resolution).
    void bindScene() const;
    /// Binds the buffer the cameras draw into (the view size).
    void bindView() const;
    /// Stretches a scaled view onto the frame (nothing to do when the view is the frame).
    void resolveView();
    /// Resolves the antialiased image into the kept frame and copies it to the window.
    void present();
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }
    bool scaled() const { return m_viewFbo != 0; }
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
    GLuint m_frameFbo = 0, m_frameColor = 0, m_frameDepth = 0;
};

}  // namespace rw
