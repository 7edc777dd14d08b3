#pragma once
// A plane that takes off when the player car enters the volume: its child "AiCar" starts along
// its flight path (its path follower is started) and its engine sound, when it has one, is
// switched on.

#include "platform/core/Component.h"

class PlaneController : public rw::Component {
public:
    rw::GameObject* plane = nullptr;  ///< its child named "AiCar", taken at start

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
};
