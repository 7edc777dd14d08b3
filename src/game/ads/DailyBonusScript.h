#pragma once
// The daily bonus's day check. When its object is created it compares today's date with the date
// stored at the previous run, moves the streak on (claimed yesterday: one day more; otherwise back to
// day 1) and sets isDailyBonusAvaliable. The stored date is ISO "YYYY-MM-DD" in local time, and the
// gap is counted in calendar days, so a day of 23 or 25 hours at a clock change keeps the streak.

#include <string>

#include "platform/core/Component.h"
#include "platform/services/ClockService.h"

/// The process-wide flag of the day check, a record so that a fresh engine starts it at false and the
/// state dump shows it.
struct DailyBonusRecord {
    static bool isDailyBonusAvaliable;
};

class DailyBonusScript : public rw::Component {
public:
    /// The stored keys: date of the last run, day of the streak (from 1), today's bonus claimed (0/1).
    static const std::string _dailyBonusStrin;
    static const std::string _dailyBonusDaysCount;
    static const std::string _dailyBonusClaimed;

    /// True when today's bonus may be claimed; false until the day check has run.
    static inline bool& isDailyBonusAvaliable = DailyBonusRecord::isDailyBonusAvaliable;

    /// What the stored keys hold before a day check.
    struct Stored {
        bool hasDate = false;  ///< "CheckDailyBonus" is present
        std::string date;      ///< its text
        int day = 0;           ///< "CheckDailyBonusDays"
        int claimed = 0;       ///< "IsDailyBonusClaimed"
    };
    /// The outcome of a day check: what is written back and whether a bonus is waiting.
    struct Outcome {
        bool available = false;
        int day = 1;
        int claimed = 0;
        std::string date;  ///< today, "YYYY-MM-DD"
        bool firstRun = false;
        bool unreadableDate = false;  ///< a stored date that could not be read counts as a first run
    };
    static Outcome DayCheck(const Stored& stored, const rw::CalendarDate& today);

    /// Coins of a day of the streak: 500, 1000, 2000, 3000, then 5000 from day 5 on; 0 for day 0 or less.
    static int CoinsForDay(int day);
    /// Which of the five slots is today's (0 to 4).
    static int SlotForDay(int day);

    void onCreate() override;

    /// Reads the stored keys, runs the day check against today's local date and writes the result.
    static void RunDayCheck(rw::Engine& engine);
};
