#pragma once
// The size of the drawable area in pixels (the window, or the configured size headless).
// The window updates it when it is resized; screen coordinates have their origin bottom left, y up.

namespace rw {

struct Screen {
    int width = 1280;
    int height = 720;
    /// Pixels per logical point (2 on a high-DPI display).
    float dpiScale = 1.0f;
};

}  // namespace rw
