// Warming the driver up. The first draw with a new combination of state makes the GL driver
// compile code for it (tens of milliseconds each on a software rasterizer), and the first use of a
// texture uploads and mipmaps it. The warm-up does both ahead of time, a few milliseconds a frame
// from the first frames on (while the splash and loading pictures are up), into a small offscreen
// buffer nobody sees: every procedural texture as the background painter finishes it, then every
// combination the scenes draw with — the surface shader opaque and blended (alpha, additive),
// plain and textured, with and without the sun's shadow map; the shadow pass; the sky; the
// particles in both blends.
#include <algorithm>
#include <chrono>

#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderResources.h"

namespace rw {

using namespace gl;

namespace {
constexpr int kWarmSize = 16;  // pixels of the offscreen buffer
}

GlRenderer::WarmUp::~WarmUp() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    GLuint rbs[] = {color, depth};
    glDeleteRenderbuffers(2, rbs);
}

bool GlRenderer::warmUp(double budgetMs) {
    if (m_warm.done) return true;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto spent = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    RenderResources& resources = m_engine.system<RenderResources>();
    // Textures first, as the painter delivers them (never waiting for it).
    auto names = textureNames();
    while (m_warm.nextTexture < names.size() && spent() < budgetMs) {
        if (!resources.textureIfReady(names[m_warm.nextTexture])) return false;  // still painting
        m_resources.texture(std::string(names[m_warm.nextTexture++]));
    }
    if (m_warm.nextTexture < names.size()) return false;
    if (!m_warm.fbo) {
        glGenFramebuffers(1, &m_warm.fbo);
        glGenRenderbuffers(1, &m_warm.color);
        glGenRenderbuffers(1, &m_warm.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_warm.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWarmSize, kWarmSize);
        glBindRenderbuffer(GL_RENDERBUFFER, m_warm.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWarmSize, kWarmSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m_warm.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_warm.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_warm.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        std::string error;
        m_warm.mesh = generateMesh("box", {}, error);
        ensureShadowMap(m_software ? 1024 : 2048);
    }
    if (!m_warm.mesh) {
        m_warm.done = true;
        return true;
    }
    // The combinations, one a step: 0–11 surfaces, 12 the shadow pass, 13 the sky, 14–15 particles.
    constexpr int kSteps = 16;
    const GpuMesh* mesh = gpuMesh(m_warm.mesh);
    Instance identity{};
    identity.model[0] = identity.model[5] = identity.model[10] = identity.model[15] = 1;
    identity.normal[0] = identity.normal[4] = identity.normal[8] = 1;
    identity.receive = 1;
    DrawItem item{nullptr, mesh, 0, static_cast<uint32_t>(m_warm.mesh->indices.size()), nullptr, 0};
    RenderStats ignored;
    while (m_warm.step < kSteps && (m_warm.step == 0 || spent() < budgetMs)) {
        int step = m_warm.step++;
        glBindFramebuffer(GL_FRAMEBUFFER, m_warm.fbo);
        glViewport(0, 0, kWarmSize, kWarmSize);
        glScissor(0, 0, kWarmSize, kWarmSize);
        glEnable(GL_SCISSOR_TEST);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        m_instances.assign(1, identity);
        uploadInstances();
        if (step < 12) {
            Material m;
            m.blend = step % 3 == 0   ? BlendMode::Opaque
                      : step % 3 == 1 ? BlendMode::Transparent
                                      : BlendMode::Additive;
            m.mainTexture = (step / 3) % 2 == 0 ? "" : "asphalt";
            bool shadow = step >= 6;
            glUseProgram(m_surface.id);
            glUniform1f(m_surface.u("uShadowOn"), shadow ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadow ? m_shadowTex : 0);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(m.blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
            bindMaterial(m, true);
            glBindVertexArray(mesh->vao);
            drawInstanced(item, 0, 1, ignored);
        } else if (step == 12) {
            beginShadowDraw();
            glBindVertexArray(mesh->vao);
            drawInstanced(item, 0, 1, ignored);
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else if (step == 13) {
            glUseProgram(m_sky.id);
            drawSkyTriangle();
        } else {
            float particle[12] = {0, 0, 0.5f, 1, 1, 1, 1, 1, 0, 0, 0, 0};
            glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
            m_particleCapacity = std::max<size_t>(m_particleCapacity, 4096);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleCapacity), nullptr,
                         GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(particle), particle);
            glUseProgram(m_particle.id);
            glEnable(GL_BLEND);
            if (step == 14)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_FALSE);
            glBindVertexArray(m_particleVao);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        // The driver compiles when the draw runs: finish it here, inside this step's budget.
        glFinish();
    }
    glDisable(GL_SCISSOR_TEST);
    if (m_warm.step < kSteps) return false;
    m_warm.done = true;
    m_warm.mesh.reset();
    return true;
}

}  // namespace rw
