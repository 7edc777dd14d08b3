#pragma once
// A joint between the Rigidbody on its object and `connectedBody` (or the world when that is
// empty), such as a trailer hitch. The anchor is fixed where it is when the joint is made: each
// linear and angular axis of the joint frame is locked, limited or free, and the motions can be
// switched at run time (the world picks the change up at the next step). The two joined bodies do
// not collide with each other.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {

class Rigidbody;

namespace detail {
struct JointEntry;
}

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Component {
public:
    /// The other body; empty: the joint holds this body to the world.
    Rigidbody* connectedBody = nullptr;
    /// Anchor point in this object's local space, metres; default (0, 0, 0).
    Vector3 anchor;
    /// The joint's primary (X) axis in local space; default (1, 0, 0).
    Vector3 axis = Vector3::right();
    /// The joint's secondary (Y) axis in local space; default (0, 1, 0).
    Vector3 secondaryAxis = Vector3::up();

    /// Linear motion along the joint's X, Y and Z axes; default Locked.
    JointMotion xMotion = JointMotion::Locked, yMotion = JointMotion::Locked, zMotion = JointMotion::Locked;
    /// Angular motion about the joint's X, Y and Z axes; default Free.
    JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
                angularZMotion = JointMotion::Free;
    /// Distance allowed from the anchor on a Limited linear axis, metres; default 0.
    float linearLimit = 0;
    /// Angular X range when Limited, degrees; defaults −30 and 30.
    float lowAngularXLimit = -30, highAngularXLimit = 30;
    /// Angular Y and Z swing either side when Limited, degrees (Y at most 89); defaults 30.
    float angularYLimit = 30, angularZLimit = 30;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    detail::JointEntry* entry() const { return m_entry; }
    void setEntry(detail::JointEntry* e) { m_entry = e; }
    /// True while the joint constrains its bodies in the world.
    bool isActiveInWorld() const;

private:
    detail::JointEntry* m_entry = nullptr;
};

}  // namespace rw

RW_ENUM_NAMES(rw::JointMotion, "Locked", "Limited", "Free");
