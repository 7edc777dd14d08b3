#pragma once
// A trigger volume that opens two doors when the player car enters: it enables the animation
// components of `door1` and `door2`, so their opening clips play (once: an animation already
// playing is left alone).

#include "platform/core/Component.h"

class DoorOpen : public rw::Component {
public:
    rw::GameObject* door1 = nullptr;  ///< a door with an Animation, disabled in the scene
    rw::GameObject* door2 = nullptr;  ///< the other door

    void onTriggerEnter(rw::Collider& other) override;
};
