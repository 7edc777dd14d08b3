#include "game/cameras/OrbitTurn.h"

#include <algorithm>

#include "platform/core/Transform.h"

void applyOrbitTurn(rw::Transform& pivot, rw::Vector3& eulerAngle, float xOffset, float yOffset,
                    float yMinLimit, float yMaxLimit) {
    eulerAngle = pivot.eulerAngles();
    // A pitch of 350 (−10) clamps to the upper limit: the clamp sees the angle as reported.
    float pitch = std::clamp(eulerAngle.x - yOffset, yMinLimit, yMaxLimit);
    eulerAngle.y += xOffset;
    eulerAngle.x = pitch;
    eulerAngle.z = 0;
    pivot.setEulerAngles({pitch, eulerAngle.y, 0});
}
