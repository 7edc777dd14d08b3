#pragma once
// What a component receives in onCollisionEnter when a solid contact between two colliders begins.

#include "platform/math/Vector.h"

namespace rw {

class Collider;
class Rigidbody;
class GameObject;

struct Collision {
    /// The other side's collider, its Rigidbody (nullptr when static) and its object.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    /// The receiver's own collider in this contact.
    Collider* thisCollider = nullptr;
    /// A contact point in world space, metres.
    Vector3 point;
    /// Contact normal (unit), pointing from the other collider towards the receiver.
    Vector3 normal;
    /// The receiver's velocity minus the other's at the start of contact, metres per second.
    Vector3 relativeVelocity;
};

}  // namespace rw
