/*
 * Tracks which fingers hold a pedal and reports only the changes between held and released. The
 * first m_count slots of m_fingers are the live ones, and each path that empties or first fills
 * them ends in changed.
 */
#include "platform/vehicle/TouchPedal.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/VehicleTouchControls.h"

namespace rw {

RW_COMPONENT(TouchPedal) {
    r.field("pressedScale", &TouchPedal::pressedScale)
        .field("releasedAlpha", &TouchPedal::releasedAlpha)
        .field("pressedAlpha", &TouchPedal::pressedAlpha);
}

void TouchPedal::onCreate() {
    if (Graphic* g = getComponent<Graphic>()) g->setDisplayAlpha(releasedAlpha);
}

void TouchPedal::onPointerDown(const PointerEvent& e) {
    // A repeated press must not be stored twice, or one lift would leave the pedal held.
    for (int i = 0; i < m_count; ++i)
        if (m_fingers[static_cast<size_t>(i)] == e.fingerId) return;
    if (m_count >= kMaxFingers) return;
    m_fingers[static_cast<size_t>(m_count++)] = e.fingerId;
    if (m_count == 1) changed();
}

void TouchPedal::onPointerUp(const PointerEvent& e) {
    for (int i = 0; i < m_count; ++i)
        if (m_fingers[static_cast<size_t>(i)] == e.fingerId) {
            // The last finger fills the gap, as order does not matter: lifting 3 from {3, 7, 9}
            // leaves {9, 7}.
            m_fingers[static_cast<size_t>(i)] = m_fingers[static_cast<size_t>(m_count - 1)];
            --m_count;
            if (m_count == 0) changed();
            return;
        }
}

void TouchPedal::releaseAll() {
    // Hiding an idle pedal notifies nobody. Later lifts of the dropped fingers find no match and
    // do nothing.
    if (m_count == 0) return;
    m_count = 0;
    changed();
}

void TouchPedal::onDisable() {
    releaseAll();
}

void TouchPedal::changed() {
    bool held = m_count > 0;
    transform().setLocalScale(Vector3::one() * (held ? pressedScale : 1.0f));
    if (Graphic* g = getComponent<Graphic>()) g->setDisplayAlpha(held ? pressedAlpha : releasedAlpha);
    if (gameObject().parent())
        if (auto* controls = gameObject().parent()->getComponentInParent<VehicleTouchControls>())
            controls->controlsChanged();
}

}  // namespace rw
