#pragma once
// A pointer (finger or mouse) event delivered to screen elements and 3D colliders.

#include "platform/math/Vector.h"

namespace rw {

class Collider;

struct PointerEvent {
    int fingerId = 0;
    /// Screen position in pixels, origin bottom left, y up.
    Vector2 position;
    /// Movement since the previous event of this finger, pixels.
    Vector2 delta;
    /// Where the finger went down, pixels.
    Vector2 pressPosition;
    /// For 3D colliders: the world point the pointer ray hit, and the collider.
    Vector3 worldPosition;
    Collider* collider = nullptr;
    /// True on an up event that counts as a click (the finger moved 10 pixels or less).
    bool isClick = false;
};

}  // namespace rw
