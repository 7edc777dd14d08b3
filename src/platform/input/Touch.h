#pragma once
// One finger on the screen (or the mouse acting as finger 0).

#include "platform/math/Vector.h"

namespace rw {

/// Began the frame the finger goes down; Moved or Stationary while it stays down; Ended (lifted) or
/// Cancelled (taken away by the system) for exactly one frame, after which the touch is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    /// Small id, stable while the finger is down: the lowest id not in use when it went down.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    /// Pixels, origin bottom left, y up.
    Vector2 position;
    /// Movement since the previous frame, pixels.
    Vector2 deltaPosition;
    /// Where the finger went down, pixels.
    Vector2 pressPosition;

    bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

}  // namespace rw
