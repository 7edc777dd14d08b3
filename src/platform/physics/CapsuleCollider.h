#pragma once
#include "platform/physics/Collider.h"

namespace rw {

/// A capsule (a cylinder with hemispherical ends) along one local axis.
class CapsuleCollider : public Collider {
public:
    /// Radius of the ends, metres; default 0.5.
    float radius = 0.5f;
    /// Length from end to end including the caps, metres; default 2 (never less than 2 × radius).
    float height = 2.0f;
    /// Axis of the capsule: 0 X, 1 Y, 2 Z; default 1.
    int direction = 1;

    void describe(ShapeParams& out) const override;
};

}  // namespace rw
