#pragma once
// Private to the physics folder: what the world keeps on each Rigidbody (its record, the forces
// waiting for the next step, values waiting for the body to be built). Game code never includes
// this header; the Rigidbody hands its state out only through detail::stateOf.

#include <vector>

#include "platform/math/Vector.h"
#include "platform/physics/Rigidbody.h"

namespace rw::detail {

struct BodyEntry;

struct RigidbodyState {
    struct Explosion {
        float force;
        Vector3 position;
        float radius, upwards;
        ForceMode mode;
    };
    /// Forces added since the last step, applied at the start of the next one.
    struct Pending {
        Vector3 impulse, velocityChange, angularImpulse, angularVelocityChange;
        std::vector<Explosion> explosions;
        bool any = false;
        void clear() {
            impulse = velocityChange = angularImpulse = angularVelocityChange = Vector3{};
            explosions.clear();
            any = false;
        }
    };

    /// The world's record of the body; nullptr while it is not registered.
    BodyEntry* entry = nullptr;
    Pending pending;
    /// The centre of mass the world last computed or applied (to notice game code setting it).
    Vector3 appliedCenterOfMass;
    bool automaticCenterOfMass = true;
    /// Velocities waiting for the body to be built.
    Vector3 storedVelocity, storedAngularVelocity;
    bool sleepRequested = false;
};

}  // namespace rw::detail
