#pragma once
// A save-point volume: the first time the player's car drives in, it becomes the place a continue
// puts the car back; on levels 1 and 2 a checkpoint message confirms it.

#include "platform/core/Component.h"

class SavePoint : public rw::Component {
public:
    bool hasEntered = true;                 ///< true until the car has reached this save point
    bool hasEnteredTruckTrailer = true;     ///< not read
    rw::Vector3 YDisplacementCompensation;  ///< world position, recorded when reached

    void onTriggerEnter(rw::Collider& other) override;
    void DisableText();
};
