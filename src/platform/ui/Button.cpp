/*
 * Turns pointer presses, the highlight flag and interactable into a tint, and a click into calls.
 * applyTint takes the first state that applies: disabled, pressed, highlighted, normal.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace rw {

RW_COMPONENT(Button) {
    r.field("interactable", &Button::interactable);
    r.field("normalColor", &Button::normalColor);
    r.field("pressedColor", &Button::pressedColor);
    r.field("disabledColor", &Button::disabledColor);
    r.field("targetGraphic", &Button::targetGraphic);
    r.field("onClick", &Button::onClick);
    r.op("Click", &Button::Click);
}

Graphic* Button::graphic() {
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
    return targetGraphic;
}

void Button::applyTint() {
    if (Graphic* g = graphic())
        g->setTint(!interactable      ? disabledColor
                   : m_pressCount > 0 ? pressedColor
                   : m_highlighted    ? highlightedColor
                                      : normalColor);
}

void Button::setHighlighted(bool on) {
    m_highlighted = on;
    applyTint();
}

void Button::onStart() {
    applyTint();
}

void Button::onDisable() {
    m_pressCount = 0;
    applyTint();
}

// Repaints every frame, since interactable and the colours are public fields that can change
// without a call into this class.
void Button::onLateFrame() {
    applyTint();
}

void Button::onPointerDown(const PointerEvent&) {
    ++m_pressCount;
    applyTint();
}

void Button::onPointerUp(const PointerEvent&) {
    // A release can arrive after onDisable has zeroed the count; the guard keeps it from going
    // negative.
    if (m_pressCount > 0) --m_pressCount;
    applyTint();
}

void Button::onPointerClick(const PointerEvent&) {
    Click();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    invokeAll(onClick);
    // Iterates over a copy, so a listener that calls addListener cannot invalidate the loop.
    auto listeners = m_listeners;
    for (auto& l : listeners) l();
}

}  // namespace rw
