#pragma once
// The transform of a screen element: a rectangle placed inside its parent's rectangle by anchors.
//
// The anchors (anchorMin, anchorMax, as fractions of the parent's rectangle) mark a point or a
// stretch of the parent. The element's size is the anchors' span plus sizeDelta; its pivot (a
// fraction of its own rectangle) sits at the anchors' reference point plus anchoredPosition. All
// lengths are canvas units (1 unit = 1 pixel at the canvas's reference resolution).
//
// For screen elements the transform's local position *is* the anchored position (x, y; z is not
// used by the layout), so moving the element through the Transform interface (tweens) and setting
// anchoredPosition are the same thing. Local rotation and scale turn and scale the element about
// its pivot.

#include "platform/core/Transform.h"
#include "platform/ui/UiTypes.h"

namespace rw {

class Canvas;
struct PositionAccess;

class RectTransform : public Transform {
public:
    /// Lower-left anchor, fraction of the parent's rectangle. Default (0.5, 0.5).
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, fraction of the parent's rectangle. Default (0.5, 0.5).
    Vector2 anchorMax{0.5f, 0.5f};
    /// The element's own reference point, fraction of its rectangle. Default (0.5, 0.5), the centre.
    Vector2 pivot{0.5f, 0.5f};
    /// Size added to the anchors' span, canvas units. Default (100, 100).
    Vector2 sizeDelta{100, 100};

    /// Position of the pivot relative to the anchors' reference point, canvas units (the scene
    /// field "anchoredPosition"; the same value as the local position's x and y).
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    /// Stretches over the whole parent (anchors 0 … 1, no size delta, centred).
    void stretchToParent();

    /// The element's rectangle in its own units, relative to its pivot (x, y = −pivot × size).
    Rect rect() const;
    /// The map from the element's own units (relative to its pivot) to screen pixels.
    Affine2 localToScreen() const;
    /// The four corners in screen pixels: lower left, upper left, upper right, lower right.
    void screenCorners(Vector2 out[4]) const;
    /// The axis-aligned bounds of the corners, pixels.
    Rect screenRect() const;
    Vector2 screenCenter() const;
    /// True when the screen pixel lies inside the (possibly turned and scaled) rectangle.
    bool containsScreenPoint(Vector2 pixel) const;

    /// The root canvas this element belongs to (the outermost ancestor with a Canvas, itself
    /// included), or nullptr.
    Canvas* canvas() const;

    /// The map from the parent's units to screen pixels (where anchored positions live).
    Affine2 parentToScreen() const;

    /// How tweens move screen elements: locally by the anchored position, in world space by the
    /// pivot's position in screen pixels (installed into the tween system by the UI system).
    static const PositionAccess& tweenPositionAccess();

    /// Computes the layout of a child from this element's map and rectangle (used by the walk
    /// over a canvas, which passes each element's result to its children).
    static void layoutChild(const Transform& child, const Affine2& parentToScreen, const Rect& parentRect,
                            Affine2& outToScreen, Rect& outRect);
};

}  // namespace rw
