#pragma once
// Keeps a screen element over a 3D object as the main camera sees it (the level numbers and lock
// marks of the carousel's tiles): placed each frame after the tweens at the object's screen point
// plus an offset, scaled with the object, and hidden while the object is hidden or behind the camera.
// The element must be anchored at the bottom left of its canvas.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class Graphic;
}

class WorldLabel : public rw::Component {
public:
    rw::Transform* target = nullptr;  ///< the 3D object to follow
    rw::Vector3 worldOffset;          ///< offset from the object's origin, metres (world)
    float referenceScale = 1.0f;      ///< the object's world scale at which the element has its own size

    void onLateFrame() override;
};
