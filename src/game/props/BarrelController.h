#pragma once
// Barrels that fall when the player car enters the volume: each gets gravity and stops being
// held (kinematic), and tumbles down under real physics.

#include <vector>

#include "platform/core/Component.h"

class BarrelController : public rw::Component {
public:
    std::vector<rw::GameObject*> allBarrels;  ///< the barrels with rigid bodies (scene)

    void onTriggerEnter(rw::Collider& other) override;
};
