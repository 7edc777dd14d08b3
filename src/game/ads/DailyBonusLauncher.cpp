/*
 * Keeps the badge in step with the bonus flag each frame and, once the opening delay has passed,
 * decides a single time whether the panel opens by itself.
 */
#include "game/ads/DailyBonusLauncher.h"

#include "game/ads/AdManager.h"
#include "game/ads/DailyBonusScript.h"
#include "platform/core/Engine.h"

namespace {

bool otherPopupUp() {
    AdManager* ads = AdManager::Instance();
    return ads && (ads->LaunchPopupUp() || ads->RatePopupUp());
}

}  // namespace

void DailyBonusLauncher::onStart() {
    m_startedAt = engine().time().timeExact();
}

void DailyBonusLauncher::onFrame() {
    const bool waiting = DailyBonusScript::isDailyBonusAvaliable;
    if (mg_badge && mg_badge->activeSelf() != waiting) mg_badge->setActive(waiting);
    if (m_decided || engine().time().timeExact() - m_startedAt < mf_openAfter) return;
    // With no bonus waiting, the decision is final: a bonus that turns up later shows the badge
    // but does not open the panel.
    if (!waiting) {
        m_decided = true;
        return;
    }
    if (otherPopupUp()) return;  // it opens once they are closed
    m_decided = true;
    OpenDailyBonus();
}

// Does not look at m_decided, so the button works before and after the automatic opening.
void DailyBonusLauncher::OpenDailyBonus() {
    if (!mg_panel) {
        logError("the daily-bonus panel is not set");
        return;
    }
    mg_panel->setActive(true);
}

RW_COMPONENT(DailyBonusLauncher) {
    r.field("mg_panel", &DailyBonusLauncher::mg_panel)
        .field("mg_badge", &DailyBonusLauncher::mg_badge)
        .field("mf_openAfter", &DailyBonusLauncher::mf_openAfter)
        .op("OpenDailyBonus", &DailyBonusLauncher::OpenDailyBonus);
}
