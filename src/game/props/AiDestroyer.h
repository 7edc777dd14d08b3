#pragma once
// The crash sensor on traffic and obstacles: every touch by the player car plays the crash sound
// and, 1 s of game time later, opens the pre-fail offer of the level controller (which does
// nothing once the level has been won or lost).

#include "platform/core/Component.h"

class AiDestroyer : public rw::Component {
public:
    void onTriggerEnter(rw::Collider& other) override;
    /// Opens the pre-fail offer; reached by ScheduleCall 1 s after a touch.
    void CallPreGameFailPopUp();
};
