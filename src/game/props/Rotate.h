#pragma once
// Turns its object about its own x, y and z axes by `speed` degrees per frame (tuned at 60 fps;
// see FrameSteps.h).

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class Rotate : public rw::Component {
public:
    /// Degrees per frame at 60 fps about the local x, y, z axes. Default (0, 0, 0).
    rw::Vector3 speed;

    void onFrame() override;
};
