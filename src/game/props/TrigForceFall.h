#pragma once
// A stack that collapses: its objects are held still (kinematic) from the start; whenever any
// collider enters the volume each one is let go, made light (0.3 kg) and thrown up and outwards
// by a radial explosion force from the volume, again on every entry.

#include <vector>

#include "platform/core/Component.h"

class TrigForceFall : public rw::Component {
public:
    static constexpr float kMass = 0.3f;      ///< kg each object gets when let go
    static constexpr float kForce = 200.0f;   ///< newtons at the volume's centre (one physics step)
    static constexpr float kRadius = 10.0f;   ///< metres
    static constexpr float kUpwards = 10.0f;  ///< metres below the centre the push comes from

    std::vector<rw::GameObject*> Objects;  ///< the objects with rigid bodies (scene)

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
};
