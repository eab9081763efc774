// Wall-clock times in IANA zones to UTC and back, across real clock changes. Expected instants follow
// from the zones' published offsets (tz database): New York EST -5/EDT -4, Berlin CET +1/CEST +2,
// Lord Howe +10:30/+11, Apia -10 before and +14 after 2011-12-29, Amsterdam 1930 summer time
// +01:19:32, Tokyo local mean time +09:18:59.
#include "DateTimeUTCPrinting.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/LocalTimeInspector.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::DateTimeUTC;
using Lumo::SwissEphemeris::WallClockDateTime;

namespace {

// ---- wall clock to UTC -----------------------------------------------------------------------------

struct ToUtcCase {
    const char* Name;
    // Local time as a clock in the zone would show it; by itself it may name no instant, one or
    // two.
    WallClockDateTime WallClock;
    const char* Zone;
    // Chooses between the two instants when clocks are set back and an hour repeats; it has no
    // effect on a time that occurs once.
    AmbiguousTimeResolution Resolution;
    const char* ExpectedUtc;
};

class DateTimeUTCFromWallClock : public ::testing::TestWithParam<ToUtcCase> {};

// The text shows which instant is wrong when a case fails; the comparison with the parsed text
// then checks the Julian day behind it. Rows with the Default resolution are repeated through the
// constructor that takes none, which must behave the same.
TEST_P(DateTimeUTCFromWallClock, GivesTheInstantInUtc) {
    const auto& c = GetParam();
    const DateTimeUTC utc(c.WallClock, c.Zone, c.Resolution);
    EXPECT_EQ(utc.ToString(), c.ExpectedUtc);
    EXPECT_EQ(utc, DateTimeUTC::Parse(c.ExpectedUtc));
    if (c.Resolution == AmbiguousTimeResolution::Default) {
        EXPECT_EQ(DateTimeUTC(c.WallClock, c.Zone), utc) << "constructor without a resolution";
    }
}

// Short names that keep the rows of the table below readable.
constexpr auto Default = AmbiguousTimeResolution::Default;
constexpr auto Earlier = AmbiguousTimeResolution::Earlier;
constexpr auto Later = AmbiguousTimeResolution::Later;

// A time inside a gap is read with the offset that held before the change: 02:30 in New York on
// 2024-03-10 at -5 is 07:30 UTC. In an overlap Default means the earlier instant: 01:30 on
// 2024-11-03 is 05:30 UTC at -4 and, with Later, 06:30 at -5. For Apia, noon on the skipped 30
// December (-10) and noon on the 31st (+14) are both 22:00 UTC on the 30th. In Etc/GMT+5 the sign
// is reversed, so the zone lies west of UTC.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCFromWallClock,
    ::testing::Values(
        ToUtcCase{"NewYorkWinter", {2024, 1, 15, 12, 0}, "America/New_York", Default, "2024-01-15T17:00:00.000"},
        ToUtcCase{"NewYorkSpringGapReadWithOffsetBefore", {2024, 3, 10, 2, 30}, "America/New_York", Default,
                  "2024-03-10T07:30:00.000"},
        ToUtcCase{"NewYorkFallOverlapDefault", {2024, 11, 3, 1, 30}, "America/New_York", Default, "2024-11-03T05:30:00.000"},
        ToUtcCase{"NewYorkFallOverlapEarlier", {2024, 11, 3, 1, 30}, "America/New_York", Earlier, "2024-11-03T05:30:00.000"},
        ToUtcCase{"NewYorkFallOverlapLater", {2024, 11, 3, 1, 30}, "America/New_York", Later, "2024-11-03T06:30:00.000"},
        ToUtcCase{"NewYorkLaterIgnoredWhenUnambiguous", {2024, 7, 4, 1, 30}, "America/New_York", Later,
                  "2024-07-04T05:30:00.000"},
        ToUtcCase{"BerlinSpringGap", {2024, 3, 31, 2, 30}, "Europe/Berlin", Default, "2024-03-31T01:30:00.000"},
        ToUtcCase{"BerlinFallOverlapDefault", {2024, 10, 27, 2, 30}, "Europe/Berlin", Default, "2024-10-27T00:30:00.000"},
        ToUtcCase{"BerlinFallOverlapLater", {2024, 10, 27, 2, 30}, "Europe/Berlin", Later, "2024-10-27T01:30:00.000"},
        ToUtcCase{"BerlinSummer2040", {2040, 7, 1, 12, 0}, "Europe/Berlin", Default, "2040-07-01T10:00:00.000"},
        ToUtcCase{"BerlinSpringGap2040", {2040, 3, 25, 2, 30}, "Europe/Berlin", Default, "2040-03-25T01:30:00.000"},
        ToUtcCase{"BerlinFallOverlap2300Later", {2300, 10, 28, 2, 30}, "Europe/Berlin", Later, "2300-10-28T01:30:00.000"},
        ToUtcCase{"LordHoweHalfHourOverlapEarlier", {2024, 4, 7, 1, 45}, "Australia/Lord_Howe", Earlier,
                  "2024-04-06T14:45:00.000"},
        ToUtcCase{"LordHoweHalfHourOverlapLater", {2024, 4, 7, 1, 45}, "Australia/Lord_Howe", Later,
                  "2024-04-06T15:15:00.000"},
        ToUtcCase{"LordHoweHalfHourGap", {2024, 10, 6, 2, 15}, "Australia/Lord_Howe", Default, "2024-10-05T15:45:00.000"},
        ToUtcCase{"ApiaSkippedDay", {2011, 12, 30, 12, 0}, "Pacific/Apia", Default, "2011-12-30T22:00:00.000"},
        ToUtcCase{"ApiaDayAfterSkippedDay", {2011, 12, 31, 12, 0}, "Pacific/Apia", Default, "2011-12-30T22:00:00.000"},
        ToUtcCase{"ApiaDayBeforeSkippedDay", {2011, 12, 29, 12, 0}, "Pacific/Apia", Default, "2011-12-29T22:00:00.000"},
        ToUtcCase{"AmsterdamSummer1930SecondsOffset", {1930, 7, 1, 12, 0}, "Europe/Amsterdam", Default,
                  "1930-07-01T10:40:28.000"},
        ToUtcCase{"AmsterdamWinter1930", {1930, 1, 1, 12, 0}, "Europe/Amsterdam", Default, "1930-01-01T11:40:28.000"},
        ToUtcCase{"MillisecondsKeptFinerDropped", {2024, 1, 15, 12, 0, 7, 1'234'567}, "America/New_York", Default,
                  "2024-01-15T17:00:07.123"},
        ToUtcCase{"UtcZone", {2024, 1, 15, 12, 0}, "UTC", Default, "2024-01-15T12:00:00.000"},
        ToUtcCase{"FixedZoneWestOfUtc", {2024, 7, 15, 12, 0}, "Etc/GMT+5", Default, "2024-07-15T17:00:00.000"},
        ToUtcCase{"YearOneEastOfUtcGivesYearZero", {1, 1, 1, 0, 0}, "Asia/Tokyo", Default, "0000-12-31T14:41:01.000"},
        ToUtcCase{"LastHourOfYear9999EastOfUtc", {9999, 12, 31, 23, 0}, "Asia/Tokyo", Default,
                  "9999-12-31T14:00:00.000"}),
    [](const auto& info) { return std::string(info.param.Name); });

// New York is five hours behind UTC in December, so 23:00 on the last day of 9999 is 04:00 on
// 10000-01-01 in UTC.
TEST(DateTimeUTCFromWallClock, UtcAfterYear9999IsRefusedWithTheSupportedRange) {
    try {
        DateTimeUTC(WallClockDateTime(9999, 12, 31, 23, 0), "America/New_York");
        FAIL() << "no error";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "9999-12-31 23:00:00 in America/New_York is after the last moment that can be "
                               "converted. The supported range is 0001-01-01T00:00:00.000 to 3500-01-01T00:00:00.000.");
        ASSERT_TRUE(e.InnerException());
        // The outer error explains the refusal in terms of the caller's wall clock and zone; the
        // overflow that caused it must stay attached as the inner exception.
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), Lumo::OverflowException);
    }
}

// ---- unknown zones -----------------------------------------------------------------------------------

class UnknownTimeZone : public ::testing::TestWithParam<const char*> {};

// Runs one call and demands the full message with the zone in quotes, so an empty name or a
// trailing blank stays visible. Any other exception type is not caught here and fails the test.
void ExpectUnknownZone(const char* zone, const std::function<void()>& action) {
    try {
        action();
        FAIL() << "no error for zone '" << zone << "'";
    } catch (const Lumo::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "The time zone '" + std::string(zone) +
                                   "' is unknown: it is not an identifier of the IANA time-zone database.");
        EXPECT_EQ(e.ParamName(), "timeZoneId");
    }
}

// A mistyped zone must not quietly yield UTC times. The three calls reach the zone lookup by
// different routes, to UTC, from UTC and through the inspector, and must give the same error.
TEST_P(UnknownTimeZone, FailsInsteadOfFallingBackToUtc) {
    const char* zone = GetParam();
    const WallClockDateTime wallClock(2024, 6, 1, 12, 0);
    ExpectUnknownZone(zone, [&] { DateTimeUTC(wallClock, zone, AmbiguousTimeResolution::Default); });
    ExpectUnknownZone(zone, [&] { DateTimeUTC(2024, 6, 1, 12, 0, 0.0).ToDateTime(zone); });
    ExpectUnknownZone(zone, [&] { Lumo::SwissEphemeris::LocalTimeInspector::Inspect(wallClock, zone); });
}

// Several of these would succeed if the name were simply used as a path below the zoneinfo
// directory: "Europe/../Europe/Berlin" leads to a real zone file. Others miss an identifier only
// by case or a blank. No name generator is given, so the tests are numbered, as most of these
// strings are not valid test names.
INSTANTIATE_TEST_SUITE_P(Zones, UnknownTimeZone,
                         ::testing::Values("Mars/Olympus_Mons", "", "europe/berlin", "Europe/Berlin ", "Europe",
                                           "localtime", "/usr/share/zoneinfo/Europe/Berlin",
                                           "../zoneinfo/Europe/Berlin", "Europe/../Europe/Berlin",
                                           "Fixed/UTC+05:00:00", "right/Europe/Berlin", "zone.tab"));

// ---- UTC to wall clock -------------------------------------------------------------------------------

struct ToWallClockCase {
    const char* Name;
    int Year, Month, Day, Hour, Minute;
    double Seconds;
    const char* Zone;
    const char* ExpectedWallClock; // "yyyy-MM-dd HH:mm:ss"
    // Fraction of the second in units of 100 nanoseconds, so 0.123 seconds are 1,230,000 ticks.
    std::int32_t ExpectedTicks;
};

class DateTimeUTCToWallClock : public ::testing::TestWithParam<ToWallClockCase> {};

// Both conversions must show the same date and time down to the second; the whole-seconds form
// differs only in that its ticks are zero.
TEST_P(DateTimeUTCToWallClock, GivesTheLocalTime) {
    const auto& c = GetParam();
    const DateTimeUTC utc(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Seconds);
    const WallClockDateTime local = utc.ToDateTime(c.Zone);
    EXPECT_EQ(local.ToString(), c.ExpectedWallClock);
    EXPECT_EQ(local.SubsecondTicks(), c.ExpectedTicks);
    const WallClockDateTime whole = utc.ToDateTimeWholeSeconds(c.Zone);
    EXPECT_EQ(whole.ToString(), c.ExpectedWallClock);
    EXPECT_EQ(whole.SubsecondTicks(), 0);
}

// Seconds are rounded to the nearest tick, not cut to milliseconds: 59.9996 keeps 9,996,000 ticks,
// while 59.99999999 rounds up to a full second and carries into 2025, in the whole-seconds form
// too. A wall clock has no second 60, so 23:59:60.5 becomes 00:00:00.5 of the next day. Both
// passes through 01:45 on Lord Howe give the same local time, which therefore no longer tells the
// two instants apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCToWallClock,
    ::testing::Values(
        ToWallClockCase{"BerlinSummer", 2024, 7, 1, 12, 0, 0.0, "Europe/Berlin", "2024-07-01 14:00:00", 0},
        ToWallClockCase{"BerlinSummer2040IsCest", 2040, 7, 1, 10, 0, 0.0, "Europe/Berlin", "2040-07-01 12:00:00", 0},
        ToWallClockCase{"BerlinWinter2040IsCet", 2040, 1, 1, 10, 0, 0.0, "Europe/Berlin", "2040-01-01 11:00:00", 0},
        ToWallClockCase{"AmsterdamSecondsOffset", 1930, 7, 1, 10, 40, 28.0, "Europe/Amsterdam", "1930-07-01 12:00:00", 0},
        ToWallClockCase{"NewYorkJustAfterSpringForward", 2024, 3, 10, 7, 0, 0.0, "America/New_York",
                        "2024-03-10 03:00:00", 0},
        ToWallClockCase{"NewYorkJustBeforeSpringForward", 2024, 3, 10, 6, 59, 59.0, "America/New_York",
                        "2024-03-10 01:59:59", 0},
        ToWallClockCase{"LordHoweFirstOccurrence", 2024, 4, 6, 14, 45, 0.0, "Australia/Lord_Howe",
                        "2024-04-07 01:45:00", 0},
        ToWallClockCase{"LordHoweSecondOccurrence", 2024, 4, 6, 15, 15, 0.0, "Australia/Lord_Howe",
                        "2024-04-07 01:45:00", 0},
        ToWallClockCase{"ApiaLastSecondBeforeJump", 2011, 12, 30, 9, 59, 59.0, "Pacific/Apia", "2011-12-29 23:59:59", 0},
        ToWallClockCase{"ApiaJumpOverDay", 2011, 12, 30, 10, 0, 0.0, "Pacific/Apia", "2011-12-31 00:00:00", 0},
        ToWallClockCase{"WholeMillisecondsExact", 2024, 1, 1, 0, 0, 0.123, "UTC", "2024-01-01 00:00:00", 1'230'000},
        ToWallClockCase{"SubMillisecondSecondsInTicks", 2024, 1, 1, 0, 0, 59.9996, "UTC", "2024-01-01 00:00:59",
                        9'996'000},
        ToWallClockCase{"TicksRoundingCarriesIntoNextYear", 2024, 12, 31, 23, 59, 59.99999999, "UTC",
                        "2025-01-01 00:00:00", 0},
        ToWallClockCase{"LeapSecondCarriesIntoNextDay", 2016, 12, 31, 23, 59, 60.5, "UTC", "2017-01-01 00:00:00",
                        5'000'000},
        ToWallClockCase{"YearZeroUtcIsYearOneInTokyo", 0, 12, 31, 23, 0, 0.0, "Asia/Tokyo", "0001-01-01 08:18:59", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The moment itself is valid in UTC, but New York lies west of it, so the local date falls in year
// 0.
TEST(DateTimeUTCToWallClock, LocalDateBeforeYearOneIsRefused) {
    try {
        DateTimeUTC(1, 1, 1, 0, 0, 0.0).ToDateTime("America/New_York");
        FAIL() << "no error";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(),
                  "0001-01-01T00:00:00.000 is before year 1 in America/New_York, which a DateTime cannot hold.");
        // Empty because the moment and the zone only fail in combination; neither argument is
        // wrong on its own.
        EXPECT_EQ(e.ParamName(), "");
    }
}

// The mirror case: nine hours ahead, 23:00 UTC on the last day of 9999 is already 08:00 in year
// 10000 in Tokyo.
TEST(DateTimeUTCToWallClock, LocalDateAfterYear9999IsRefused) {
    try {
        DateTimeUTC(9999, 12, 31, 23, 0, 0.0).ToDateTime("Asia/Tokyo");
        FAIL() << "no error";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "9999-12-31T23:00:00.000 is after year 9999 in Asia/Tokyo, which a DateTime cannot hold.");
    }
}

TEST(DateTimeUTCToWallClock, NaNSecondsHaveNoWallClockTime) {
    // Such a moment cannot even be made: the constructor refuses NaN seconds.
    EXPECT_THROW(DateTimeUTC(2024, 1, 1, 0, 0, std::numeric_limits<double>::quiet_NaN()).ToDateTime("UTC"),
                 Lumo::ArgumentException);
}

// Converts to local time and back with the default resolution. The zones cover whole-hour clock
// changes on both sides of UTC, a half-hour change, and Kathmandu with its offset of 5:45.
TEST(DateTimeUTCToWallClock, RoundTripsThroughUnambiguousWallClockTimes) {
    for (const char* zone : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Asia/Kathmandu"}) {
        // 97 hours are four days and one hour, so the samples move through all hours of the day
        // during the two years. The quarter second checks that the fraction survives both ways.
        for (DateTimeUTC moment = DateTimeUTC(2023, 1, 1, 0, 0, 0.25); moment.Year() < 2025;
             moment = moment.AddHours(97)) {
            const WallClockDateTime local = moment.ToDateTime(zone);
            // A local time made from an instant cannot lie in a gap, so this skips the repeated
            // times. There the default picks the earlier instant and would not lead back to the
            // later one.
            if (Lumo::SwissEphemeris::LocalTimeInspector::Inspect(local, zone).Kind !=
                Lumo::SwissEphemeris::LocalTimeKind::Unambiguous) {
                continue;
            }
            EXPECT_EQ(DateTimeUTC(local, zone).ToString(), moment.ToString()) << zone;
        }
    }
}

} // namespace
