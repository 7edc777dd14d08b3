/*
 * Draws a frame with OpenGL, camera by camera. init prepares programs and vertex arrays once; a
 * frame then runs from beginFrame through drawCamera for the cameras, endCameras and beginOverlay
 * to endFrame. For one camera, gather culls the scene into m_opaque, m_batches and m_blended,
 * which drawOpaque and drawTransparent turn into draws, with mesh transforms in one shared
 * instance buffer. Surface programs are variants picked by a bit number, and m_pass carries the
 * camera's data to each of them on its first use in that pass. Steps rely on GL state set by
 * earlier ones, so their order matters.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CloudNoise.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SurfaceTerms.h"
#include "platform/render/TrailRenderer.h"

namespace rw {

using namespace gl;

namespace {

// A point x is on the inner side when dot(n, x) + d is 0 or more; once n has unit length, that sum
// is the distance in world units.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a view-projection matrix (OpenGL clip space), normals pointing inwards.
void frustumPlanes(const Matrix4& m, Plane out[6]) {
    auto row = [&](int r) { return std::array<float, 4>{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each plane
    // is the w row plus or minus one other row. Dividing by the normal's length makes d a
    // distance; a normal of almost no length is left as it is to avoid dividing by it.
    auto make = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float s) {
        Plane p{{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}, a[3] + s * b[3]};
        float len = p.n.magnitude();
        if (len > 1e-8f) {
            p.n = p.n / len;
            p.d /= len;
        }
        return p;
    };
    out[0] = make(r3, r0, 1);
    out[1] = make(r3, r0, -1);
    out[2] = make(r3, r1, 1);
    out[3] = make(r3, r1, -1);
    out[4] = make(r3, r2, 1);
    out[5] = make(r3, r2, -1);
}

bool boxVisible(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // How far the box reaches along the plane's normal. Extents of (1, 2, 3) against a normal
        // along x give 1, so the box is dropped only if its centre lies more than 1 outside. A box
        // near a corner of the view can pass without being visible, which costs a draw but loses
        // nothing.
        float r =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

// How far `p` is from the nearest point of the box (0 inside it).
float boxDistance(const Bounds& b, const Vector3& p) {
    // Works out the gap beyond the box on each axis: with extents of 1 around the origin, the
    // point (4, 5, 0) is 3, 4 and 0 away, which gives 5.
    Vector3 d = p - b.center;
    Vector3 out{std::max(std::fabs(d.x) - b.extents.x, 0.0f), std::max(std::fabs(d.y) - b.extents.y, 0.0f),
                std::max(std::fabs(d.z) - b.extents.z, 0.0f)};
    return out.magnitude();
}

bool layerDrawn(const Camera& cam, int layer, float distance) {
    // The mask has one bit per layer, so layers run from 0 to 31; a cull distance of 0 or less
    // means no limit.
    if (((static_cast<uint32_t>(cam.cullingMask) >> layer) & 1u) == 0) return false;
    float limit = cam.layerCullDistance(layer);
    return !(limit > 0 && distance > limit);
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine, RenderSystem& system)
    : m_engine(engine), m_system(system), m_resources(engine) {}

// The GL context must still be current here. Programs and textures are tested for 0 first, while
// the vertex array and buffer calls skip zeros by themselves.
GlRenderer::~GlRenderer() {
    if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
    if (m_cloudNoise) glDeleteTextures(1, &m_cloudNoise);
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    for (Program& p : m_surfaces)
        if (p.id) glDeleteProgram(p.id);
    for (Program& p : m_skies)
        if (p.id) glDeleteProgram(p.id);
    for (Program* p : {&m_depth, &m_particle})
        if (p->id) glDeleteProgram(p->id);
    GLuint vaos[] = {m_emptyVao, m_particleVao, m_trailVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {m_instanceVbo, m_particleVbo, m_trailVbo, m_trailIbo};
    glDeleteBuffers(4, bufs);
}

bool GlRenderer::init(int msaaSamples, std::string* error) {
    // Started first so that the noise is baked while the shaders compile; bindCloudNoise collects
    // it.
    m_cloudBake = std::async(std::launch::async, [] { return CloudNoise::bake(); });
    if (!m_depth.build(gl::kDepthVertex, gl::kDepthFragment, error) ||
        !m_particle.build(gl::kParticleVertex, gl::kParticleFragment, error))
        return false;

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request of 8 on a driver that allows 4 gives 4, and anything that ends below 2 means no
    // antialiasing.
    int samples = msaaSamples > 1 ? std::min(msaaSamples, static_cast<int>(maxSamples)) : 0;
    if (samples < 2) samples = 0;
    bool anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Software rasterizers (Mesa's llvmpipe in CI and on machines without a GPU) would spend most of
    // the frame on anisotropic filtering and on every extra sample: they draw without either.
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_software =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
        renderer.find("SwiftShader") != std::string::npos || renderer.find("Software") != std::string::npos;
    if (m_software) {
        anisotropy = false;
        if (samples > 0) Log::info("antialiasing off on the software renderer {}", renderer);
        samples = 0;
    }
    m_samples = samples;
    m_targets.setSamples(samples);
    // The variants with every feature on are built now, so that a fault in the sources shows at start.
    if (!buildSurface(surfaceVariant(true, true, true, 3), error) || !buildSky(3, error)) return false;
    glUseProgram(0);

    glGenVertexArrays(1, &m_emptyVao);
    glGenBuffers(1, &m_instanceVbo);

    // Particles: per-instance position+size, colour, velocity+stretch.
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        // The offsets are 0, 16 and 32 bytes within a particle of 48. The divisor of 1 below moves
        // to the next particle per instance instead of per corner.
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(i * 4 * sizeof(float))));
        glVertexAttribDivisor(i, 1);
    }
    // Trails: plain vertices; the instance attributes come from constant values.
    glGenVertexArrays(1, &m_trailVao);
    glGenBuffers(1, &m_trailVbo);
    glGenBuffers(1, &m_trailIbo);
    glBindVertexArray(m_trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_trailVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_trailIbo);
    gl::bindMeshVertexLayout();
    glBindVertexArray(0);

    // Instanced draws that start at any instance keep every mesh's vertex array unchanged.
    const bool baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
    m_resources.init(m_instanceVbo, anisotropy, baseInstance);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while preparing the renderer";
        return false;
    }
    return true;
}

// ---- the frame --------------------------------------------------------------------------------

void GlRenderer::beginFrame(int width, int height, int viewWidth, int viewHeight) {
    ++m_frame;
    // Comes before ensure: setSamples only records the count, and ensure makes the buffers.
    // Switching antialiasing off passes 0 but keeps m_samples, so it can be switched on again.
    m_targets.setSamples(m_system.quality().antialiasing ? m_samples : 0);
    m_targets.ensure(width, height, viewWidth, viewHeight);
    m_targets.bindView();
    glViewport(0, 0, m_targets.viewWidth(), m_targets.viewHeight());
    if (m_frame % 240 == 0) m_resources.collectGarbage();
}

void GlRenderer::endCameras() {
    // The scissor test also clips framebuffer copies, so one left on by a camera would cut the
    // copied view down to that camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    m_targets.resolveView();
}

void GlRenderer::clearEmpty() {
    m_targets.bindView();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Gives the overlays a known state after the cameras: full resolution, no depth test, and blending
// for plain alpha instead of the premultiplied colour the camera passes use.
void GlRenderer::beginOverlay() {
    m_targets.bindScene();
    glViewport(0, 0, m_targets.width(), m_targets.height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::endFrame() {
    glDisable(GL_SCISSOR_TEST);
    m_targets.present();
    // Once the warm-up has built what the scenes draw with, the driver's shader compiler (its
    // library of built-in functions alone is several megabytes) is let go; a program built later
    // brings it back for that frame only.
    if (m_warm.done && GlProgram::buildsSoFar() != m_buildsAtRelease) {
        glReleaseShaderCompiler();
        m_buildsAtRelease = GlProgram::buildsSoFar();
    }
    static bool s_reported = false;  // one line per process is enough for a driver fault
    GLenum err = glGetError();
    if (err != GL_NO_ERROR && !s_reported) {
        s_reported = true;
        Log::error("GL error {} during the frame", static_cast<int>(err));
    }
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    return m_targets.readPixels(rgba, width, height);
}

// ---- shared by the passes ---------------------------------------------------------------------

void GlRenderer::uploadInstances() {
    size_t bytes = m_instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    if (bytes > m_instanceCapacity) {
        m_instanceCapacity = std::max<size_t>(bytes * 3 / 2, 64 * sizeof(Instance));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());
}

// Collects what the passes share about the scene. The sky, light and settings are borrowed
// pointers, and lightDir points the way the light travels, which is why the uniforms take its
// negative.
GlRenderer::SceneLook GlRenderer::sceneLook() {
    SceneLook look;
    look.settings = RenderSettings::find(m_engine);
    look.light = m_system.sun();
    if (look.settings) {
        look.sky = look.settings->skybox.get();
        look.fog = look.settings->fog;
    } else {
        look.sky = m_engine.system<RenderResources>().material("Sky_Sunny").get();
    }
    look.fogMode = sceneFogMode(look.settings);
    // With no usable sky material drawCamera skips the sky, and setFrameUniforms falls back to the
    // camera's background colour.
    if (look.sky && look.sky->shader != ShaderKind::Sky) look.sky = nullptr;
    if (look.light) {
        look.lightDir = look.light->direction();
        Color c = look.light->color * look.light->intensity;
        look.lightColor = {c.r, c.g, c.b, 1};
    } else {
        look.lightDir = Vector3{-0.3f, -0.8f, 0.5f}.normalized();
        look.lightColor = {0, 0, 0, 1};
    }
    return look;
}

// The program must be current, since uniforms go to the current one. useSurface calls this once
// per program and pass, so values that differ between materials belong in setMaterialUniforms.
void GlRenderer::setFrameUniforms(Program& p, Camera& camera, const Matrix4& viewProj,
                                  const SceneLook& look) {
    uniformMat(p.u("uViewProj"), viewProj);
    uniformMat(p.u("uShadowMatrix"), m_shadowMatrix);
    glUniform1f(p.u("uNormalOffset"), look.light ? look.light->shadowBias * 1.5f : 0.05f);
    uniform3(p.u("uLightDir"), -look.lightDir);
    uniform3c(p.u("uLightColor"), look.lightColor);
    Color sky{0.55f, 0.6f, 0.68f, 1}, ground{0.32f, 0.3f, 0.27f, 1};
    float ai = 1;
    if (look.settings) {
        sky = look.settings->ambientSkyColor;
        ground = look.settings->ambientGroundColor;
        ai = look.settings->ambientIntensity;
    }
    uniform3c(p.u("uAmbSky"), sky * ai);
    uniform3c(p.u("uAmbGround"), ground * ai);
    uniform3(p.u("uCamPos"), camera.transform().position());
    if (look.fog) {
        uniform3c(p.u("uFogColor"), look.settings->fogColor);
        const FadeLine fog = fadeLine(look.settings->fogStartDistance, look.settings->fogEndDistance);
        glUniform4f(p.u("uFogParams"), static_cast<float>(look.settings->fogMode), look.settings->fogDensity,
                    fog.perMetre, fog.at0);
    } else {
        glUniform4f(p.u("uFogParams"), static_cast<float>(FogMode::ExponentialSquared), 0, 0, 0);  // none
    }
    float texel = m_shadowSize > 0 ? 1.0f / m_shadowSize : 0;
    glUniform2f(p.u("uShadowTexel"), texel, texel);
    // The shadow fades out over the last fifth of its distance.
    const FadeLine shadow = fadeLine(m_shadowDistance * 0.8f, m_shadowDistance);
    glUniform3f(p.u("uShadowFade"), shadow.perMetre, shadow.at0,
                look.light ? clamp01(look.light->shadowStrength) : 0.0f);
    if (look.sky) {
        uniform3c(p.u("uSkyTop"), look.sky->skyTop);
        uniform3c(p.u("uSkyHorizon"), look.sky->skyHorizon);
        uniform3c(p.u("uSkyGround"), look.sky->groundColor);
    } else {
        uniform3c(p.u("uSkyTop"), camera.backgroundColor);
        uniform3c(p.u("uSkyHorizon"), camera.backgroundColor);
        uniform3c(p.u("uSkyGround"), camera.backgroundColor * 0.5f);
    }
}

// Both blended modes share one blend function, which multiplies what is already there by 1 minus
// the output alpha. At alpha 0.25 a transparent surface keeps 0.75 of it; an additive one writes
// alpha 0 and keeps all of it.
void GlRenderer::applyBlend(Program& p, BlendMode mode) {
    // uOutput: (colour multiplied by alpha, alpha kept).
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glUniform2f(p.u("uOutput"), 0, 1);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform2f(p.u("uOutput"), 1, mode == BlendMode::Additive ? 0.0f : 1.0f);
    }
}

// Keeps one bit per combination of drawing state, so newCombinations rises only when a combination
// is noted for the first time.
void GlRenderer::noteDrawn(DrawCombination c, RenderStats& stats) {
    size_t i = static_cast<size_t>(c.index());
    if (m_drawn.test(i)) return;
    m_drawn.set(i);
    ++stats.newCombinations;
}

// Unpacks the variant number: bit 0 is lighting, bit 1 shadows, bit 2 reflection, bits 3 and 4 the
// fog mode. Variant 29, binary 11101, is lit, unshadowed and reflecting, with fog mode 3.
std::string GlRenderer::surfaceDefines(int variant) const {
    std::string d;
    d += "#define LIT " + std::to_string(variant & 1) + "\n";
    d += "#define SHADOWS " + std::to_string((variant >> 1) & 1) + "\n";
    d += "#define REFLECT " + std::to_string((variant >> 2) & 1) + "\n";
    d += "#define FOG_MODE " + std::to_string((variant >> 3) & 3) + "\n";
    // One filtered comparison where every sample costs CPU time, five elsewhere.
    d += m_software ? "#define SHADOW_TAPS 1\n" : "#define SHADOW_TAPS 5\n";
    return d;
}

bool GlRenderer::buildSurface(int variant, std::string* error) {
    Program& p = m_surfaces[static_cast<size_t>(variant)];
    if (!p.build(gl::kSurfaceVertex, gl::kSurfaceFragment, error, surfaceDefines(variant))) return false;
    glUseProgram(p.id);
    // Sampler units are kept in the program, so setting them once after the build is enough. Unit
    // 0 is the material's texture and unit 1 the shadow map, as bound in setMaterialUniforms and
    // drawOpaque.
    glUniform1i(p.u("uMainTex"), 0);
    glUniform1i(p.u("uShadowMap"), 1);
    return true;
}

// Makes the variant current, building it on first use. Only the first failure is logged, and the
// flag is shared with the sky programs, so a bad shader does not fill the log frame after frame.
GlRenderer::Program& GlRenderer::useSurface(int variant) {
    Program& p = m_surfaces[static_cast<size_t>(variant)];
    if (!p.id) {
        std::string error;
        if (!buildSurface(variant, &error) && !m_programErrorLogged) {
            m_programErrorLogged = true;
            Log::error("surface shader variant {}: {}", variant, error);
        }
    }
    glUseProgram(p.id);
    uint64_t& passOf = m_surfacePassOf[static_cast<size_t>(variant)];
    // A program already filled in for this pass holds the pass's serial and is left alone; with no
    // camera set there is nothing to fill in.
    if (m_pass.camera && passOf != m_pass.serial) {
        setFrameUniforms(p, *m_pass.camera, m_pass.viewProj, m_pass.look);
        passOf = m_pass.serial;
    }
    return p;
}

void GlRenderer::beginSurfacePass(Camera& camera, const Matrix4& viewProj, const SceneLook& look) {
    m_pass.camera = &camera;
    m_pass.viewProj = viewProj;
    m_pass.look = look;
    // A new serial puts the uniforms of all surface programs out of date at once, without touching
    // the ones this pass does not use.
    ++m_pass.serial;
}

bool GlRenderer::buildSky(int index, std::string* error) {
    Program& p = m_skies[static_cast<size_t>(index)];
    // Bit 0 of the index turns the stars on and bit 1 the clouds, the same numbering as in
    // skyProgram, so 3 has both.
    std::string defines = std::string("#define STARS ") + ((index & 1) ? "1" : "0") + "\n#define CLOUDS " +
                          ((index & 2) ? "1" : "0") + "\n";
    if (!p.build(gl::kSkyVertex, gl::kSkyFragment, error, defines)) return false;
    glUseProgram(p.id);
    glUniform1i(p.u("uCloudNoise"), kCloudNoiseUnit);
    return true;
}

GlRenderer::Program& GlRenderer::skyProgram(bool stars, bool clouds) {
    const int index = (stars ? 1 : 0) | (clouds ? 2 : 0);
    Program& p = m_skies[static_cast<size_t>(index)];
    if (!p.id) {
        std::string error;
        if (!buildSky(index, &error) && !m_programErrorLogged) {
            m_programErrorLogged = true;
            Log::error("sky shader variant: {}", error);
        }
    }
    return p;
}

GlRenderer::Program& GlRenderer::bindMaterial(const Material& m, int sceneFogMode, RenderStats& stats,
                                              bool shadowed, bool trail) {
    // Shadows are looked up only if the caller wants them and the shadow map is valid.
    DrawCombination c = surfaceCombination(m, sceneFogMode, m_shadowValid && shadowed, trail);
    noteDrawn(c, stats);
    Program& p = useSurface(c.variant);
    setMaterialUniforms(p, m);
    return p;
}

void GlRenderer::setMaterialUniforms(Program& p, const Material& m) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_resources.texture(m.mainTexture));
    glUniform4f(p.u("uTexST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    uniformColor(p.u("uColor"), m.color);
    uniformColor(p.u("uSpecColor"), m.specColor);
    uniformColor(p.u("uEmission"), m.emissionColor);
    const SpecularTerms specular = specularTerms(m.glossiness);
    glUniform2f(p.u("uSpecular"), specular.exponent, specular.scale);
    glUniform1f(p.u("uReflect"), clamp01(m.reflectivity));
    // Culling and blending are set either way, because the previous material may have left them in
    // the other state.
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    applyBlend(p, m.blend);
}

// ---- one camera -------------------------------------------------------------------------------

GlRenderer::Instance GlRenderer::instanceOf(const MeshRenderer& renderer, bool receiveShadows) {
    const auto& dc = renderer.drawCache();
    Instance in;
    std::copy(dc.model.data(), dc.model.data() + 16, in.model);
    std::copy(dc.normalMatrix, dc.normalMatrix + 9, in.normal);
    in.receive = receiveShadows ? 1.0f : 0.0f;
    return in;
}

void GlRenderer::drawInstanced(const DrawItem& d, size_t firstInstance, size_t count, RenderStats& stats) {
    // Indices are 32-bit and GL wants a byte offset: first index 300 becomes 1200.
    void* indices = reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4);
    // The mesh's vertex array must already be bound. Without base instances its instance
    // attributes are pointed at firstInstance, since a plain instanced draw starts at instance 0.
    if (m_resources.baseInstance()) {
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                                            indices, static_cast<GLsizei>(count),
                                            static_cast<GLuint>(firstInstance));
    } else {
        m_resources.pointInstances(firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT, indices,
                                static_cast<GLsizei>(count));
    }
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(d.indexCount / 3 * count);
}

// The shadow pass comes first because gather and drawOpaque read m_shadowValid, and clearViewport
// binds the view buffer after it. The sky follows the opaque meshes, so covered pixels are not
// shaded, and precedes the blended things, which need it behind them.
void GlRenderer::drawCamera(Camera& camera, RenderStats& stats) {
    SceneLook look = sceneLook();
    ++stats.cameras;
    Matrix4 viewProj = camera.projectionMatrix() * camera.viewMatrix();

    shadowPass(camera, look, stats);
    clearViewport(camera);
    gather(camera, viewProj, stats);
    drawOpaque(camera, viewProj, look, stats);
    if (camera.clearFlags == CameraClear::Skybox && look.sky) drawSky(camera, viewProj, look, stats);
    drawTransparent(camera, look, stats);
    m_pass.camera = nullptr;  // programs made current later (the warm-up's) get no camera's uniforms
}

void GlRenderer::clearViewport(Camera& camera) {
    const int width = m_targets.viewWidth(), height = m_targets.viewHeight();
    int vx = static_cast<int>(std::lround(camera.viewportPosition.x * width));
    int vy = static_cast<int>(std::lround(camera.viewportPosition.y * height));
    int vw = std::max(1, static_cast<int>(std::lround(camera.viewportSize.x * width)));
    int vh = std::max(1, static_cast<int>(std::lround(camera.viewportSize.y * height)));
    m_targets.bindView();
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear but the scissor does, so this keeps one camera from
    // wiping another's part of the view. A position of 0.5 on a view 1280 wide starts at pixel
    // 640.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    switch (camera.clearFlags) {
        // The colour is cleared for a skybox as well, so the background shows if there is no sky
        // material.
        case CameraClear::Skybox:
        case CameraClear::SolidColor:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
}

// What this camera sees: opaque sub-meshes in m_opaque, sorted to batch by (material, mesh,
// sub-mesh); blended sub-meshes, particles and trails in m_blended, farthest first.
void GlRenderer::gather(Camera& camera, const Matrix4& viewProj, RenderStats& stats) {
    Plane planes[6];
    frustumPlanes(viewProj, planes);
    Vector3 camPos = camera.transform().position();
    m_opaque.clear();
    m_blended.clear();
    for (const MeshRenderer* r : m_system.renderers()) {
        if (!r->mesh) continue;
        const MeshRenderer::DrawCache& dc = r->drawCache();
        float dist = (dc.world.center - camPos).magnitude();
        if (!layerDrawn(camera, r->gameObject().layer(), dist) || !boxVisible(planes, dc.world)) {
            ++stats.instancesCulled;
            continue;
        }
        ++stats.instancesDrawn;
        const GpuMesh* g = gpuMesh(r->mesh);
        const auto& subs = r->mesh->subMeshes;
        // Meshes past the shadow distance use the variant without the lookup. The margin keeps
        // that switch beyond the end of the fade: a distance of 50 gives a limit of 50.6.
        bool shadowed = m_shadowValid && r->receiveShadows &&
                        boxDistance(dc.world, camPos) < m_shadowDistance * 1.01f + 0.1f;
        for (size_t s = 0; s < subs.size(); ++s) {
            if (subs[s].indexCount == 0) continue;
            MaterialPtr m = r->sharedMaterial(static_cast<int>(s));
            DrawItem d{m.get(), g, subs[s].firstIndex, subs[s].indexCount, r, dist, shadowed};
            if (m->isTransparent())
                m_blended.push_back({BlendKind::Mesh, dist, d, nullptr, nullptr});
            else
                m_opaque.push_back(d);
        }
    }
    for (const ParticleSystem* p : m_system.particleSystems()) {
        if (p->particleCount() == 0) continue;
        Bounds b = p->worldBounds();
        float dist = (b.center - camPos).magnitude();
        if (!layerDrawn(camera, p->gameObject().layer(), dist) || !boxVisible(planes, b)) continue;
        m_blended.push_back({BlendKind::Particles, dist, {}, p, nullptr});
    }
    for (const TrailRenderer* t : m_system.trails()) {
        if (t->points().size() < 2) continue;
        Bounds b = t->worldBounds();
        float dist = (b.center - camPos).magnitude();
        if (!layerDrawn(camera, t->gameObject().layer(), dist) || !boxVisible(planes, b)) continue;
        m_blended.push_back({BlendKind::Trail, dist, {}, nullptr, t});
    }

    // Batches of equal (material, shadow lookup, mesh, sub-mesh), each drawn nearest first, and the
    // batches nearest first too, so that hidden pixels fail the depth test before they are shaded.
    std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // The pointer order means nothing in itself; it only brings equal ones together.
        if (a.material != b.material) return a.material < b.material;
        if (a.shadowed != b.shadowed) return a.shadowed < b.shadowed;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
        return a.distance < b.distance;
    });
    m_batches.clear();
    // Splits the sorted list into runs of equal keys: A, A, A, B gives a batch at 0 with 3 items
    // and one at 3 with 1. A batch refers to m_opaque by position, so that list must not be
    // reordered after this. The first item of a run is its nearest one, thanks to the last sort
    // key.
    for (size_t i = 0; i < m_opaque.size();) {
        const DrawItem& d = m_opaque[i];
        size_t j = i + 1;
        while (j < m_opaque.size() && m_opaque[j].material == d.material && m_opaque[j].mesh == d.mesh &&
               m_opaque[j].firstIndex == d.firstIndex && m_opaque[j].shadowed == d.shadowed)
            ++j;
        m_batches.push_back({i, j - i, d.distance});
        i = j;
    }
    // Stable, so that equal distances keep one order from frame to frame.
    std::stable_sort(m_batches.begin(), m_batches.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // Blending depends on order: each thing has to be laid over what lies behind it. Distances are
    // measured to the centre of the bounds, so one item has a single place in the order however
    // large it is.
    std::sort(m_blended.begin(), m_blended.end(),
              [](const BlendItem& a, const BlendItem& b) { return a.distance > b.distance; });
}

// One instanced draw per run of equal (material, mesh, sub-mesh).
void GlRenderer::drawOpaque(Camera& camera, const Matrix4& viewProj, const SceneLook& look,
                            RenderStats& stats) {
    m_instances.clear();
    // Instance i belongs to m_opaque[i], which lets a batch's first position serve as its first
    // instance. The upload has to come before the draws.
    for (const DrawItem& d : m_opaque)
        m_instances.push_back(instanceOf(*d.renderer, d.renderer->receiveShadows));
    uploadInstances();
    beginSurfacePass(camera, viewProj, look);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowValid ? m_shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Material* bound = nullptr;
    bool boundShadowed = false;
    const GpuMesh* boundMesh = nullptr;
    for (const Batch& b : m_batches) {
        const DrawItem& d = m_opaque[b.first];
        // Batches are ordered by distance, so equal materials are not always adjacent; binding is
        // skipped only when the previous batch had the same material and shadow choice.
        if (d.material != bound || d.shadowed != boundShadowed) {
            bindMaterial(*d.material, look.fogMode, stats, d.shadowed);
            bound = d.material;
            boundShadowed = d.shadowed;
        }
        if (d.mesh != boundMesh) {
            glBindVertexArray(d.mesh->vao);
            boundMesh = d.mesh;
        }
        drawInstanced(d, b.first, b.count, stats);
    }
    glBindVertexArray(0);
}

// Blended things, farthest first, without writing depth. Every mesh and trail binds its material,
// which makes its surface program current again after the sky's or the particles'.
void GlRenderer::drawTransparent(Camera& camera, const SceneLook& look, RenderStats& stats) {
    m_instances.clear();
    for (const BlendItem& b : m_blended)
        if (b.kind == BlendKind::Mesh)
            m_instances.push_back(instanceOf(*b.mesh.renderer, b.mesh.renderer->receiveShadows));
    // Replaces the opaque instances, whose draws have already been issued.
    if (!m_instances.empty()) uploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    // Counts meshes only, in the order they were uploaded: for mesh, trail, mesh the two meshes
    // use instances 0 and 1.
    size_t meshInstance = 0;
    for (const BlendItem& b : m_blended) {
        if (b.kind == BlendKind::Mesh) {
            bindMaterial(*b.mesh.material, look.fogMode, stats, b.mesh.shadowed);
            glBindVertexArray(b.mesh.mesh->vao);
            drawInstanced(b.mesh, meshInstance++, 1, stats);
        } else if (b.kind == BlendKind::Particles) {
            drawParticles(*b.particles, camera, stats);
        } else {
            drawTrail(*b.trail, camera, stats);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace rw
