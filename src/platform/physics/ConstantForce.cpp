/*
 * Applies up to four constant pushes to the Rigidbody on the same object. The body is looked up on
 * each step, so one added or removed later is noticed.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/physics/Rigidbody.h"

namespace rw {

RW_COMPONENT(ConstantForce) {
    r.field("force", &ConstantForce::force)
        .field("relativeForce", &ConstantForce::relativeForce)
        .field("torque", &ConstantForce::torque)
        .field("relativeTorque", &ConstantForce::relativeTorque);
}

void ConstantForce::onPhysicsStep() {
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) return;
    const Vector3 zero;
    // Vectors left at zero make no call on the body.
    if (!(force == zero)) rb->AddForce(force);
    if (!(relativeForce == zero)) rb->AddRelativeForce(relativeForce);
    if (!(torque == zero)) rb->AddTorque(torque);
    if (!(relativeTorque == zero)) rb->AddRelativeTorque(relativeTorque);
}

}  // namespace rw
