// Warming the driver up. The first draw with a new combination of state makes the GL driver
// compile code for it (tens of milliseconds each on a software rasterizer), and the first use of a
// texture uploads and mipmaps it. The warm-up does both ahead of time, a few milliseconds a frame
// from the first frames on (while the splash and loading pictures are up), into a small offscreen
// buffer nobody sees: every procedural texture as the background painter finishes it, then every
// combination the scenes draw with — each surface shader variant they use (lit with and without
// the sun's shadow map and the sky's reflection, and unlit; without fog and with the exponential-
// squared fog every scene has) opaque and blended (alpha, additive), plain and textured; the shadow
// pass; the sky with and without stars and clouds; the particles in both blends.
#include <algorithm>
#include <array>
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
constexpr int kWarmSize = 16;      // pixels of the offscreen buffer
constexpr int kWarmFog = 3;        // the surface shader's FOG_MODE of exponential-squared fog
constexpr int kSurfaceCombos = 6;  // per variant: three blends, plain and textured
}  // namespace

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
    // The combinations, one a step: the surfaces, then the shadow pass, the four skies, the particles.
    std::array<int, 10> variants{};
    size_t nv = 0;
    for (int fog : {kWarmFog, 0}) {
        for (int shadows : {1, 0})
            for (int reflect : {0, 1}) variants[nv++] = surfaceVariant(true, shadows, reflect, fog);
        variants[nv++] = surfaceVariant(false, false, false, fog);
    }
    const int surfaceSteps = static_cast<int>(variants.size()) * kSurfaceCombos;
    const int kSteps = surfaceSteps + 1 + 4 + 2;
    static_assert(kWarmUpCombinations == 10 * kSurfaceCombos + 1 + 4 + 2);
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
        if (step < surfaceSteps) {
            int variant = variants[static_cast<size_t>(step / kSurfaceCombos)];
            int combo = step % kSurfaceCombos;
            Material m;
            m.blend = combo % 3 == 0   ? BlendMode::Opaque
                      : combo % 3 == 1 ? BlendMode::Transparent
                                       : BlendMode::Additive;
            m.mainTexture = combo < 3 ? "" : "asphalt";
            bool shadow = (variant & 2) != 0;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadow ? m_shadowTex : 0);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(m.blend == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
            setMaterialUniforms(useSurface(variant), m);
            glBindVertexArray(mesh->vao);
            drawInstanced(item, 0, 1, ignored);
        } else if (step == surfaceSteps) {
            beginShadowDraw();
            glBindVertexArray(mesh->vao);
            drawInstanced(item, 0, 1, ignored);
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else if (step <= surfaceSteps + 4) {
            int sky = step - surfaceSteps - 1;
            glUseProgram(skyProgram((sky & 1) != 0, (sky & 2) != 0).id);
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
            if (step == surfaceSteps + 5)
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
