#pragma once
// A trigger volume that sends a helicopter up when the player car enters: `plane` rises straight
// up to the world height `moveY` over `moveTime` seconds (linear); x and z stay.

#include "platform/core/Component.h"

class ChopperGoUp : public rw::Component {
public:
    rw::GameObject* plane = nullptr;  ///< the object to lift (scene)
    int moveY = 20;                   ///< the world height it rises to, whole metres. Default 20.
    float moveTime = 10.0f;           ///< seconds the climb takes. Default 10.
    float delay = 10.0f;              ///< kept for scene data; not used. Default 10.

    void onTriggerEnter(rw::Collider& other) override;
};
