#include "platform/render/GlFramebuffers.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rw {

GlFramebuffers::~GlFramebuffers() {
    destroy();
}

void GlFramebuffers::destroy() {
    if (m_msaaFbo) glDeleteFramebuffers(1, &m_msaaFbo);
    if (m_msaaColor) glDeleteRenderbuffers(1, &m_msaaColor);
    if (m_msaaDepth) glDeleteRenderbuffers(1, &m_msaaDepth);
    if (m_frameFbo) glDeleteFramebuffers(1, &m_frameFbo);
    if (m_frameColor) glDeleteRenderbuffers(1, &m_frameColor);
    if (m_frameDepth) glDeleteRenderbuffers(1, &m_frameDepth);
    m_msaaFbo = m_msaaColor = m_msaaDepth = m_frameFbo = m_frameColor = m_frameDepth = 0;
}

void GlFramebuffers::ensure(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_width && height == m_height && m_frameFbo) return;
    destroy();
    m_width = width;
    m_height = height;
    m_hasFrame = false;
    glGenFramebuffers(1, &m_frameFbo);
    glGenRenderbuffers(1, &m_frameColor);
    glGenRenderbuffers(1, &m_frameDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_frameColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_frameDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_frameColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_frameDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("the frame buffer is incomplete");
    if (m_samples > 1) {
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
            m_samples = 0;
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void GlFramebuffers::bindScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msaaFbo : m_frameFbo);
}

void GlFramebuffers::present() {
    if (m_samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameFbo);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_hasFrame = true;
}

bool GlFramebuffers::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_hasFrame) return false;
    width = m_width;
    height = m_height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameFbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace rw
