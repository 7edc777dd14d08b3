#pragma once
// The finish volume: the player's car driving in ends the level as won, one second later.

#include "platform/core/Component.h"

class LevelComplete : public rw::Component {
public:
    void onTriggerEnter(rw::Collider& other) override;

private:
    void LevelCompleteM();
};
