#pragma once
// The root of a screen layout, drawn over the 3D view. The canvas covers the whole screen; its
// units are scaled so that the reference resolution fits the screen by its width, its height or a
// blend of both (matchWidthOrHeight). Its elements are drawn in hierarchy order (a parent before
// its children, children in order), so later elements cover earlier ones; canvases with a higher
// sortingOrder are drawn over lower ones.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace rw {

class Canvas : public Component {
public:
    /// The layout size the screens are designed for, canvas units. Default 1280 × 720.
    Vector2 referenceResolution{1280, 720};
    /// 0 scales by the screen's width, 1 by its height, values between blend the two (in log
    /// space). Default 0 (match width).
    float matchWidthOrHeight = 0;
    /// Canvases with a higher order are drawn over (and receive pointers before) lower ones. Default 0.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    /// The canvas's size in canvas units (the screen size divided by the scale factor).
    Vector2 size() const;
    /// The canvas's rectangle in its own units: (0, 0) at the lower-left corner of the screen.
    Rect rect() const;
    /// Canvas units to screen pixels.
    Affine2 toScreen() const;
    /// True for a canvas that is not inside another canvas (nested ones lay out as plain elements).
    bool isRoot() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rw
