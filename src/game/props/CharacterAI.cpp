/*
 * Reverses a character on contact by matching its yaw to one of four headings and setting the
 * opposite one. At other angles it keeps its direction.
 */
#include "game/props/CharacterAI.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace {
// Headings read back from a rotation carry float noise (90 may read 89.99999): a main direction
// matches within this many degrees.
constexpr float kHeadingTolerance = 0.01f;

// The plain difference does not wrap at 360, so the caller has to fold values just below 360
// first.
bool isHeading(float yaw, float heading) {
    return std::fabs(yaw - heading) <= kHeadingTolerance;
}
}  // namespace

void CharacterAI::onTriggerEnter(rw::Collider& other) {
    rw::GameObject& o = other.gameObject();
    if (!o.compareTag("Player") && !o.compareTag("charenvi") && !o.compareTag("AICars")) return;
    rw::Vector3 e = o.transform().eulerAngles();
    logInfo(fmt::format("character met {}: its yaw {}, rotation ({}, {}, {})", o.name(), e.y, e.x, e.y, e.z));
    float yaw = transform().localEulerAngles().y;
    // For example, 359.995 becomes -0.005, which is within 0.01 of 0, and the character turns to
    // 180.
    if (yaw > 360.0f - kHeadingTolerance) yaw -= 360.0f;  // 359.99999 is heading 0
    // Each turn sets x and z to 0 as well, so a tilt is lost.
    if (isHeading(yaw, 270))
        transform().setEulerAngles({0, 90, 0});
    else if (isHeading(yaw, 90))
        transform().setEulerAngles({0, 270, 0});
    else if (isHeading(yaw, 180))
        transform().setEulerAngles({0, 0, 0});
    else if (isHeading(yaw, 0))
        transform().setEulerAngles({0, 180, 0});
}

RW_COMPONENT(CharacterAI) {}
