// Warming the driver up. The first draw with a new combination of program and state makes the GL
// driver compile code for it (tens of milliseconds each on a software rasterizer, and memory that
// stays), and the first use of a texture uploads and mipmaps it. The warm-up does both ahead of
// time, a few milliseconds a frame from the first frames on (while the splash and loading pictures
// are up), into a small offscreen buffer nobody sees: every procedural texture as the background
// painter finishes it, then each combination of its list (see DrawCombination.h) — the game names
// those its scenes draw with, so nothing else is compiled.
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
}  // namespace

GlRenderer::WarmUp::~WarmUp() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    GLuint rbs[] = {color, depth};
    glDeleteRenderbuffers(2, rbs);
}

bool GlRenderer::warmUp(const std::vector<DrawCombination>& list, double budgetMs) {
    if (m_warm.done) return true;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto spent = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    RenderResources& resources = m_engine.system<RenderResources>();
    // Textures first, as the painter delivers them (never waiting for it).
    auto names = textureNames();
    while (m_warm.nextTexture < names.size() && spent() < budgetMs) {
        std::string name(names[m_warm.nextTexture]);
        if (!m_resources.hasTexture(name) && !resources.textureIfReady(name)) return false;  // still painting
        m_resources.texture(name);
        ++m_warm.nextTexture;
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
    // The combinations, each drawn as a frame draws it: one a step, at least one a call.
    const GpuMesh* mesh = gpuMesh(m_warm.mesh);
    Instance identity{};
    identity.model[0] = identity.model[5] = identity.model[10] = identity.model[15] = 1;
    identity.normal[0] = identity.normal[4] = identity.normal[8] = 1;
    identity.receive = 1;
    DrawItem item{nullptr, mesh, 0, static_cast<uint32_t>(m_warm.mesh->indices.size()), nullptr, 0};
    RenderStats ignored;
    int drawnNow = 0;
    while (m_warm.step < list.size() && (drawnNow == 0 || spent() < budgetMs)) {
        const DrawCombination c = list[m_warm.step++];
        if (m_drawn.test(static_cast<size_t>(c.index()))) continue;  // drawn already
        noteDrawn(c, ignored);
        ++drawnNow;
        glBindFramebuffer(GL_FRAMEBUFFER, m_warm.fbo);
        glViewport(0, 0, kWarmSize, kWarmSize);
        glScissor(0, 0, kWarmSize, kWarmSize);
        glEnable(GL_SCISSOR_TEST);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        m_instances.assign(1, identity);
        uploadInstances();
        switch (c.pass) {
            case DrawCombination::Pass::Surface:
            case DrawCombination::Pass::Trail: {
                // A plain material: a painted texture draws with the same code (see DrawCombination.h).
                Material m;
                m.blend = c.blended ? BlendMode::Transparent : BlendMode::Opaque;
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, (c.variant & DrawCombination::Shadows) != 0 ? m_shadowTex : 0);
                glDepthMask(c.blended ? GL_FALSE : GL_TRUE);
                setMaterialUniforms(useSurface(c.variant), m);
                if (c.pass == DrawCombination::Pass::Surface) {
                    glBindVertexArray(mesh->vao);
                    drawInstanced(item, 0, 1, ignored);
                } else {
                    glDisable(GL_CULL_FACE);
                    m_trailVerts.assign({{{0, 0, 0}, {0, 1, 0}, {0, 0}, 0xffffffffu},
                                         {{1, 0, 0}, {0, 1, 0}, {1, 0}, 0xffffffffu},
                                         {{0, 0, 1}, {0, 1, 0}, {0, 1}, 0xffffffffu},
                                         {{1, 0, 1}, {0, 1, 0}, {1, 1}, 0xffffffffu}});
                    m_trailIdx.assign({0, 2, 3, 0, 3, 1});
                    drawTrailBuffers();
                }
                break;
            }
            case DrawCombination::Pass::Shadow:
                beginShadowDraw(0, 0, 1, 1);  // its scissored clear is warmed with it
                glBindVertexArray(mesh->vao);
                drawInstanced(item, 0, 1, ignored);
                glDisable(GL_POLYGON_OFFSET_FILL);
                break;
            case DrawCombination::Pass::Sky:
                glUseProgram(skyProgram((c.variant & 1) != 0, (c.variant & 2) != 0).id);
                drawSkyTriangle();
                break;
            case DrawCombination::Pass::Particles: {
                float particle[12] = {0, 0, 0.5f, 1, 1, 1, 1, 1, 0, 0, 0, 0};
                glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
                m_particleCapacity = std::max<size_t>(m_particleCapacity, 4096);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleCapacity), nullptr,
                             GL_STREAM_DRAW);
                glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(particle), particle);
                glUseProgram(m_particle.id);
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDisable(GL_CULL_FACE);
                glDepthMask(GL_FALSE);
                glBindVertexArray(m_particleVao);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
                break;
            }
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        // The driver compiles when the draw runs: finish it here, inside this step's budget.
        glFinish();
    }
    glDisable(GL_SCISSOR_TEST);
    if (m_warm.step < list.size()) return false;
    m_warm.done = true;
    m_warm.mesh.reset();
    return true;
}

}  // namespace rw
