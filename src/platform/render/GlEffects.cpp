// The effects a camera draws besides meshes: the sky behind everything, particles as camera-facing
// sprites, and trails as ribbons along their points.
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CloudNoise.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace rw {

using namespace gl;

// Fills the uniforms on each call, since every sky variant keeps its own values. look.sky must be
// set: drawCamera checks it, and sceneLook has already turned a material of another shader kind
// into null.
void GlRenderer::drawSky(Camera& camera, const Matrix4& viewProj, const SceneLook& look, RenderStats& stats) {
    const Material& s = *look.sky;
    Program& sky = skyProgram(s.stars > 0, s.cloudCover > 0);
    noteDrawn(skyCombination(s), stats);
    glUseProgram(sky.id);
    uniformMat(sky.u("uInvViewProj"), viewProj.inverse());
    uniform3(sky.u("uCamPos"), camera.transform().position());
    uniform3(sky.u("uSunDir"), -look.lightDir);
    uniform3c(sky.u("uTop"), s.skyTop);
    uniform3c(sky.u("uHorizon"), s.skyHorizon);
    uniform3c(sky.u("uGround"), s.groundColor);
    uniform3c(sky.u("uSunColor"), s.sunColor);
    uniform3c(sky.u("uCloudColor"), s.cloudColor);
    glUniform1f(sky.u("uSunSize"), s.sunSize);
    // The straight-line distance between the tips of two unit vectors this far apart in angle: 0
    // gives 0 and pi gives 2. The angle stops at pi because beyond it the sine would shrink the
    // distance again.
    auto chord = [](float angle) { return 2.0f * std::sin(std::min(angle, 3.14159265f) * 0.5f); };
    glUniform2f(sky.u("uSunEdge"), chord(s.sunSize * 0.75f), chord(s.sunSize));
    glUniform1f(sky.u("uCloud"), clamp01(s.cloudCover));
    glUniform1f(sky.u("uStars"), clamp01(s.stars));
    glUniform1f(sky.u("uHaze"), clamp01(s.haze));
    const double now = m_engine.time().timeExact();
    glUniform1f(sky.u("uTime"), static_cast<float>(std::fmod(now, 10000.0)));
    // The clouds drift along (1, 0.35) at the material's speed; the noise tile repeats, so the drift
    // is kept within one tile (exact in double, never a jump).
    const double drift = now * s.cloudSpeed;
    // Each axis is wrapped by itself. Wrapping drift first and scaling it by 0.35 afterwards would
    // make the second axis jump whenever the first one wraps.
    glUniform2f(sky.u("uCloudDrift"), static_cast<float>(std::fmod(drift, CloudNoise::kPeriod)),
                static_cast<float>(std::fmod(drift * 0.35, CloudNoise::kPeriod)));
    glUniform1f(sky.u("uCloudTile"), 1.0f / CloudNoise::kPeriod);
    glUniform1i(sky.u("uFog"), look.fog ? 1 : 0);
    if (look.settings) uniform3c(sky.u("uFogColor"), look.settings->fogColor);
    drawSkyTriangle();
    ++stats.drawCalls;
    stats.triangles += 1;
}

// init starts the noise bake on another thread and the result is collected here, so the first sky
// may have to wait for it. get() leaves the future invalid, so the upload happens once and later
// calls only bind the texture.
void GlRenderer::bindCloudNoise() {
    glActiveTexture(GL_TEXTURE0 + kCloudNoiseUnit);
    if (m_cloudBake.valid()) {
        std::vector<uint8_t> texels = m_cloudBake.get();
        if (!m_cloudNoise) glGenTextures(1, &m_cloudNoise);
        glBindTexture(GL_TEXTURE_2D, m_cloudNoise);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, CloudNoise::kSize, CloudNoise::kSize, 0, GL_RG,
                     GL_UNSIGNED_BYTE, texels.data());
        // One level, filtered: the noise was evaluated per pixel, unfiltered, before it was baked.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glBindTexture(GL_TEXTURE_2D, m_cloudNoise);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::drawSkyTriangle() {
    // At the far plane behind what is drawn: only the pixels nothing covered are shaded.
    bindCloudNoise();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at the depth the buffer was cleared to, so LESS would reject it
    // everywhere; drawOpaque and drawTransparent set LESS again.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Packs the particles into one stream of 12 floats each and draws them as instances of a
// four-corner strip. drawTransparent has already turned depth writes off, and the particles are
// drawn in the system's own order, not sorted by distance.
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
    // Reserves half as much again: 100 particles take 4800 bytes and reserve 7200, enough for 150
    // before the next growth.
    if (bytes > m_particleCapacity) m_particleCapacity = std::max<size_t>(bytes * 3 / 2, 4096);
    // New storage on each call lets the driver keep the old contents for draws that still read
    // them, as several particle systems can share this buffer within a frame.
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
                // Only the first active light in the list counts, at 0.6 of its intensity; without
                // one the sprites get the ambient colour alone.
                sun = l->color * (l->intensity * 0.6f);
                break;
            }
        glUniform3f(m_particle.u("uLighting"), std::min(1.0f, amb.r + sun.r), std::min(1.0f, amb.g + sun.g),
                    std::min(1.0f, amb.b + sun.b));
    }
    // One blend for both kinds (premultiplied colour; an additive sprite leaves the alpha at 0).
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    noteDrawn(DrawCombination::particles(), stats);
    glBindVertexArray(m_particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(parts.size()));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(parts.size() * 2);
    stats.particles += static_cast<int>(parts.size());
}

// Puts two vertices at each point, one on either side of the path. The ribbon is rebuilt for each
// camera, since its sideways direction can depend on where the camera is.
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
        // A piece of one point, or points closer than about 0.00001, give no usable direction, and
        // the cross product below needs one.
        if (d.sqrMagnitude() < 1e-10f) d = Vector3::forward();
        Vector3 toCam = (camPos - pts[i].position).normalized();
        Vector3 n = tr.alignToGround ? Vector3::up() : toCam;
        Vector3 side = Vector3::cross(n, d).normalized();
        // Runs from 0 at birth to 1 at the end of the trail's time: a point born 1 s ago in a 4 s
        // trail gives 0.25. A time of 0 keeps the start colour and avoids dividing by it.
        float age = tr.time > 0 ? clamp01((tr.now() - pts[i].born) / tr.time) : 0;
        uint32_t col = packColor(Color::lerp(tr.startColor, tr.endColor, age));
        float v = static_cast<float>(i);
        m_trailVerts.push_back({pts[i].position - side * hw, n, {0, v}, col});
        m_trailVerts.push_back({pts[i].position + side * hw, n, {1, v}, col});
        if (i + 1 < pts.size() && !pts[i + 1].startsPiece) {
            // Point i owns vertices 2i and 2i + 1, so point 1 gives the triangles 2, 4, 5 and 2,
            // 5, 3. No quad is made towards a point that starts a new piece, which leaves the gap
            // open.
            uint32_t k = static_cast<uint32_t>(i * 2);
            m_trailIdx.insert(m_trailIdx.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
        }
    }
    if (m_trailIdx.empty()) return;
    MaterialPtr mat = tr.material ? tr.material : m_engine.system<RenderResources>().material("SkidMark");
    Program& program = bindMaterial(*mat, m_pass.look.fogMode, stats, true, true);
    // A ribbon always blends: an opaque material is drawn as a transparent one.
    if (!mat->isTransparent()) applyBlend(program, BlendMode::Transparent);
    // Has to come after bindMaterial, which turns culling on for a single-sided material and would
    // hide the ribbon from one side.
    glDisable(GL_CULL_FACE);
    drawTrailBuffers();
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(m_trailIdx.size() / 3);
}

void GlRenderer::drawTrailBuffers() {
    // Bound first because the element buffer binding belongs to the vertex array: the index
    // uploads below reach m_trailIbo only through it.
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
    // Attributes 8 to 10 are the normal matrix and 11 says that shadows are received. These
    // constant values belong to the context, not to the vertex array, so they are set before each
    // draw.
    glVertexAttrib3f(8, 1, 0, 0);
    glVertexAttrib3f(9, 0, 1, 0);
    glVertexAttrib3f(10, 0, 0, 1);
    glVertexAttrib1f(11, 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the ribbon slightly towards the viewer, so that one lying on the ground passes the
    // depth test against that ground instead of flickering.
    glPolygonOffset(-1.0f, -2.0f);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_trailIdx.size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

}  // namespace rw
