#pragma once
// The local date and clock: today's date, the current local time, adding hours, and dates to text and
// back. The clock is the real one unless it was set (the --clock flag, tests): a set clock starts at
// the given local time and runs on with the engine's unscaled time, so a run of 10 s ends 10 s later.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/EngineSystem.h"

namespace rw {

/// A calendar date (proleptic Gregorian).
struct CalendarDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const CalendarDate&) const = default;
    /// "YYYY-MM-DD".
    std::string toText() const;
    /// Reads exactly "YYYY-MM-DD" (a real date, years 1 to 9999); nothing otherwise.
    static std::optional<CalendarDate> fromText(std::string_view text);
    /// Days since 1970-01-01 (negative before); differences are whole calendar days whatever the
    /// length of the days between (a day of 23 or 25 hours at a clock change counts as one).
    int64_t dayNumber() const;
    static CalendarDate fromDayNumber(int64_t days);
};

/// A local date and time of day.
struct LocalDateTime {
    CalendarDate date;
    int hour = 0, minute = 0, second = 0;
    /// "YYYY-MM-DDTHH:MM:SS".
    std::string toText() const;
    /// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T).
    static std::optional<LocalDateTime> fromText(std::string_view text);
};

class ClockService : public EngineSystem {
public:
    using EngineSystem::EngineSystem;

    /// Seconds since the epoch (UTC) now.
    int64_t nowEpoch() const;
    /// The local time now.
    LocalDateTime nowLocal() const;
    /// Today's local date.
    CalendarDate today() const { return nowLocal().date; }

    /// From now on the clock reads `start` (local time) at the engine's current unscaled time.
    void setLocal(const LocalDateTime& start);
    /// As setLocal, from text; false (with a message) when the text is not a local date-time.
    bool setFromText(std::string_view text, std::string& error);
    /// The error line for a --clock value that is not a date or date-time.
    static std::string badClockText(std::string_view text);
    /// Back to the real clock.
    void useRealClock() { m_set = false; }
    bool isSet() const { return m_set; }

    /// Local time of an epoch second, and back (the machine's time zone, clock changes included).
    static LocalDateTime toLocal(int64_t epochSeconds);
    static int64_t fromLocal(const LocalDateTime& local);

private:
    bool m_set = false;
    int64_t m_startEpoch = 0;
    double m_startUnscaled = 0;
};

}  // namespace rw
