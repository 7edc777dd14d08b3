/*
 * Runs one timed sequence from start: it waits, hides the splash picture if one is set, then calls
 * the advert manager, or logs an error without one.
 */
#include "game/frontend/XMLMenu.h"

#include "game/ads/AdManager.h"
#include "platform/core/GameObject.h"

void XMLMenu::onStart() {
    StartSequence("CloseSplashscreen", CloseSplashscreen());
}

rw::TimedSequence XMLMenu::CloseSplashscreen() {
    co_await rw::Wait(3.0f);
    if (splashimage) splashimage->setActive(false);
    if (AdManager* ads = AdManager::Instance(engine()))
        ads->callbonus();
    else
        logError("no advert manager: the welcome pop-up cannot be shown");
}

RW_COMPONENT(XMLMenu) {
    r.field("splashimage", &XMLMenu::splashimage);
}
