#include "platform/vehicle/TiltInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace rw {

TiltInput& TiltInput::of(Engine& engine) {
    return engine.system<TiltInput>();
}

void TiltInput::report(const Vector3& gravity) {
    m_gravity = gravity;
    m_available = true;
}

void TiltInput::forget() {
    m_available = false;
    m_gravity = {0, 0, -9.81f};
}

float TiltInput::steer(float fullLockDegrees) const {
    if (!m_available) return 0;
    // Roll of the screen about its own up axis: the share of gravity along the screen's x
    // against the share across the screen's plane.
    float across = std::sqrt(m_gravity.y * m_gravity.y + m_gravity.z * m_gravity.z);
    float roll = std::atan2(m_gravity.x, std::max(across, 1e-3f)) * kRad2Deg;
    float lock = std::max(fullLockDegrees, 1.0f);
    return std::clamp(roll / lock, -1.0f, 1.0f);
}

}  // namespace rw
