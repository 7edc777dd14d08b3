/*
 * Keeps a widget's display alpha and multiplies it into the drawn colour. crossFadeAlpha only
 * records a fade and hands the widget to the UiSystem; later advanceFade calls move the alpha
 * along until the target is reached.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace rw {

RW_COMPONENT(Graphic) {
    r.field("color", &Graphic::color);
    r.field("hitTestable", &Graphic::hitTestable);
}

void Graphic::setDisplayAlpha(float alpha) {
    m_displayAlpha = clamp01(alpha);
    m_fading = false;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    alpha = clamp01(alpha);
    if (duration <= 0) {
        setDisplayAlpha(alpha);
        return;
    }
    // Starts from the current value, so a fade begun during another one goes on without a jump.
    m_fadeFrom = m_displayAlpha;
    m_fadeTo = alpha;
    m_fadeDuration = duration;
    m_fadeElapsed = 0;
    m_fadeRealTime = ignoreTimeScale;
    m_fading = true;
    UiSystem::of(engine()).trackFade(*this);
}

void Graphic::advanceFade(float scaledDelta, float unscaledDelta) {
    if (!m_fading) return;
    m_fadeElapsed += m_fadeRealTime ? unscaledDelta : scaledDelta;
    // Fading from 1 to 0 over 2 s, 0.5 s in: t = 0.25, alpha 0.75.
    float t = m_fadeElapsed >= m_fadeDuration ? 1.0f : m_fadeElapsed / m_fadeDuration;
    m_displayAlpha = lerpf(m_fadeFrom, m_fadeTo, t);
    if (t >= 1.0f) {
        m_displayAlpha = m_fadeTo;
        m_fading = false;
    }
}

Color Graphic::drawColor() const {
    return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a * m_displayAlpha};
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(&transform());
}

}  // namespace rw
