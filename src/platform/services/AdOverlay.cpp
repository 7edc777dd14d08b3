/*
 * Mirrors the ad service's state onto scene objects once per late frame. It keeps no ad state of
 * its own beyond the last countdown number, and Close() only passes the request to the service, so
 * the objects follow at a later update.
 */
#include "platform/services/AdOverlay.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/ui/Text.h"

namespace rw {

void AdOverlay::onLateFrame() {
    AdService& ads = engine().system<AdService>();
    AdService::Showing showing = ads.showing();
    // Accepts unassigned objects, and calls setActive only when the state really changes.
    auto show = [](GameObject* o, bool on) {
        if (o && o->activeSelf() != on) o->setActive(on);
    };
    // The banner gives way while a full ad is showing.
    show(banner, ads.bannerVisible() && showing == AdService::Showing::Nothing);
    show(interstitial, showing == AdService::Showing::Interstitial);
    show(rewarded, showing == AdService::Showing::Rewarded);
    show(closeButton, showing != AdService::Showing::Nothing && ads.canClose());
    show(noVideoNotice, ads.noVideoNotice());
    if (countdown) show(&countdown->gameObject(), showing != AdService::Showing::Nothing);
    if (countdown && showing != AdService::Showing::Nothing) {
        // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when no time remains. The text
        // is rebuilt only when this whole number changes.
        int seconds = static_cast<int>(std::ceil(ads.secondsLeft()));
        if (seconds != m_shownSeconds) {
            m_shownSeconds = seconds;
            countdown->setText(showing == AdService::Showing::Rewarded
                                   ? "Reward in " + std::to_string(seconds)
                                   : std::to_string(seconds));
        }
    }
}

void AdOverlay::Close() {
    engine().system<AdService>().closeShowing();
}

RW_COMPONENT(AdOverlay) {
    r.field("banner", &AdOverlay::banner)
        .field("interstitial", &AdOverlay::interstitial)
        .field("rewarded", &AdOverlay::rewarded)
        .field("closeButton", &AdOverlay::closeButton)
        .field("countdown", &AdOverlay::countdown)
        .field("noVideoNotice", &AdOverlay::noVideoNotice)
        .op("Close", &AdOverlay::Close);
}

}  // namespace rw
