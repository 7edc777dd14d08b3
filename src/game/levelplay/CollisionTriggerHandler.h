#pragma once
// On the player's car: tracks whether the car is inside a parking zone (a volume tagged "ParkTrigger").

#include "platform/core/Component.h"

class CollisionTriggerHandler : public rw::Component {
public:
    bool mb_inParkZone = false;  ///< true while inside a "ParkTrigger" volume

    void onTriggerEnter(rw::Collider& other) override;
    void onTriggerLeave(rw::Collider& other) override;
    bool ParkCheck() const { return mb_inParkZone; }
};
