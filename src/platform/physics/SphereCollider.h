#pragma once
#include "platform/physics/Collider.h"

namespace rw {

/// A sphere centred on `center`; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
public:
    /// Radius, metres; default 0.5.
    float radius = 0.5f;

    void describe(ShapeParams& out) const override;
};

}  // namespace rw
