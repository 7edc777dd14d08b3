#pragma once
// A trigger volume that sets a waypoint patrol going the first time anything enters it, so that
// traffic starts to move only when the player approaches. The patrol stands still until then.

#include "platform/core/Component.h"

class wpobstacle;

class TrigAICars : public rw::Component {
public:
    wpobstacle* Waypoint_Script = nullptr;  ///< the patrol to start (scene)

    void onStart() override;
    void onTriggerEnter(rw::Collider& other) override;
};
