#pragma once
// The turn step both orbit rigs share: pitch (clamped to its limits, on the angle as the engine
// reports it, 0–360) less the pitch step, yaw plus the yaw step, roll forced to 0.

#include "platform/math/Vector.h"

namespace rw {
class Transform;
}

/// Applies one turn step to `pivot`; `eulerAngle` receives the angles written.
void applyOrbitTurn(rw::Transform& pivot, rw::Vector3& eulerAngle, float xOffset, float yOffset,
                    float yMinLimit, float yMaxLimit);
