#pragma once
// Fades its image in after a delay when enabled, and with `loop` keeps fading it out and in, one
// `duration` per half cycle. The fades use the image's display alpha in real time; the waits
// between them count game time. Disabling fades the image back to full alpha.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class CrossFade : public rw::Component {
public:
    float duration = 0.5f;   ///< s of one fade (default 0.5)
    float delayTime = 0.5f;  ///< s at alpha 0 before the first fade in (default 0.5)
    bool loop = false;       ///< keep fading out and in (default false)

    void onEnable() override;
    void onDisable() override;

    /// Fades to full alpha; with `loop`, FadeOut follows after `duration`. Called by ScheduleCall.
    void FadeIn();
    /// Fades to alpha 0, then FadeIn after `duration`. Called by ScheduleCall.
    void FadeOut();

private:
    rw::Image* image();
    rw::Image* m_image = nullptr;
};
