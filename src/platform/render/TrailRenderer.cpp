/*
 * Each late frame ages a list of points, oldest first: expired points leave the front, and while
 * emitting a new one joins the back once the object has moved far enough. The world bounds are
 * then rebuilt around what is left. Enabling and disabling registers the trail with the render
 * system; nothing is drawn here.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(TrailRenderer) {
    r.field("time", &TrailRenderer::time)
        .field("width", &TrailRenderer::width)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("emitting", &TrailRenderer::emitting)
        .field("alignToGround", &TrailRenderer::alignToGround)
        .field("heightOffset", &TrailRenderer::heightOffset)
        .field("material", &TrailRenderer::material)
        .field("maxPoints", &TrailRenderer::maxPoints)
        .op("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::onCreate() {
    m_points.reserve(static_cast<size_t>(std::clamp(maxPoints, 2, 100000)));
}

// Forgetting the emitting state as well makes the next point start a new piece.
void TrailRenderer::Clear() {
    m_points.clear();
    m_wasEmitting = false;
}

void TrailRenderer::onLateFrame() {
    m_now = engine().time().time();
    // Drop points that have faded out.
    size_t firstLive = 0;
    while (firstLive < m_points.size() && m_now - m_points[firstLive].born > time) ++firstLive;
    // Points are stored in the order they were born, so the scan above can stop at the first live
    // one. The new front has lost its predecessor and must start a piece.
    if (firstLive > 0) {
        m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(firstLive));
        if (!m_points.empty()) m_points.front().startsPiece = true;
    }
    if (emitting) {
        Vector3 p = transform().position() + Vector3{0, heightOffset, 0};
        bool newPiece = !m_wasEmitting || m_points.empty();
        // newPiece is tested first, so back() is never called on an empty list.
        if (newPiece || (p - m_points.back().position).magnitude() >= std::max(0.001f, minVertexDistance)) {
            size_t cap = static_cast<size_t>(std::clamp(maxPoints, 2, 100000));
            if (m_points.size() >= cap) {
                // The cap is at least 2, so a point is still left to become the front.
                m_points.erase(m_points.begin());
                m_points.front().startsPiece = true;
            }
            m_points.push_back({p, m_now, newPiece});
        }
    }
    m_wasEmitting = emitting;
    if (m_points.empty()) {
        m_bounds = {transform().position(), {}};
        return;
    }
    Vector3 mn = m_points[0].position, mx = mn;
    for (const Point& q : m_points) {
        mn = {std::min(mn.x, q.position.x), std::min(mn.y, q.position.y), std::min(mn.z, q.position.z)};
        mx = {std::max(mx.x, q.position.x), std::max(mx.y, q.position.y), std::max(mx.z, q.position.z)};
    }
    float pad = width;
    m_bounds = Bounds::fromMinMax(mn - Vector3{pad, pad, pad}, mx + Vector3{pad, pad, pad});
}

void TrailRenderer::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void TrailRenderer::onDisable() {
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
