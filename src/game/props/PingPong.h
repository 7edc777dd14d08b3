#pragma once
// A pulsing scale: `startAfter` seconds of game time after the object starts, its x and y scale
// grow by the factors `X` and `Y` over `time` seconds and shrink back over as long, for ever.

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class PingPong : public rw::Component {
public:
    float X = 1.3f;           ///< x scale factor at the top of a pulse. Default 1.3.
    float Y = 1.3f;           ///< y scale factor at the top of a pulse. Default 1.3.
    float time = 0.3f;        ///< seconds per leg (grow or shrink). Default 0.3.
    float startAfter = 2.0f;  ///< seconds of game time before the pulse begins. Default 2.
    /// Ease of each leg (a tween ease name). Default "easeInQuad".
    rw::Ease effectType = rw::Ease::InQuad;

    void onStart() override;
    /// Starts the endless pulse (run by the delayed call).
    void Pulse();
};
