#pragma once
// A walking character (its walk comes from its animation) that turns around when it meets the
// player car, another character or a traffic car — only when it walks along one of the four main
// directions (yaw 0, 90, 180 or 270).

#include "platform/core/Component.h"

class CharacterAI : public rw::Component {
public:
    void onTriggerEnter(rw::Collider& other) override;
};
