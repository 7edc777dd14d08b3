#pragma once
// Props whose speeds are given per frame (degrees per frame) are tuned for the game's 60 frames a
// second. They turn by speed × (Δt × 60) instead of speed once a frame, so at 60 fps they turn
// exactly `speed` a frame, and at 30 or 120 fps they turn as fast per second as at 60 (a
// spinner is not twice as fast on a fast machine). Δt is the frame's game time, so they slow
// down with the time scale like everything else in slow motion.

#include "platform/core/Engine.h"

namespace props {

constexpr float kTunedFramesPerSecond = 60.0f;

/// The number of 60 Hz frames this frame stands for (1 at 60 fps and time scale 1).
inline float framesAt60(const rw::Engine& engine) {
    return engine.time().deltaTime() * kTunedFramesPerSecond;
}

}  // namespace props
