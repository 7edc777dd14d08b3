/*
 * Registers the capsule's dimensions beside the inherited collider fields and copies them,
 * unscaled and unchecked against each other, into the description the world builds from.
 */
#include "platform/physics/CapsuleCollider.h"

namespace rw {

RW_COMPONENT(CapsuleCollider) {
    r.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::describe(ShapeParams& out) const {
    out.type = ShapeType::Capsule;
    out.center = center;
    out.radius = radius;
    out.height = height;
    out.direction = direction;
}

}  // namespace rw
