#include "game/screens/CrossFade.h"

#include "platform/ui/Image.h"

rw::Image* CrossFade::image() {
    if (!m_image) m_image = getComponent<rw::Image>();
    return m_image;
}

void CrossFade::onEnable() {
    if (rw::Image* img = image()) img->crossFadeAlpha(0.0f, 0.0f, true);
    ScheduleCall(&CrossFade::FadeIn, delayTime);
}

void CrossFade::FadeIn() {
    if (rw::Image* img = image()) img->crossFadeAlpha(1.0f, duration, true);
    if (loop) ScheduleCall(&CrossFade::FadeOut, duration);
}

void CrossFade::FadeOut() {
    if (rw::Image* img = image()) img->crossFadeAlpha(0.0f, duration, true);
    ScheduleCall(&CrossFade::FadeIn, duration);
}

void CrossFade::onDisable() {
    // Delayed calls fire on disabled objects too: without this a loop would go on while hidden, and
    // enabling again would start a second, interleaved loop.
    CancelScheduledCall("FadeIn");
    CancelScheduledCall("FadeOut");
    if (rw::Image* img = image()) img->crossFadeAlpha(1.0f, duration, true);
}

RW_COMPONENT(CrossFade) {
    r.field("duration", &CrossFade::duration)
        .field("delayTime", &CrossFade::delayTime)
        .field("loop", &CrossFade::loop)
        .op("FadeIn", &CrossFade::FadeIn)
        .op("FadeOut", &CrossFade::FadeOut);
}
