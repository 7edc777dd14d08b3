/*
 * Registers the radius on top of the Collider fields and describes the sphere by its centre and
 * radius, unscaled.
 */
#include "platform/physics/SphereCollider.h"

namespace rw {

RW_COMPONENT(SphereCollider) {
    r.base<Collider>().field("radius", &SphereCollider::radius);
}

void SphereCollider::describe(ShapeParams& out) const {
    out.type = ShapeType::Sphere;
    out.center = center;
    out.radius = radius;
}

}  // namespace rw
