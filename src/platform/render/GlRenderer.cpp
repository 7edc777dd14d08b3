#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace rw {

// The per-vertex attributes of a MeshVertex buffer bound to GL_ARRAY_BUFFER (locations 0–3), for the
// vertex array object being set up.
static void bindMeshVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

namespace {

struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a view-projection matrix (OpenGL clip space), normals pointing inwards.
void frustumPlanes(const Matrix4& m, Plane out[6]) {
    auto row = [&](int r) { return std::array<float, 4>{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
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
        float r =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

bool layerDrawn(const Camera& cam, int layer, float distance) {
    if (((static_cast<uint32_t>(cam.cullingMask) >> layer) & 1u) == 0) return false;
    float limit = cam.layerCullDistance(layer);
    return !(limit > 0 && distance > limit);
}

void uniformColor(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void uniform3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void uniform3c(GLint loc, const Color& c) {
    if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
void uniformMat(GLint loc, const Matrix4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.data());
}

bool shaderOk(GLuint s, std::string* error) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    return false;
}

}  // namespace

GLint GlRenderer::Program::u(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

GlRenderer::GlRenderer(Engine& engine, RenderSystem& system) : m_engine(engine), m_system(system) {}

GlRenderer::~GlRenderer() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [n, t] : m_textures) glDeleteTextures(1, &t);
    destroyTargets();
    if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    for (Program* p : {&m_surface, &m_depth, &m_sky, &m_particle})
        if (p->id) glDeleteProgram(p->id);
    GLuint vaos[] = {m_emptyVao, m_particleVao, m_trailVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {m_instanceVbo, m_particleVbo, m_trailVbo, m_trailIbo};
    glDeleteBuffers(4, bufs);
    if (m_white) glDeleteTextures(1, &m_white);
}

bool GlRenderer::buildProgram(Program& p, const char* vs, const char* fs, std::string* error) {
    GLuint v = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glCompileShader(v);
    GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(f, 1, &fs, nullptr);
    glCompileShader(f);
    bool ok = shaderOk(v, error) && shaderOk(f, error);
    if (ok) {
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        GLint linked = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            if (error) *error = std::string("shader link failed: ") + log;
            ok = false;
        }
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return ok;
}

bool GlRenderer::init(int msaaSamples, std::string* error) {
    if (!buildProgram(m_surface, gl::kSurfaceVertex, gl::kSurfaceFragment, error) ||
        !buildProgram(m_depth, gl::kDepthVertex, gl::kDepthFragment, error) ||
        !buildProgram(m_sky, gl::kSkyVertex, gl::kSkyFragment, error) ||
        !buildProgram(m_particle, gl::kParticleVertex, gl::kParticleFragment, error))
        return false;
    glUseProgram(m_surface.id);
    glUniform1i(m_surface.u("uMainTex"), 0);
    glUniform1i(m_surface.u("uShadowMap"), 1);
    glUseProgram(0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_samples = msaaSamples > 1 ? std::min(msaaSamples, static_cast<int>(maxSamples)) : 0;
    if (m_samples < 2) m_samples = 0;
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Software rasterizers (Mesa's llvmpipe in CI and on machines without a GPU) would spend most of
    // the frame on anisotropic filtering and on every extra sample: they draw without either.
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_software =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
        renderer.find("SwiftShader") != std::string::npos || renderer.find("Software") != std::string::npos;
    if (m_software) {
        m_anisotropy = false;
        if (m_samples > 0) Log::info("antialiasing off on the software renderer {}", renderer);
        m_samples = 0;
    }

    glGenVertexArrays(1, &m_emptyVao);
    glGenBuffers(1, &m_instanceVbo);

    // Particles: per-instance position+size, colour, velocity+stretch.
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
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
    bindMeshVertexLayout();
    glBindVertexArray(0);

    uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while preparing the renderer";
        return false;
    }
    return true;
}

// ---- framebuffers -----------------------------------------------------------------------------

void GlRenderer::destroyTargets() {
    if (m_msaaFbo) glDeleteFramebuffers(1, &m_msaaFbo);
    if (m_msaaColor) glDeleteRenderbuffers(1, &m_msaaColor);
    if (m_msaaDepth) glDeleteRenderbuffers(1, &m_msaaDepth);
    if (m_frameFbo) glDeleteFramebuffers(1, &m_frameFbo);
    if (m_frameColor) glDeleteRenderbuffers(1, &m_frameColor);
    if (m_frameDepth) glDeleteRenderbuffers(1, &m_frameDepth);
    m_msaaFbo = m_msaaColor = m_msaaDepth = m_frameFbo = m_frameColor = m_frameDepth = 0;
}

void GlRenderer::ensureTargets(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_width && height == m_height && m_frameFbo) return;
    destroyTargets();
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

void GlRenderer::ensureShadowMap(int size) {
    if (size == m_shadowSize && m_shadowTex) return;
    if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
    if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
    m_shadowSize = size;
    glGenTextures(1, &m_shadowTex);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("the shadow map is incomplete");
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlRenderer::beginFrame(int width, int height) {
    ++m_frame;
    ensureTargets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msaaFbo : m_frameFbo);
    glViewport(0, 0, m_width, m_height);
    if (m_frame % 240 == 0) collectGarbage();
}

void GlRenderer::clearEmpty() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msaaFbo : m_frameFbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::beginOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msaaFbo : m_frameFbo);
    glViewport(0, 0, m_width, m_height);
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
    static bool s_reported = false;  // one line per process is enough for a driver fault
    GLenum err = glGetError();
    if (err != GL_NO_ERROR && !s_reported) {
        s_reported = true;
        Log::error("GL error {} during the frame", static_cast<int>(err));
    }
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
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

// ---- resources --------------------------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    auto it = m_meshes.find(mesh->id());
    if (it != m_meshes.end()) {
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    GpuMesh g;
    g.source = mesh;
    g.raw = mesh.get();
    g.lastUsed = m_frame;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    bindMeshVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    for (GLuint loc = 4; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return &m_meshes.emplace(mesh->id(), g).first->second;
}

void GlRenderer::collectGarbage() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint GlRenderer::texture(const std::string& name) {
    if (name.empty()) return m_white;
    auto it = m_textures.find(name);
    if (it != m_textures.end()) return it->second;
    std::string error;
    auto img = m_engine.system<RenderResources>().texture(name, &error);
    GLuint t = m_white;
    if (img) {
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (m_anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8.0f);
    } else {
        Log::error("texture '{}': {}", name, error);
    }
    m_textures.emplace(name, t);
    return t;
}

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

void GlRenderer::pointInstanceAttributes(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const GLsizei stride = sizeof(Instance);
    uintptr_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 16));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + 64 + i * 12));
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 100));
}

// ---- one camera -------------------------------------------------------------------------------

GlRenderer::SceneLook GlRenderer::sceneLook() {
    SceneLook look;
    look.settings = RenderSettings::find(m_engine);
    for (Light* l : m_system.lights())
        if (l->isActiveAndEnabled()) {
            look.light = l;
            break;
        }
    if (look.settings) {
        look.sky = look.settings->skybox.get();
        look.fog = look.settings->fog;
    } else {
        look.sky = m_engine.system<RenderResources>().material("Sky_Sunny").get();
    }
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
    if (look.settings) {
        uniform3c(p.u("uFogColor"), look.settings->fogColor);
        glUniform4f(p.u("uFogParams"), static_cast<float>(look.settings->fogMode), look.settings->fogDensity,
                    look.settings->fogStartDistance, look.settings->fogEndDistance);
    }
    glUniform1f(p.u("uShadowOn"), m_shadowValid ? 1.0f : 0.0f);
    glUniform1f(p.u("uShadowStrength"), look.light ? clamp01(look.light->shadowStrength) : 0.0f);
    float texel = m_shadowSize > 0 ? 1.0f / m_shadowSize : 0;
    glUniform2f(p.u("uShadowTexel"), texel, texel);
    glUniform2f(p.u("uShadowFade"), m_shadowDistance * 0.8f, m_shadowDistance);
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

void GlRenderer::applyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (mode == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlRenderer::bindMaterial(const Material& m, bool sceneFog) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(m.mainTexture));
    glUniform4f(m_surface.u("uTexST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    uniformColor(m_surface.u("uColor"), m.color);
    uniformColor(m_surface.u("uSpecColor"), m.specColor);
    uniformColor(m_surface.u("uEmission"), m.emissionColor);
    glUniform1f(m_surface.u("uGloss"), clamp01(m.glossiness));
    glUniform1f(m_surface.u("uReflect"), clamp01(m.reflectivity));
    glUniform1i(m_surface.u("uUnlit"), m.shader == ShaderKind::Lit ? 0 : 1);
    glUniform1i(m_surface.u("uFog"), sceneFog && m.fog ? 1 : 0);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    applyBlend(m.blend);
}

void GlRenderer::shadowPass(Camera& camera, const SceneLook& look, RenderStats& stats) {
    m_shadowValid = false;
    if (!look.light || !look.light->shadows || look.light->shadowStrength <= 0) return;
    const Light& light = *look.light;
    float n = std::max(0.01f, camera.nearClipPlane);
    float sd = std::min(std::max(1.0f, light.shadowDistance), camera.farClipPlane);
    // The part of the view frustum that gets shadows, bounded by a sphere.
    Quaternion camRot = camera.transform().rotation();
    Vector3 camPos = camera.transform().position();
    float t = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    float aspect = camera.aspect();
    Vector3 corners[8];
    int k = 0;
    for (float z : {n, sd})
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2)
                corners[k++] = camPos + camRot * Vector3{sx * z * t * aspect, sy * z * t, z};
    Vector3 center;
    for (const Vector3& c : corners) center += c;
    center = center / 8.0f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, (c - center).magnitude());
    radius = std::ceil(radius);

    Vector3 dir = look.lightDir;
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    Quaternion rot = Quaternion::lookRotation(dir, up);
    int size = std::clamp(light.shadowResolution, 256, 4096);
    if (m_software) size = std::min(size, 1024);  // a quarter of the depth fill on a CPU rasterizer
    ensureShadowMap(size);
    // Snap the centre to whole texels in light space so the shadow edges do not crawl.
    float texel = 2 * radius / size;
    Vector3 lc = rot.inverse() * center;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    center = rot * lc;
    const float behind = 150;  // room for casters between the light and the shadowed part
    Vector3 eye = center - dir * (radius + behind);
    float depth = 2 * radius + behind;
    Matrix4 view = Matrix4::view(eye, rot);
    Matrix4 proj = Matrix4::orthographic(-radius, radius, -radius, radius, 0, depth);
    Matrix4 lightVP = proj * view;
    Matrix4 bias;
    bias.m[0][0] = bias.m[1][1] = bias.m[2][2] = 0.5f;
    bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5f;
    m_shadowMatrix = bias * lightVP;
    m_shadowDistance = sd;

    m_opaque.clear();
    for (const MeshRenderer* r : m_system.renderers()) {
        if (!r->castShadows || !r->mesh) continue;
        const MeshRenderer::DrawCache& dc = r->drawCache();
        Vector3 lv = view.transformPoint(dc.world.center);
        float er = dc.world.extents.magnitude();
        if (std::fabs(lv.x) > radius + er || std::fabs(lv.y) > radius + er || lv.z + er < 0 ||
            lv.z - er > depth)
            continue;
        const GpuMesh* g = gpuMesh(r->mesh);
        const auto& subs = r->mesh->subMeshes;
        // Depth needs no materials: a mesh without blended parts goes in as one range.
        bool anyBlended = false;
        for (size_t s = 0; s < subs.size() && !anyBlended; ++s)
            anyBlended = subs[s].indexCount > 0 && r->sharedMaterial(static_cast<int>(s))->isTransparent();
        if (!anyBlended) {
            m_opaque.push_back({nullptr, g, 0, static_cast<uint32_t>(r->mesh->indices.size()), r, 0});
            continue;
        }
        for (size_t s = 0; s < subs.size(); ++s) {
            if (subs[s].indexCount == 0) continue;
            MaterialPtr m = r->sharedMaterial(static_cast<int>(s));
            if (m->isTransparent()) continue;
            m_opaque.push_back({nullptr, g, subs[s].firstIndex, subs[s].indexCount, r, 0});
        }
    }
    std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.firstIndex < b.firstIndex;
    });
    m_instances.clear();
    for (const DrawItem& d : m_opaque) {
        const auto& dc = d.renderer->drawCache();
        Instance in;
        std::copy(dc.model.data(), dc.model.data() + 16, in.model);
        std::copy(dc.normalMatrix, dc.normalMatrix + 9, in.normal);
        in.receive = 1;
        m_instances.push_back(in);
    }
    uploadInstances();

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(m_depth.id);
    uniformMat(m_depth.u("uViewProj"), lightVP);
    for (size_t i = 0; i < m_opaque.size();) {
        size_t j = i + 1;
        while (j < m_opaque.size() && m_opaque[j].mesh == m_opaque[i].mesh &&
               m_opaque[j].firstIndex == m_opaque[i].firstIndex)
            ++j;
        glBindVertexArray(m_opaque[i].mesh->vao);
        pointInstanceAttributes(i);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m_opaque[i].indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(m_opaque[i].firstIndex) * 4),
                                static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
        stats.triangles += static_cast<int>(m_opaque[i].indexCount / 3 * (j - i));
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    m_shadowValid = true;
}

void GlRenderer::drawSky(Camera& camera, const Matrix4& viewProj, const SceneLook& look, RenderStats& stats) {
    const Material& s = *look.sky;
    glUseProgram(m_sky.id);
    uniformMat(m_sky.u("uInvViewProj"), viewProj.inverse());
    uniform3(m_sky.u("uCamPos"), camera.transform().position());
    uniform3(m_sky.u("uSunDir"), -look.lightDir);
    uniform3c(m_sky.u("uTop"), s.skyTop);
    uniform3c(m_sky.u("uHorizon"), s.skyHorizon);
    uniform3c(m_sky.u("uGround"), s.groundColor);
    uniform3c(m_sky.u("uSunColor"), s.sunColor);
    uniform3c(m_sky.u("uCloudColor"), s.cloudColor);
    glUniform1f(m_sky.u("uSunSize"), s.sunSize);
    glUniform1f(m_sky.u("uCloud"), clamp01(s.cloudCover));
    glUniform1f(m_sky.u("uStars"), clamp01(s.stars));
    glUniform1f(m_sky.u("uHaze"), clamp01(s.haze));
    glUniform1f(m_sky.u("uCloudSpeed"), s.cloudSpeed);
    glUniform1f(m_sky.u("uTime"), static_cast<float>(std::fmod(m_engine.time().timeExact(), 10000.0)));
    glUniform1i(m_sky.u("uFog"), look.fog ? 1 : 0);
    if (look.settings) uniform3c(m_sky.u("uFogColor"), look.settings->fogColor);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += 1;
}

void GlRenderer::drawParticles(const ParticleSystem& ps, Camera& camera, RenderStats& stats) {
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    m_particleData.clear();
    bool local = ps.space == ParticleSpace::Local;
    const Transform& t = ps.transform();
    Matrix4 m = local ? t.localToWorldMatrix() : Matrix4{};
    for (const ParticleSystem::Particle& p : parts) {
        Vector3 pos = local ? m.transformPoint(p.position) : p.position;
        Vector3 vel = local ? m.transformVector(p.velocity) : p.velocity;
        Color c = ps.colorOf(p);
        float data[12] = {pos.x, pos.y, pos.z, ps.sizeOf(p), c.r,   c.g,
                          c.b,   c.a,   vel.x, vel.y,        vel.z, ps.stretch};
        m_particleData.insert(m_particleData.end(), data, data + 12);
    }
    size_t bytes = m_particleData.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    if (bytes > m_particleCapacity) m_particleCapacity = std::max<size_t>(bytes * 3 / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_particleData.data());
    glUseProgram(m_particle.id);
    Matrix4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    uniformMat(m_particle.u("uViewProj"), viewProj);
    uniform3(m_particle.u("uCamPos"), camera.transform().position());
    uniform3(m_particle.u("uCamRight"), camera.transform().right());
    uniform3(m_particle.u("uCamUp"), camera.transform().up());
    RenderSettings* rs = RenderSettings::find(m_engine);
    glUniform1i(m_particle.u("uFog"), rs && rs->fog ? 1 : 0);
    if (rs) {
        uniform3c(m_particle.u("uFogColor"), rs->fogColor);
        glUniform4f(m_particle.u("uFogParams"), static_cast<float>(rs->fogMode), rs->fogDensity,
                    rs->fogStartDistance, rs->fogEndDistance);
    }
    glUniform1i(m_particle.u("uAdditive"), ps.additive ? 1 : 0);
    {
        // Sprites have no normals: light them by the ambient colour and half the sun.
        Color amb = rs ? rs->ambientSkyColor * rs->ambientIntensity : Color{0.55f, 0.6f, 0.68f, 1};
        Color sun{0, 0, 0, 1};
        for (Light* l : m_system.lights())
            if (l->isActiveAndEnabled()) {
                sun = l->color * (l->intensity * 0.6f);
                break;
            }
        glUniform3f(m_particle.u("uLighting"), std::min(1.0f, amb.r + sun.r), std::min(1.0f, amb.g + sun.g),
                    std::min(1.0f, amb.b + sun.b));
    }
    glEnable(GL_BLEND);
    if (ps.additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(parts.size()));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(parts.size() * 2);
    stats.particles += static_cast<int>(parts.size());
}

void GlRenderer::drawTrail(const TrailRenderer& tr, Camera& camera, RenderStats& stats) {
    const auto& pts = tr.points();
    if (pts.size() < 2) return;
    m_trailVerts.clear();
    m_trailIdx.clear();
    Vector3 camPos = camera.transform().position();
    float hw = tr.width * 0.5f;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Neighbours within the same piece give the direction.
        size_t a = (i > 0 && !pts[i].startsPiece) ? i - 1 : i;
        size_t b = (i + 1 < pts.size() && !pts[i + 1].startsPiece) ? i + 1 : i;
        Vector3 d = pts[b].position - pts[a].position;
        if (d.sqrMagnitude() < 1e-10f) d = Vector3::forward();
        Vector3 toCam = (camPos - pts[i].position).normalized();
        Vector3 n = tr.alignToGround ? Vector3::up() : toCam;
        Vector3 side = Vector3::cross(n, d).normalized();
        float age = tr.time > 0 ? clamp01((tr.now() - pts[i].born) / tr.time) : 0;
        uint32_t col = packColor(Color::lerp(tr.startColor, tr.endColor, age));
        float v = static_cast<float>(i);
        m_trailVerts.push_back({pts[i].position - side * hw, n, {0, v}, col});
        m_trailVerts.push_back({pts[i].position + side * hw, n, {1, v}, col});
        if (i + 1 < pts.size() && !pts[i + 1].startsPiece) {
            uint32_t k = static_cast<uint32_t>(i * 2);
            m_trailIdx.insert(m_trailIdx.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
        }
    }
    if (m_trailIdx.empty()) return;
    glBindVertexArray(m_trailVao);
    size_t vb = m_trailVerts.size() * sizeof(MeshVertex), ib = m_trailIdx.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, m_trailVbo);
    if (vb > m_trailVCapacity) m_trailVCapacity = std::max<size_t>(vb * 3 / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_trailVCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), m_trailVerts.data());
    if (ib > m_trailICapacity) m_trailICapacity = std::max<size_t>(ib * 3 / 2, 4096);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_trailICapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), m_trailIdx.data());
    // The instance attributes are not arrays here: give them an identity transform.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib3f(8, 1, 0, 0);
    glVertexAttrib3f(9, 0, 1, 0);
    glVertexAttrib3f(10, 0, 0, 1);
    glVertexAttrib1f(11, 1);
    MaterialPtr mat = tr.material ? tr.material : m_engine.system<RenderResources>().material("SkidMark");
    RenderSettings* rs = RenderSettings::find(m_engine);
    bindMaterial(*mat, rs && rs->fog);
    if (!mat->isTransparent()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_trailIdx.size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(m_trailIdx.size() / 3);
}

void GlRenderer::drawCamera(Camera& camera, RenderStats& stats) {
    SceneLook look = sceneLook();
    ++stats.cameras;
    Matrix4 view = camera.viewMatrix();
    Matrix4 proj = camera.projectionMatrix();
    Matrix4 viewProj = proj * view;
    Plane planes[6];
    frustumPlanes(viewProj, planes);
    Vector3 camPos = camera.transform().position();

    shadowPass(camera, look, stats);

    int vx = static_cast<int>(std::lround(camera.viewportPosition.x * m_width));
    int vy = static_cast<int>(std::lround(camera.viewportPosition.y * m_height));
    int vw = std::max(1, static_cast<int>(std::lround(camera.viewportSize.x * m_width)));
    int vh = std::max(1, static_cast<int>(std::lround(camera.viewportSize.y * m_height)));
    glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msaaFbo : m_frameFbo);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    switch (camera.clearFlags) {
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

    // Gather what this camera sees.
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
        for (size_t s = 0; s < subs.size(); ++s) {
            if (subs[s].indexCount == 0) continue;
            MaterialPtr m = r->sharedMaterial(static_cast<int>(s));
            DrawItem d{m.get(), g, subs[s].firstIndex, subs[s].indexCount, r, dist};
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

    // Opaque: one instanced draw per (material, mesh, sub-mesh).
    std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.firstIndex < b.firstIndex;
    });
    m_instances.clear();
    for (const DrawItem& d : m_opaque) {
        const auto& dc = d.renderer->drawCache();
        Instance in;
        std::copy(dc.model.data(), dc.model.data() + 16, in.model);
        std::copy(dc.normalMatrix, dc.normalMatrix + 9, in.normal);
        in.receive = d.renderer->receiveShadows ? 1.0f : 0.0f;
        m_instances.push_back(in);
    }
    uploadInstances();
    glUseProgram(m_surface.id);
    setFrameUniforms(m_surface, camera, viewProj, look);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowValid ? m_shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Material* bound = nullptr;
    const GpuMesh* boundMesh = nullptr;
    for (size_t i = 0; i < m_opaque.size();) {
        const DrawItem& d = m_opaque[i];
        size_t j = i + 1;
        while (j < m_opaque.size() && m_opaque[j].material == d.material && m_opaque[j].mesh == d.mesh &&
               m_opaque[j].firstIndex == d.firstIndex)
            ++j;
        if (d.material != bound) {
            bindMaterial(*d.material, look.fog);
            bound = d.material;
        }
        if (d.mesh != boundMesh) {
            glBindVertexArray(d.mesh->vao);
            boundMesh = d.mesh;
        }
        pointInstanceAttributes(i);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4),
                                static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(d.indexCount / 3 * (j - i));
        i = j;
    }
    glBindVertexArray(0);

    bool skyDrawn = camera.clearFlags == CameraClear::Skybox && look.sky;
    if (skyDrawn) drawSky(camera, viewProj, look, stats);

    // Blended things, farthest first, without writing depth.
    std::sort(m_blended.begin(), m_blended.end(),
              [](const BlendItem& a, const BlendItem& b) { return a.distance > b.distance; });
    m_instances.clear();
    for (const BlendItem& b : m_blended) {
        if (b.kind != BlendKind::Mesh) continue;
        const auto& dc = b.mesh.renderer->drawCache();
        Instance in;
        std::copy(dc.model.data(), dc.model.data() + 16, in.model);
        std::copy(dc.normalMatrix, dc.normalMatrix + 9, in.normal);
        in.receive = b.mesh.renderer->receiveShadows ? 1.0f : 0.0f;
        m_instances.push_back(in);
    }
    if (!m_instances.empty()) uploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    size_t meshInstance = 0;
    bool surfaceReady = !skyDrawn;  // the surface program with this camera's uniforms is in use
    for (const BlendItem& b : m_blended) {
        if (b.kind == BlendKind::Mesh) {
            if (!surfaceReady) {
                glUseProgram(m_surface.id);
                setFrameUniforms(m_surface, camera, viewProj, look);
                surfaceReady = true;
            }
            bindMaterial(*b.mesh.material, look.fog);
            glBindVertexArray(b.mesh.mesh->vao);
            pointInstanceAttributes(meshInstance++);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(b.mesh.firstIndex) * 4),
                                    1);
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.mesh.indexCount / 3);
        } else if (b.kind == BlendKind::Particles) {
            drawParticles(*b.particles, camera, stats);
            surfaceReady = false;
        } else {
            if (!surfaceReady) {
                glUseProgram(m_surface.id);
                setFrameUniforms(m_surface, camera, viewProj, look);
                surfaceReady = true;
            }
            drawTrail(*b.trail, camera, stats);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace rw
