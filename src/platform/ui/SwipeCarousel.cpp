/*
 * Keeps one scroll offset, m_scroll, and derives the position of each active child from it, so
 * dragging, gliding and jumping differ only in how they change that number. The pointer calls move
 * it with the finger and hand over to glideTo() on release; onFrame() then eases it to m_target
 * and calls settle(), which reports the new item. Until onStart() has set m_started, index changes
 * are stored without being reported. An index is a rank among the children active at that moment,
 * so it can shift when children are added, hidden or destroyed.
 */
#include "platform/ui/SwipeCarousel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rw {

RW_COMPONENT(SwipeCarousel) {
    r.field("direction", &SwipeCarousel::direction);
    r.field("spacing", &SwipeCarousel::spacing);
    r.field("glideTime", &SwipeCarousel::glideTime);
    r.field("dragThreshold", &SwipeCarousel::dragThreshold);
    r.field("unitsPerPixel", &SwipeCarousel::unitsPerPixel);
    // Bound to startIndex, which onStart() reads once; writing it later does not move the row.
    r.field("currentIndex", &SwipeCarousel::startIndex);
    r.field("onIndexChanged", &SwipeCarousel::onIndexChanged);
    r.op("SetCurrentIndex", &SwipeCarousel::SetCurrentIndex);
    r.op("JumpToIndex", &SwipeCarousel::JumpToIndex);
    r.op("Next", &SwipeCarousel::Next);
    r.op("Previous", &SwipeCarousel::Previous);
}

void SwipeCarousel::collectItems(std::vector<Transform*>& out) const {
    out.clear();
    for (const auto& child : gameObject().children())
        if (!child->isDestroyed() && child->activeSelf()) out.push_back(&child->transform());
}

int SwipeCarousel::itemCount() const {
    // Refills the shared m_items buffer, so its pointers are only good until the children change.
    collectItems(m_items);
    return static_cast<int>(m_items.size());
}

float SwipeCarousel::maxScroll() const {
    int n = itemCount();
    return n > 1 ? static_cast<float>(n - 1) * spacing : 0.0f;
}

int SwipeCarousel::currentIndex() const {
    int n = itemCount();
    int i = m_target;
    // During a drag m_target is still the old item, so the scroll decides: 460 at spacing 300
    // rounds to item 2.
    if (m_dragging && spacing > 0) i = static_cast<int>(std::lround(m_scroll / spacing));
    return n > 0 ? std::clamp(i, 0, n - 1) : std::max(i, 0);
}

void SwipeCarousel::layout() {
    collectItems(m_items);
    for (size_t i = 0; i < m_items.size(); ++i) {
        Transform* t = m_items[i];
        // At spacing 300 and scroll 300, items 0, 1 and 2 sit at -300, 0 and 300.
        float along = static_cast<float>(i) * spacing - m_scroll;
        Vector3 p = t->localPosition();
        Vector3 want =
            direction == CarouselDirection::Horizontal ? Vector3{along, p.y, p.z} : Vector3{p.x, -along, p.z};
        if (!(want == p)) t->setLocalPosition(want);
    }
}

void SwipeCarousel::settle() {
    m_gliding = false;
    if (!m_started) {
        m_settled = m_target;
        return;
    }
    // A drag or glide that ends on the item it started from reports nothing.
    if (m_target == m_settled) return;
    // Stored before the callbacks, so one that changes the index again is compared with this item.
    m_settled = m_target;
    int index = m_target;
    invokeAll(onIndexChanged, OpArg(index));
    // Iterates over a copy, because a listener may add another and reallocate m_listeners.
    auto listeners = m_listeners;
    for (auto& l : listeners) l(index);
}

void SwipeCarousel::glideTo(int index) {
    m_target = index;
    if (glideTime <= 0) {
        m_scroll = static_cast<float>(index) * spacing;
        layout();
        settle();
        return;
    }
    // Starts from the present scroll, so a glide redirected halfway does not jump.
    m_glideFrom = m_scroll;
    m_glideElapsed = 0;
    m_gliding = true;
}

void SwipeCarousel::setCurrentIndex(int index, bool jump) {
    int n = itemCount();
    index = n > 0 ? std::clamp(index, 0, n - 1) : std::max(index, 0);
    // An index request takes the row away from the finger; that finger's later moves are ignored.
    m_dragging = false;
    m_finger = -1;
    if (jump || !m_started) {
        m_target = index;
        m_scroll = static_cast<float>(index) * spacing;
        m_gliding = false;
        layout();
        settle();
        // onStart() computes the target from startIndex again, so an earlier request has to be
        // kept there.
        if (!m_started) startIndex = index;
        return;
    }
    glideTo(index);
}

float SwipeCarousel::pixelsToUnits(Vector2 d) const {
    float pixels = direction == CarouselDirection::Horizontal ? d.x : d.y;
    if (unitsPerPixel > 0) return pixels * unitsPerPixel;
    if (auto* rt = dynamic_cast<RectTransform*>(&transform())) {
        Vector2 axis = direction == CarouselDirection::Horizontal ? Vector2{1, 0} : Vector2{0, 1};
        // Screen pixels covered by one local unit: at 2 pixels a unit, a 10 pixel drag moves the
        // row 5 units.
        float perUnit = rt->localToScreen().applyVector(axis).magnitude();
        return perUnit > 1e-6f ? pixels / perUnit : 0.0f;
    }
    // 3D items: the height of the view at the row's distance, over the screen's height.
    if (Camera* cam = Camera::main(engine())) {
        Vector3 toRow = transform().position() - cam->transform().position();
        float dist = Vector3::dot(toRow, cam->transform().forward());
        int h = engine().screen().height;
        if (dist > 0 && h > 0) {
            // At distance 10 and a 60 degree field of view the view is about 11.5 units high; the
            // division by sc then turns world units into the row's own.
            float viewH = 2 * dist * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
            Vector3 s = transform().lossyScale();
            float sc = direction == CarouselDirection::Horizontal ? s.x : s.y;
            if (std::fabs(sc) < 1e-6f) return 0;
            return pixels * viewH / static_cast<float>(h) / sc;
        }
    }
    return pixels * 0.01f;
}

bool SwipeCarousel::areaContains(Vector2 pixel) const {
    if (auto* rt = dynamic_cast<RectTransform*>(&transform())) return rt->containsScreenPoint(pixel);
    return true;
}

void SwipeCarousel::pointerDown(int fingerId, Vector2 pixel) {
    // The first finger keeps the row until it is released; -1 means none, so ids must not be
    // negative.
    if (m_finger >= 0) return;
    m_finger = fingerId;
    m_pressPixel = m_lastPixel = pixel;
    m_dragging = false;
}

void SwipeCarousel::pointerMove(int fingerId, Vector2 pixel) {
    if (fingerId != m_finger) return;
    if (!m_dragging) {
        // m_lastPixel stays at the press until the threshold is passed, so the first step covers
        // the whole distance and the row catches up with the finger.
        if ((pixel - m_pressPixel).magnitude() <= dragThreshold) return;
        m_dragging = true;
        m_gliding = false;
    }
    float units = pixelsToUnits(pixel - m_lastPixel);
    m_lastPixel = pixel;
    // Later items lie to the right (or below): dragging left (or up) moves towards them.
    float step = direction == CarouselDirection::Horizontal ? -units : units;
    float next = m_scroll + step;
    // With a maximum of 600, a step of 20 from 590 would reach 610, so half is applied and the row
    // stops at 600.
    if (next < 0 || next > maxScroll()) next = m_scroll + step * 0.5f;  // resistance past the ends
    m_scroll = next;
    layout();
}

void SwipeCarousel::pointerUp(int fingerId, Vector2 pixel) {
    if (fingerId != m_finger) return;
    // Applies the last movement first; it may be what turns the press into a drag.
    pointerMove(fingerId, pixel);
    m_finger = -1;
    if (!m_dragging) return;
    m_dragging = false;
    int n = itemCount();
    int nearest = spacing > 0 ? static_cast<int>(std::lround(m_scroll / spacing)) : 0;
    nearest = n > 0 ? std::clamp(nearest, 0, n - 1) : 0;
    glideTo(nearest);
}

void SwipeCarousel::onEnable() {
    UiSystem::of(engine()).addCarousel(this);
}

void SwipeCarousel::onDisable() {
    // An unfinished drag is dropped in favour of m_target, while an unfinished glide is completed
    // at once and reported.
    if (m_gliding || m_dragging) {
        m_dragging = false;
        m_scroll = static_cast<float>(m_target) * spacing;
        layout();
        settle();
    }
    m_finger = -1;
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->removeCarousel(this);
}

void SwipeCarousel::onStart() {
    if (!m_started) {
        int n = itemCount();
        m_target = n > 0 ? std::clamp(startIndex, 0, n - 1) : std::max(startIndex, 0);
        m_scroll = static_cast<float>(m_target) * spacing;
        m_settled = m_target;
        m_started = true;
        layout();
    }
}

void SwipeCarousel::onFrame() {
    if (m_gliding) {
        m_glideElapsed += engine().time().unscaledDeltaTime();
        float t = glideTime > 0 ? std::min(1.0f, m_glideElapsed / glideTime) : 1.0f;
        // Fast at first, slow at the end: halfway through the time, 0.875 of the distance is
        // covered.
        float e = 1 - (1 - t) * (1 - t) * (1 - t);  // ease out (cubic)
        m_scroll = lerpf(m_glideFrom, static_cast<float>(m_target) * spacing, e);
        if (t >= 1) {
            m_scroll = static_cast<float>(m_target) * spacing;
            layout();
            // Comes last, since its callbacks may start another glide or jump.
            settle();
            return;
        }
    }
    // Also runs at rest, so added, removed or hidden children close up or make room by the next
    // frame.
    layout();
}

}  // namespace rw
