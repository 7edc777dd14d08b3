#pragma once
// The sinking platform. Its object carries a rigid body without gravity and a constant upward
// force (scene). While the player car is on it (in its trigger volume) gravity pulls it down, to
// no lower than `max_down` (held there until something leaves); once anything leaves the volume
// the force lifts it back to its start height, and 2 s after the leave it is put back exactly
// where it started.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace rw {
class AudioSource;
class ConstantForce;
class Rigidbody;
}  // namespace rw

class ColidBridge : public rw::Component {
public:
    /// The platform started last.
    static ColidBridge* _instance;

    rw::Vector3 initialPos;  ///< its position at start
    float pz_iniziale = 0;   ///< its height at start, metres
    float max_down = 0;      ///< the lowest height it sinks to, metres (scene)
    /// A creak played each time it starts to sink (optional).
    rw::AudioSource* sinkSound = nullptr;

    /// The selected cars this heavy platform is made for (heavy trucks and buses): its mass becomes 2500 kg.
    static bool isHeavyCar(int car);

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(rw::Collider& other) override;
    void onTriggerLeave(rw::Collider& other) override;
    void onDestroy() override;
    /// Puts the platform back at its start position, at rest.
    void ResetPosition();

private:
    void setSinking(bool sinking);
    rw::Rigidbody* m_body = nullptr;
    rw::ConstantForce* m_lift = nullptr;
};
