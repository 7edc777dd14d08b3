#pragma once
// The base of the drawn screen widgets (Image, Text): a colour, a hit-testable flag and a display
// alpha. The display alpha is a multiplier over the colour (its own alpha included) that can be
// faded over a duration, by default in real time so that slow motion or a paused clock does not
// hold a fade back. Buttons tint a graphic through a second multiplier.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace rw {

class RectTransform;
class UiDrawList;

class Graphic : public Component {
public:
    /// The colour multiplied into the picture, alpha included. Default opaque white.
    Color color = Color::white();
    /// Whether the element catches pointer presses (and so blocks what lies under it). Default
    /// true for images, false for texts.
    bool hitTestable = true;

    /// The display alpha (0 … 1), independent of the colour's own alpha.
    float displayAlpha() const { return m_displayAlpha; }
    /// Sets the display alpha at once (and stops a running fade).
    void setDisplayAlpha(float alpha);
    /// Fades the display alpha from where it is to `alpha` over `duration` seconds; in unscaled
    /// (real) time when `ignoreTimeScale`, else in game time. A duration of 0 sets it at once.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
    bool isFading() const { return m_fading; }
    /// Advances a running fade (the UI system calls this once a frame with both clocks' deltas).
    void advanceFade(float scaledDelta, float unscaledDelta);

    /// The colour multiplier set by a button or toggle for its states. Default white.
    Color tint() const { return m_tint; }
    void setTint(Color tint) { m_tint = tint; }

    /// Colour × tint with the alpha multiplied by the display alpha: what is drawn.
    Color drawColor() const;

    /// The element's rectangle transform, or nullptr when the object has a plain transform.
    RectTransform* rectTransform() const;

    /// Adds the element's triangles, given its map to the screen and its rectangle (own units).
    virtual void populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect) = 0;

private:
    float m_displayAlpha = 1;
    float m_fadeFrom = 1, m_fadeTo = 1, m_fadeDuration = 0, m_fadeElapsed = 0;
    bool m_fading = false, m_fadeRealTime = true;
    Color m_tint = Color::white();
};

}  // namespace rw
