/*
 * Works out the bonus streak from the stored date, day and claimed mark. RunDayCheck reads the
 * three keys, hands them with today's date to DayCheck, which touches no store itself, and writes
 * the outcome back together with the shared flag. DailyBonusUIHandler reads the day and sets the
 * claimed mark, which decides at the next check whether the streak goes on.
 */
#include "game/ads/DailyBonusScript.h"

#include <algorithm>

#include "game/state/Progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

const std::string DailyBonusScript::_dailyBonusStrin = Progress::kCheckDailyBonus;
const std::string DailyBonusScript::_dailyBonusDaysCount = Progress::kCheckDailyBonusDays;
const std::string DailyBonusScript::_dailyBonusClaimed = Progress::kIsDailyBonusClaimed;
bool DailyBonusRecord::isDailyBonusAvaliable = false;

DailyBonusScript::Outcome DailyBonusScript::DayCheck(const Stored& stored, const rw::CalendarDate& today) {
    Outcome out;
    out.date = today.toText();
    auto last = stored.hasDate ? rw::CalendarDate::fromText(stored.date) : std::nullopt;
    if (!last) {
        // First run, or a date that cannot be read back: a fresh streak with today's bonus waiting.
        out.available = true;
        out.day = 1;
        out.claimed = 0;
        out.firstRun = !stored.hasDate;
        out.unreadableDate = stored.hasDate;
        return out;
    }
    const int64_t gap = today.dayNumber() - last->dayNumber();
    // Day 3 claimed yesterday becomes day 4. Day 3 left unclaimed, or a gap of two days, falls to
    // the next branch and starts again at day 1.
    if (gap == 1 && stored.claimed == 1) {
        out.available = true;
        out.claimed = 0;
        out.day = std::max(stored.day, 0) + 1;
    } else if (gap > 0) {
        out.available = true;
        out.claimed = 0;
        out.day = 1;
    } else {
        // The same day, or a clock set back: the streak stays; a stored day below 1 would pay nothing.
        out.claimed = stored.claimed;
        out.available = stored.claimed == 0;
        out.day = std::max(stored.day, 1);
    }
    return out;
}

// The slot doubles as the table index, and its clamp keeps long streaks inside the table: day 7
// gives slot 4, so 5000 coins.
int DailyBonusScript::CoinsForDay(int day) {
    static const int kCoins[] = {500, 1000, 2000, 3000, 5000};
    if (day <= 0) return 0;
    return kCoins[SlotForDay(day)];
}

int DailyBonusScript::SlotForDay(int day) {
    return std::clamp(day - 1, 0, 4);
}

// Running it twice on one day is harmless to the streak: the second run finds a gap of 0 and keeps
// the day and the claimed mark.
void DailyBonusScript::RunDayCheck(rw::Engine& engine) {
    rw::SettingsStore& store = Progress::store(engine);
    Stored stored;
    stored.hasDate = store.HasKey(_dailyBonusStrin);
    stored.date = store.GetString(_dailyBonusStrin);
    stored.day = store.GetInt(_dailyBonusDaysCount);
    stored.claimed = store.GetInt(_dailyBonusClaimed);
    Outcome out = DayCheck(stored, engine.system<rw::ClockService>().today());
    if (out.unreadableDate)
        rw::Log::error("the daily-bonus date \"{}\" cannot be read; the streak starts again today",
                       stored.date);
    isDailyBonusAvaliable = out.available;
    store.SetString(_dailyBonusStrin, out.date);
    store.SetInt(_dailyBonusDaysCount, out.day);
    store.SetInt(_dailyBonusClaimed, out.claimed);
}

void DailyBonusScript::onCreate() {
    RunDayCheck(engine());
}

RW_COMPONENT(DailyBonusScript) {}
RW_RECORD(DailyBonusRecord) {
    r.field("isDailyBonusAvaliable", &DailyBonusRecord::isDailyBonusAvaliable);
}
