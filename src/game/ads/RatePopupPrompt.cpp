/*
 * Waits out a delay after the menu starts, then checks the stored counts once and shows the pop-up
 * if they allow it. Frames on which another panel is open leave the decision pending; otherwise it
 * is final for this component. Showing updates the counts that the next menu visit will read.
 */
#include "game/ads/RatePopupPrompt.h"

#include "game/ads/AdManager.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

bool RatePopupPrompt::IsDue(const Counts& c) const {
    if (c.rateClick == 1 || c.timesShown >= mi_maxTimes) return false;
    // With the defaults the first showing needs 3 levels; shown at exactly 3, it stores 3 + 5 = 8
    // as the next threshold.
    int threshold = c.nextAt > 0 ? c.nextAt : mi_firstAfter;
    return c.completedLevels >= threshold;
}

void RatePopupPrompt::onStart() {
    m_startedAt = engine().time().timeExact();
}

void RatePopupPrompt::onFrame() {
    if (m_decided || engine().time().timeExact() - m_startedAt < mf_showAfter) return;
    AdManager* ads = AdManager::Instance();
    if (!ads || !ads->Ratepopup) {
        // With no pop-up to show, the question is settled and later frames return at the first
        // test.
        m_decided = true;
        return;
    }
    if (ads->LaunchPopupUp() || ads->RatePopupUp() || (mg_bonusPanel && mg_bonusPanel->activeInHierarchy()))
        return;  // asked again once they are closed
    // Set before the counts are read, so a "not due" answer also ends the checks.
    m_decided = true;
    rw::SettingsStore& store = Progress::store(engine());
    Counts c;
    c.completedLevels = Progress::completedLevels(engine());
    c.timesShown = store.GetInt(Progress::kRatePopupShown);
    c.nextAt = store.GetInt(Progress::kRatePopupNextAt);
    c.rateClick = store.GetInt(Progress::kRateClick);
    if (IsDue(c)) ShowRatePopup();
}

void RatePopupPrompt::ShowRatePopup() {
    AdManager* ads = AdManager::Instance();
    // Leaves before counting, so a missing pop-up does not use up one of the showings.
    if (!ads || !ads->Ratepopup) return;
    rw::SettingsStore& store = Progress::store(engine());
    store.SetInt(Progress::kRatePopupShown, store.GetInt(Progress::kRatePopupShown) + 1);
    // Counted when it shows, so that leaving the game with the pop-up up does not ask at every launch.
    store.SetInt(Progress::kRatePopupNextAt, Progress::completedLevels(engine()) + mi_againAfter);
    ads->Ratepopup->setActive(true);
}

RW_COMPONENT(RatePopupPrompt) {
    r.field("mi_firstAfter", &RatePopupPrompt::mi_firstAfter)
        .field("mi_againAfter", &RatePopupPrompt::mi_againAfter)
        .field("mi_maxTimes", &RatePopupPrompt::mi_maxTimes)
        .field("mf_showAfter", &RatePopupPrompt::mf_showAfter)
        .field("mg_bonusPanel", &RatePopupPrompt::mg_bonusPanel)
        .op("ShowRatePopup", &RatePopupPrompt::ShowRatePopup);
}
