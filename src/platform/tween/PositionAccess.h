#pragma once
// How the tweens read and write the "position" of an object. The default is the transform's
// position (world) or local position (Space::Self). Kinds of transform that position themselves
// differently (screen elements move their anchored position) install their own access with
// TweenSystem::addPositionAccess; the first installed access that claims a transform is used.

#include "platform/core/Transform.h"

namespace rw {

struct PositionAccess {
    /// True when this access handles `t`. Asked once, when a tween of the object starts.
    bool (*handles)(const Transform& t) = nullptr;
    Vector3 (*get)(const Transform& t, Space space) = nullptr;
    void (*set)(Transform& t, const Vector3& position, Space space) = nullptr;

    /// The transform's own local or world position.
    static const PositionAccess& transformPosition();
};

}  // namespace rw
