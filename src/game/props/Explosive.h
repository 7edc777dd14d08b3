#pragma once
// An explosive (a barrel) on a trigger volume. The first time the player car enters, it goes off:
// the car is thrown by a radial explosion force from the barrel, the explosion effect appears
// for 2 s (flash, fire and smoke, the boom), the view shakes, the barrel vanishes at once and its
// object is removed 2 s later. Later entries only write the log line.

#include <string>

#include "platform/core/Component.h"

class Explosive : public rw::Component {
public:
    /// Force at the centre, newtons (one physics step), falling off to nothing at `radius`.
    static constexpr float kForce = 1000000.0f;
    static constexpr float kRadius = 10.0f;

    bool basted = false;           ///< already exploded
    rw::GameObject* rb = nullptr;  ///< the player car, taken at start from the level controller
    /// The explosion effect: the prefab created where the barrel stood. Default "ExplosionEffect".
    std::string ExpEff = "ExplosionEffect";
    /// How far the view is shaken, metres (0: no shake). Default 0.6.
    float shake = 0.6f;

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
};
