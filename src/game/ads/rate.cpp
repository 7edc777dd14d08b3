/*
 * Handles the rating pop-up's buttons and the delayed reveal of its close button. Both handlers
 * look up the advert manager on each press and do nothing when there is none.
 */
#include "game/ads/rate.h"

#include "game/ads/AdManager.h"
#include "platform/core/Engine.h"

void rate::onStart() {
    // Scheduled from the start step, not on enable, so reopening the pop-up does not restart the
    // wait.
    ScheduleCall(&rate::closebtnac, mf_closeAfter);
}

void rate::callRate() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->RateUS();
    if (ads->Ratepopup) ads->Ratepopup->setActive(false);
}

void rate::callrateclose() {
    AdManager* ads = AdManager::Instance();
    if (ads && ads->Ratepopup) ads->Ratepopup->setActive(false);
}

void rate::closebtnac() {
    if (closebtn) closebtn->setActive(true);
}

RW_COMPONENT(rate) {
    r.field("closebtn", &rate::closebtn)
        .field("mf_closeAfter", &rate::mf_closeAfter)
        .op("callRate", &rate::callRate)
        .op("callrateclose", &rate::callrateclose)
        .op("closebtnac", &rate::closebtnac);
}
