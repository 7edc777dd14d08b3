/*
 * Registers the box's size beside the inherited collider fields and describes the box, unscaled,
 * for the world.
 */
#include "platform/physics/BoxCollider.h"

namespace rw {

RW_COMPONENT(BoxCollider) {
    r.base<Collider>().field("size", &BoxCollider::size);
}

void BoxCollider::describe(ShapeParams& out) const {
    out.type = ShapeType::Box;
    out.center = center;
    out.size = size;
}

}  // namespace rw
