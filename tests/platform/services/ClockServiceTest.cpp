// The local clock: dates to text and back, calendar-day arithmetic, and a set clock that runs on with
// the engine's unscaled time.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/services/ClockService.h"
#include "support/ScopedTimeZone.h"

using namespace rw;

// Checks dates and times as text, as day numbers and as seconds since the epoch, mostly by
// converting one way and back and comparing the text. Reading text gives an optional that is empty
// for anything malformed or not on the calendar, and the helpers that dereference it directly are
// given valid text only. The clock service is then set to a fixed moment and moved on by running
// the engine, so no result depends on the machine's own time.
TEST(ClockServiceTest, DateTextReadsBackOnlyWhenItIsARealDate) {
    struct Case {
        const char* text;
        bool readable;
    };
    const Case cases[] = {
        {"2026-12-17", true},   {"2028-02-29", true},
        {"2027-02-29", false},  // not a leap year
        {"2026-13-01", false},  {"2026-00-10", false},
        {"2026-04-31", false},  {"12/17/2026 12:00:00 AM", false},  // another installation's culture
        {"2026-12-1", false},   {"", false},
        {"2026-12-17x", false}, {"abcd-ef-gh", false},
    };
    for (const Case& c : cases) {
        auto d = CalendarDate::fromText(c.text);
        EXPECT_EQ(d.has_value(), c.readable) << c.text;
        // What was read must also print as the same text, so a date that was silently adjusted
        // would fail here.
        if (d) {
            EXPECT_EQ(d->toText(), c.text);
        }
    }
}

TEST(ClockServiceTest, DayNumbersCountCalendarDays) {
    auto day = [](const char* t) { return CalendarDate::fromText(t)->dayNumber(); };
    EXPECT_EQ(day("1970-01-01"), 0);
    EXPECT_EQ(day("2026-12-18") - day("2026-12-17"), 1);
    EXPECT_EQ(day("2027-01-01") - day("2026-12-31"), 1);
    // 2028 is a leap year, so 29 February lies between the two dates and the difference is 2.
    EXPECT_EQ(day("2028-03-01") - day("2028-02-28"), 2);
    EXPECT_EQ(day("2026-12-17") - day("2026-12-20"), -3);
    // Includes a date before 1970, whose day number is negative, and the day after February in
    // 2100, a century year without a leap day.
    for (const char* t : {"2026-12-17", "2000-02-29", "1969-07-20", "2100-03-01"})
        EXPECT_EQ(CalendarDate::fromDayNumber(day(t)).toText(), t);
}

TEST(ClockServiceTest, ClockTextNeedsADateAndAValidTimeOfDay) {
    struct Case {
        const char* text;
        const char* read;  // nullptr: refused
    };
    // A missing time reads as midnight and missing seconds as zero, and a space may stand for the
    // T. Hour 24, minute 60 and a one-digit hour are refused.
    const Case cases[] = {
        {"2026-12-17", "2026-12-17T00:00:00"},
        {"2026-12-17T09:30", "2026-12-17T09:30:00"},
        {"2026-12-17 23:59:59", "2026-12-17T23:59:59"},
        {"2026-12-17T24:00", nullptr},
        {"2026-12-17T09:60", nullptr},
        {"2026-12-17T9:30", nullptr},
        {"tomorrow", nullptr},
    };
    for (const Case& c : cases) {
        auto t = LocalDateTime::fromText(c.text);
        ASSERT_EQ(t.has_value(), c.read != nullptr) << c.text;
        if (t) {
            EXPECT_EQ(t->toText(), c.read);
        }
    }
}

TEST(ClockServiceTest, ASetClockStartsThereAndRunsOnWithUnscaledTime) {
    Engine e;
    ClockService& clock = e.system<ClockService>();
    std::string error;
    // A refused text leaves a message that names the option, so the player can tell which argument
    // was wrong.
    EXPECT_FALSE(clock.setFromText("17/12/2026", error));
    EXPECT_NE(error.find("--clock"), std::string::npos);
    ASSERT_TRUE(clock.setFromText("2026-12-17T23:59:30", error));
    EXPECT_EQ(clock.nowLocal().toText(), "2026-12-17T23:59:30");
    e.time().setTimeScale(0.0f);  // game time stopped: the clock still runs
    // 45 s in steps of 0.5 from 23:59:30 passes midnight and ends at 00:00:15, so the date has to
    // move on as well.
    e.runFor(45.0, 0.5);
    EXPECT_EQ(clock.nowLocal().toText(), "2026-12-18T00:00:15");
    EXPECT_EQ(clock.today().toText(), "2026-12-18");
}

TEST(ClockServiceTest, LocalTimeRoundTripsAcrossAClockChange) {
    // Europe/Berlin springs forward on 2026-03-29 at 02:00: that day has 23 hours.
    rw::test::ScopedTimeZone zone("Europe/Berlin");
    LocalDateTime before = *LocalDateTime::fromText("2026-03-29T00:00:00");
    LocalDateTime after = *LocalDateTime::fromText("2026-03-30T00:00:00");
    int64_t a = ClockService::fromLocal(before), b = ClockService::fromLocal(after);
    // 23 hours are 82800 s. Without the zone's data the difference is not that, but the round
    // trips must hold in any zone, so they are checked before the test is skipped.
    bool zoneKnown = (b - a) == 23 * 3600;
    EXPECT_EQ(ClockService::toLocal(a).toText(), before.toText());
    EXPECT_EQ(ClockService::toLocal(b).toText(), after.toText());
    EXPECT_EQ(after.date.dayNumber() - before.date.dayNumber(), 1) << "still one calendar day";
    if (!zoneKnown) GTEST_SKIP() << "the time-zone data for Europe/Berlin is not installed";
}
