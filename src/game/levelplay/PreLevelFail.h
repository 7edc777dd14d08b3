#pragma once
// The pre-fail pop-up's countdown: 5 s after the pop-up opens the level fails, unless the player
// continues first. The radial fill shows the time left.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class PreLevelFail : public rw::Component {
public:
    static PreLevelFail* _instance;

    float resettimervalue = 5.0f;      ///< seconds left before the level fails
    rw::Image* Resumeimage = nullptr;  ///< radial fill showing the time left

    void onCreate() override;
    void onEnable() override;
    void onPhysicsStep() override;
    void onDestroy() override;
};
