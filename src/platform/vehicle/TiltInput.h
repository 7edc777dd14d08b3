#pragma once
// The device's accelerometer as the tilt steering reads it. Desktop machines have none: until a
// reading is reported the tilt style is unavailable and the on-screen buttons are used instead.
// A device bridge (or a test) reports the measured gravity in the screen's frame: x to the right
// of the screen, y up the screen, z out of it, in metres per second² (a phone held flat in
// landscape reads about (0, 0, −9.81); tilted to the right, x grows).

#include "platform/core/EngineSystem.h"
#include "platform/math/Vector.h"

namespace rw {

class TiltInput : public EngineSystem {
public:
    explicit TiltInput(Engine& engine) : EngineSystem(engine) {}
    static TiltInput& of(Engine& engine);

    /// True once an accelerometer has reported.
    bool available() const { return m_available; }
    /// A new reading (metres per second², screen frame).
    void report(const Vector3& gravity);
    /// The device went away (or a test is done with it).
    void forget();
    Vector3 gravity() const { return m_gravity; }
    /// Steering from the device's roll: −1 (full left) … 1 (full right) at `fullLockDegrees`.
    float steer(float fullLockDegrees = 25.0f) const;

private:
    bool m_available = false;
    Vector3 m_gravity{0, 0, -9.81f};
};

}  // namespace rw
