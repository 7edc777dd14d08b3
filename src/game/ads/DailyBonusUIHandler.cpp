/*
 * Shows the daily-bonus panel and pays the claim. onStart or a later onEnable fills the panel from
 * the stored day; OnClaimClick blocks the button and schedules CheckDailyBonus, which pays, marks
 * the day as claimed and closes the panel. The menu state saved on opening is put back on closing,
 * so both ways out pass through OnCloseClick.
 */
#include "game/ads/DailyBonusUIHandler.h"

#include "game/ads/DailyBonusScript.h"
#include "game/frontend/MenuManager_New.h"
#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

std::string DailyBonusUIHandler::CongratulationText(int coins) {
    return "Congratulations! You got " + std::to_string(coins) + " Coins for FREE Today..!!";
}

void DailyBonusUIHandler::onEnable() {
    // The panel takes the buttons while it is up; the screen under it gets them back on close.
    if (StaticVariables::enum_MenuState != e_MenuState::None) m_stateBefore = StaticVariables::enum_MenuState;
    // On the first opening m_started is still false, and onStart fills the panel instead.
    if (m_started) setDataBasedOnSelected();  // reopened the same day
}

void DailyBonusUIHandler::onStart() {
    m_started = true;
    setDataBasedOnSelected();
}

void DailyBonusUIHandler::setDataBasedOnSelected() {
    rw::SettingsStore& store = Progress::store(engine());
    int day = store.GetInt(DailyBonusScript::_dailyBonusDaysCount);
    int slot = DailyBonusScript::SlotForDay(day);
    for (size_t i = 0; i < _TodayButton.size(); ++i)
        if (_TodayButton[i]) _TodayButton[i]->setEnabled(static_cast<int>(i) == slot);
    // The amount comes from the slot, not the raw day: day 9 gives slot 4, shown as day 5 with
    // 5000 coins, the same as CoinsForDay(9) pays.
    if (_ClaimBonusTimer)
        _ClaimBonusTimer->setText(CongratulationText(DailyBonusScript::CoinsForDay(slot + 1)));
    showClaimState(store.GetInt(DailyBonusScript::_dailyBonusClaimed) == 1);
}

void DailyBonusUIHandler::showClaimState(bool claimed) {
    if (mg_claimButton) mg_claimButton->interactable = !claimed;
    if (mg_claimedNote) mg_claimedNote->setActive(claimed);
}

void DailyBonusUIHandler::OnClaimClick() {
    // The state stays at None through the delay, until OnCloseClick restores it.
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (mg_claimButton) mg_claimButton->interactable = false;  // one press, one claim step
    ScheduleCall(&DailyBonusUIHandler::CheckDailyBonus, 0.65f);
}

// Also registered as an operation of its own, so it checks the stored mark again rather than rely
// on the disabled button; a second call the same day pays nothing.
void DailyBonusUIHandler::CheckDailyBonus() {
    rw::SettingsStore& store = Progress::store(engine());
    if (store.GetInt(DailyBonusScript::_dailyBonusClaimed) == 1) {
        logInfo("today's daily bonus was already claimed");
    } else {
        int day = store.GetInt(DailyBonusScript::_dailyBonusDaysCount);
        int coins = DailyBonusScript::CoinsForDay(day);
        if (coins > 0) MenuManager_New::AddCoins(engine(), coins);
        store.SetInt(DailyBonusScript::_dailyBonusClaimed, 1);
        // The stored mark guards later runs, while this flag turns off the menu badge in the
        // current one.
        DailyBonusScript::isDailyBonusAvaliable = false;
        logInfo("daily bonus of day " + std::to_string(day) + ": " + std::to_string(coins) + " coins");
    }
    showClaimState(true);
    OnCloseClick();
}

void DailyBonusUIHandler::OnCloseClick() {
    // Must come on the claim path too, or the state would stay at the None set by OnClaimClick.
    StaticVariables::enum_MenuState = m_stateBefore;
    gameObject().setActive(false);
}

RW_COMPONENT(DailyBonusUIHandler) {
    r.field("_TodayButton", &DailyBonusUIHandler::_TodayButton)
        .field("_ClaimBonusTimer", &DailyBonusUIHandler::_ClaimBonusTimer)
        .field("mg_claimButton", &DailyBonusUIHandler::mg_claimButton)
        .field("mg_claimedNote", &DailyBonusUIHandler::mg_claimedNote)
        .op("setDataBasedOnSelected", &DailyBonusUIHandler::setDataBasedOnSelected)
        .op("OnClaimClick", &DailyBonusUIHandler::OnClaimClick)
        .op("OnCloseClick", &DailyBonusUIHandler::OnCloseClick)
        .op("CheckDailyBonus", &DailyBonusUIHandler::CheckDailyBonus);
}
