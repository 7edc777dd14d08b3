// The shadow pass: the sun's depth map over the part of the view that gets shadows, drawn before
// the camera's own passes.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace rw {

using namespace gl;

void GlRenderer::ensureShadowMap(int size) {
    if (size == m_shadowSize && m_shadowTex) return;
    if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
    if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
    m_shadowSize = size;
    glGenTextures(1, &m_shadowTex);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    // 16 bits of depth over the light's few hundred metres are steps of millimetres, far finer
    // than a texel of the map (a decimetre or more): half the memory of 24 bits, the same shadows.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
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

void GlRenderer::beginShadowDraw(int x, int y, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, m_shadowSize, m_shadowSize);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_depth.id);
}

void GlRenderer::shadowPass(Camera& camera, const SceneLook& look, RenderStats& stats) {
    m_shadowValid = false;
    if (!RenderSystem::drawsShadows(look.light, m_system.quality())) return;
    const int limit = m_system.quality().shadowMapLimit;
    const Light& light = *look.light;
    float n = std::max(0.01f, camera.nearClipPlane);
    float sd = std::min(std::max(1.0f, light.shadowDistance), camera.drawDistance());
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
    int size = std::clamp(std::min(light.shadowResolution, limit), 256, 4096);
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

    // Only the part of the map under the shadowed slice of the view is ever looked up (a surface
    // farther than the shadow distance takes none of it): its light-space box, widened by the
    // normal offset of the lookups and the filter's reach, bounds what is cleared and drawn, and a
    // caster outside it, or beyond the farthest surface that gets shadows, shades nothing.
    Vector3 lo{radius, radius, depth}, hi{-radius, -radius, 0};
    for (const Vector3& c : corners) {
        Vector3 lv = view.transformPoint(c);
        lo = {std::min(lo.x, lv.x), std::min(lo.y, lv.y), std::min(lo.z, lv.z)};
        hi = {std::max(hi.x, lv.x), std::max(hi.y, lv.y), std::max(hi.z, lv.z)};
    }
    const float reach = light.shadowBias * 1.5f + 3 * texel;
    lo = lo - Vector3{reach, reach, reach};
    hi = hi + Vector3{reach, reach, reach};
    auto toTexel = [&](float v) { return std::clamp((v + radius) / (2 * radius) * size, 0.0f, float(size)); };
    const int x0 = static_cast<int>(std::floor(toTexel(lo.x))),
              x1 = static_cast<int>(std::ceil(toTexel(hi.x)));
    const int y0 = static_cast<int>(std::floor(toTexel(lo.y))),
              y1 = static_cast<int>(std::ceil(toTexel(hi.y)));

    m_opaque.clear();
    for (const MeshRenderer* r : m_system.renderers()) {
        if (!r->castShadows || !r->mesh) continue;
        const MeshRenderer::DrawCache& dc = r->drawCache();
        Vector3 lv = view.transformPoint(dc.world.center);
        float er = dc.world.extents.magnitude();
        if (lv.x + er < lo.x || lv.x - er > hi.x || lv.y + er < lo.y || lv.y - er > hi.y || lv.z + er < 0 ||
            lv.z - er > hi.z)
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
    for (const DrawItem& d : m_opaque) m_instances.push_back(instanceOf(*d.renderer, true));
    uploadInstances();

    beginShadowDraw(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    uniformMat(m_depth.u("uViewProj"), lightVP);
    // A mesh that closes round its volume shows the sun its front faces first, so its back faces
    // never make the nearest depth and are culled; anything open (a sign, a part of a mesh) keeps
    // both sides, which may both cast.
    bool culling = false;
    for (size_t i = 0; i < m_opaque.size();) {
        size_t j = i + 1;
        while (j < m_opaque.size() && m_opaque[j].mesh == m_opaque[i].mesh &&
               m_opaque[j].firstIndex == m_opaque[i].firstIndex)
            ++j;
        const DrawItem& d = m_opaque[i];
        const bool cull =
            d.mesh->enclosesVolume && d.firstIndex == 0 && d.indexCount == d.renderer->mesh->indices.size();
        if (cull != culling) {
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            culling = cull;
        }
        glBindVertexArray(m_opaque[i].mesh->vao);
        drawInstanced(m_opaque[i], i, j - i, stats);
        ++stats.shadowDrawCalls;
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    if (!m_opaque.empty()) noteDrawn(DrawCombination::shadow(), stats);
    m_shadowValid = true;
}

}  // namespace rw
