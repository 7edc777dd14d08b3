/*
 * Converts dates to day numbers and text and back, and tells the time from the system clock or
 * from a set one. A set clock is a pair: the epoch second it started at and the engine time of
 * that moment. nowEpoch adds the time passed since then, and nowLocal and today build on it. The
 * text readers return nothing for malformed input, which setFromText turns into an error message
 * while the clock stays as it was.
 */
#include "platform/services/ClockService.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"

namespace rw {
namespace {

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` decimal digits at `pos`.
bool digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        // Signs and blanks are refused too. On failure out may hold part of a number, so callers
        // drop it.
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::string CalendarDate::toText() const {
    char buf[16];
    // Padding keeps the ten characters that fromText insists on: year 33 is written 0033.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<CalendarDate> CalendarDate::fromText(std::string_view text) {
    CalendarDate d;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!digits(text, 0, 4, d.year) || !digits(text, 5, 2, d.month) || !digits(text, 8, 2, d.day))
        return std::nullopt;
    // The month is checked before daysInMonth uses it as a table index; month 13 would read past
    // the end.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

// Days from civil (H. Hinnant's algorithm): exact for every Gregorian date.
int64_t CalendarDate::dayNumber() const {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before.
    int64_t y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years or 146097 days. The adjustment rounds negative years down, since integer
    // division rounds towards zero.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    // The fraction gives the days before the month, counted from March as 0: 31 for April, 61 for
    // May.
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 is 0. For that date y is 1969, era 4, yoe 369, doy 306
    // and doe 135080; 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

CalendarDate CalendarDate::fromDayNumber(int64_t z) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, giving a year from 0 to 399. Day 0 has doe
    // 135080, and 134991 / 365 gives 369.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    CalendarDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of by dayNumber.
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

std::string LocalDateTime::toText() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", hour, minute, second);
    return date.toText() + buf;
}

std::optional<LocalDateTime> LocalDateTime::fromText(std::string_view text) {
    LocalDateTime t;
    // A text shorter than ten characters fails here, so text[10] below is read only when it
    // exists.
    auto date = CalendarDate::fromText(text.substr(0, 10));
    if (!date) return std::nullopt;
    t.date = *date;
    // A date alone means midnight, as the time fields start at 0.
    if (text.size() == 10) return t;
    if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    if (!digits(text, 11, 2, t.hour) || text[13] != ':' || !digits(text, 14, 2, t.minute))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !digits(text, 17, 2, t.second))) return std::nullopt;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

int64_t ClockService::nowEpoch() const {
    // Part seconds are dropped: set to 09:30:00 at engine time 4.2, the clock reads 09:30:09 at
    // 14.1.
    if (m_set)
        return m_startEpoch +
               static_cast<int64_t>(std::floor(engine().time().unscaledTimeExact() - m_startUnscaled));
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalDateTime ClockService::nowLocal() const {
    return toLocal(nowEpoch());
}

void ClockService::setLocal(const LocalDateTime& start) {
    m_set = true;
    m_startEpoch = fromLocal(start);
    m_startUnscaled = engine().time().unscaledTimeExact();
}

std::string ClockService::badClockText(std::string_view text) {
    return "--clock needs a local date-time like 2026-12-17T09:30:00 or a date like 2026-12-17, got \"" +
           std::string(text) + "\"";
}

bool ClockService::setFromText(std::string_view text, std::string& error) {
    auto t = LocalDateTime::fromText(text);
    if (!t) {
        error = badClockText(text);
        return false;
    }
    setLocal(*t);
    return true;
}

LocalDateTime ClockService::toLocal(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    // Fills the caller's own tm, where localtime would use one shared by all threads.
    localtime_r(&t, &tm);
    LocalDateTime l;
    l.date = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    l.hour = tm.tm_hour;
    l.minute = tm.tm_min;
    l.second = tm.tm_sec;
    return l;
}

// mktime carries fields that are out of range, so hour 24 becomes 0 of the next day.
int64_t ClockService::fromLocal(const LocalDateTime& local) {
    std::tm tm{};
    tm.tm_year = local.date.year - 1900;
    tm.tm_mon = local.date.month - 1;
    tm.tm_mday = local.date.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // the zone decides whether summer time applies
    return static_cast<int64_t>(std::mktime(&tm));
}

}  // namespace rw
