/*
 * Creates, binds and copies the buffers a frame is drawn into. ensure keeps one of two setups: a
 * multisampled buffer for both the cameras and the overlays, or a single-sample view buffer for
 * the cameras, with the overlays going straight to framebuffer 0. Within a frame the order is
 * ensure, bindView, resolveView, present. Which copy does the work depends on the setup:
 * resolveView copies only without antialiasing, present only with it. The GL context must be
 * current throughout.
 */
#include "platform/render/GlFramebuffers.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rw {

GlFramebuffers::~GlFramebuffers() {
    destroy();
}

// Names are zeroed as well as deleted, because the other methods read a name of 0 as a buffer that
// does not exist, and ensure may run this again.
void GlFramebuffers::destroy() {
    if (m_msaaFbo) glDeleteFramebuffers(1, &m_msaaFbo);
    if (m_msaaColor) glDeleteRenderbuffers(1, &m_msaaColor);
    if (m_msaaDepth) glDeleteRenderbuffers(1, &m_msaaDepth);
    if (m_viewFbo) glDeleteFramebuffers(1, &m_viewFbo);
    if (m_viewColor) glDeleteRenderbuffers(1, &m_viewColor);
    if (m_viewDepth) glDeleteRenderbuffers(1, &m_viewDepth);
    m_msaaFbo = m_msaaColor = m_msaaDepth = 0;
    m_viewFbo = m_viewColor = m_viewDepth = 0;
}

namespace {
// A framebuffer of one colour renderbuffer of this size and, when `withDepth`, a depth one.
void makeTarget(int width, int height, bool withDepth, GLuint& fbo, GLuint& color, GLuint& depth) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("a frame buffer of {}×{} is incomplete", width, height);
}
}  // namespace

void GlFramebuffers::ensure(int width, int height, int viewWidth, int viewHeight) {
    width = std::max(1, width);
    height = std::max(1, height);
    viewWidth = std::clamp(viewWidth, 1, width);
    viewHeight = std::clamp(viewHeight, 1, height);
    // setSamples zeroes the frame size, which cannot match the clamped size of at least 1, so a
    // changed sample count gets past this test.
    if (width == m_width && height == m_height && viewWidth == m_viewWidth && viewHeight == m_viewHeight &&
        (m_viewFbo || m_msaaFbo))
        return;
    destroy();
    m_width = width;
    m_height = height;
    m_viewWidth = viewWidth;
    m_viewHeight = viewHeight;
    m_hasFrame = false;
    // scaled() compares the stored sizes, so the new ones have to be in place before this. OpenGL
    // cannot stretch a multisampled image while resolving it, hence none for a scaled view.
    if (m_samples > 1 && !scaled()) {
        glGenFramebuffers(1, &m_msaaFbo);
        glGenRenderbuffers(1, &m_msaaColor);
        glGenRenderbuffers(1, &m_msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m_msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::info("antialiasing is not available here; drawing without it");
            glDeleteFramebuffers(1, &m_msaaFbo);
            glDeleteRenderbuffers(1, &m_msaaColor);
            glDeleteRenderbuffers(1, &m_msaaDepth);
            m_msaaFbo = m_msaaColor = m_msaaDepth = 0;
            // m_requested keeps the refused count, so the same request in the next frame does not
            // try again and rebuild everything.
            m_samples = 0;
        }
    }
    // The window's own buffer has no depth: the cameras draw into a buffer of their own.
    if (!m_msaaFbo) makeTarget(viewWidth, viewHeight, true, m_viewFbo, m_viewColor, m_viewDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void GlFramebuffers::bindScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo);  // 0, the window's buffer, without antialiasing
}

void GlFramebuffers::bindView() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo ? m_msaaFbo : m_viewFbo);
}

void GlFramebuffers::resolveView() {
    if (m_viewFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_viewFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A 960×540 view is stretched over a 1920×1080 window with linear filtering; at equal
        // sizes each pixel is copied as it is.
        glBlitFramebuffer(0, 0, m_viewWidth, m_viewHeight, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                          scaled() ? GL_LINEAR : GL_NEAREST);
    }
    bindScene();
}

void GlFramebuffers::present() {
    if (m_msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_hasFrame = true;
}

// Rows come bottom first, as OpenGL counts them from the lower left, and the vector is resized to
// four bytes per pixel. Before the first present, and again once ensure has remade the buffers,
// there is no frame and the outputs stay untouched.
bool GlFramebuffers::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_hasFrame) return false;
    width = m_width;
    height = m_height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace rw
