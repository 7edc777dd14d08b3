#pragma once
#include "platform/physics/Collider.h"

namespace rw {

/// A box centred on `center`.
class BoxCollider : public Collider {
public:
    /// Edge lengths in the object's local space, metres; default (1, 1, 1).
    Vector3 size = Vector3::one();

    void describe(ShapeParams& out) const override;
};

}  // namespace rw
