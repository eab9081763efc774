// How wall-clock times map into IANA zones at real clock changes. Offsets and abbreviations are the
// tz database's published ones (New York EDT -4/EST -5, Berlin CEST +2/CET +1, Lord Howe "+11" and
// "+1030", Moscow MSK +4 then +3 in 2014 (a standard-time change), Apia "-10" and "+14" both
// daylight time in December 2011).
#include "DateTimeUTCPrinting.h"

#include "SwissEphemeris/LocalTimeInspector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using Lumo::SwissEphemeris::LocalTimeInspection;
using Lumo::SwissEphemeris::LocalTimeInspector;
using Lumo::SwissEphemeris::LocalTimeKind;
using Lumo::SwissEphemeris::WallClockDateTime;
using namespace std::chrono_literals;

namespace {

// One row of the table. Name becomes the last part of the test's name, so it must be unique in the
// table and hold only letters, digits and underscores.
struct InspectCase {
    const char* Name;
    WallClockDateTime WallClock;
    const char* Zone;
    LocalTimeInspection Expected;
};

// Expected result for a clock time that occurs twice. Each UTC value is the wall clock minus its
// offset: New York 01:30:15 less -4 h is 05:30:15, and less -5 h is 06:30:15. The earlier
// occurrence is the one with the larger offset, because the clock is set back between the two. The
// gap fields keep their defaults.
LocalTimeInspection Ambiguous(const char* earlierName, const char* laterName, bool dstChange,
                              std::chrono::seconds earlierOffset, std::chrono::seconds laterOffset,
                              WallClockDateTime earlierUtc, WallClockDateTime laterUtc) {
    LocalTimeInspection r;
    r.Kind = LocalTimeKind::Ambiguous;
    r.EarlierZoneName = earlierName;
    r.LaterZoneName = laterName;
    // Not implied by the offsets: Moscow drops from +4 to +3 with false, while Berlin drops from
    // +2 to +1 with true.
    r.IsDaylightSavingChange = dstChange;
    r.EarlierOffset = earlierOffset;
    r.LaterOffset = laterOffset;
    r.EarlierUtc = earlierUtc;
    r.LaterUtc = laterUtc;
    return r;
}

// Expected result for a skipped clock time. Both bounds are wall-clock readings and the range is
// half-open: in New York 02:00 is already inside the gap, while 03:00 is an ordinary time again.
// The bounds describe the whole gap, not the time asked about, so 02:00 and 02:30 expect the same
// result.
LocalTimeInspection Nonexistent(bool dstChange, WallClockDateTime gapStart, WallClockDateTime gapEnd) {
    LocalTimeInspection r;
    r.Kind = LocalTimeKind::Nonexistent;
    r.IsDaylightSavingChange = dstChange;
    r.GapStart = gapStart;
    r.GapEnd = gapEnd;
    return r;
}

// An untouched inspection stands for an ordinary time, so these rows depend on the default values
// of LocalTimeInspection.
const LocalTimeInspection Unambiguous{};

class LocalTimeInspectorCases : public ::testing::TestWithParam<InspectCase> {};

TEST_P(LocalTimeInspectorCases, DescribesTheMapping) {
    const auto& c = GetParam();
    EXPECT_EQ(LocalTimeInspector::Inspect(c.WallClock, c.Zone), c.Expected);
}

// The rows pair each change with its edges: the last fraction of a second before a gap, the gap's
// end and the overlap's end are all ordinary. Fractions must carry over into both UTC values. Lord
// Howe moves by 30 minutes, so its overlap gives UTC times half an hour apart, 14:45 and 15:15, on
// the previous day. Apia's gap is a whole day. Etc/GMT+5 means five hours behind UTC and has no
// changes, so 02:30 on New York's gap day is ordinary there. The first and last years check dates
// with hardly any calendar left on one side.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalTimeInspectorCases,
    ::testing::Values(
        InspectCase{"NewYorkOrdinaryTime", {2024, 7, 4, 12, 0}, "America/New_York", Unambiguous},
        InspectCase{"NewYorkSpringGap", {2024, 3, 10, 2, 30}, "America/New_York",
                    Nonexistent(true, {2024, 3, 10, 2, 0}, {2024, 3, 10, 3, 0})},
        InspectCase{"NewYorkGapStartsAtTwo", {2024, 3, 10, 2, 0}, "America/New_York",
                    Nonexistent(true, {2024, 3, 10, 2, 0}, {2024, 3, 10, 3, 0})},
        InspectCase{"NewYorkLastSecondBeforeGap", {2024, 3, 10, 1, 59, 59, 9'999'999}, "America/New_York", Unambiguous},
        InspectCase{"NewYorkGapEndIsReal", {2024, 3, 10, 3, 0}, "America/New_York", Unambiguous},
        InspectCase{"NewYorkFallOverlap", {2024, 11, 3, 1, 30, 15, 5'000'000}, "America/New_York",
                    Ambiguous("EDT", "EST", true, -4h, -5h, {2024, 11, 3, 5, 30, 15, 5'000'000},
                              {2024, 11, 3, 6, 30, 15, 5'000'000})},
        InspectCase{"NewYorkOverlapEndsAtTwo", {2024, 11, 3, 2, 0}, "America/New_York", Unambiguous},
        InspectCase{"BerlinSpringGap", {2024, 3, 31, 2, 30}, "Europe/Berlin",
                    Nonexistent(true, {2024, 3, 31, 2, 0}, {2024, 3, 31, 3, 0})},
        InspectCase{"BerlinFallOverlap", {2024, 10, 27, 2, 30}, "Europe/Berlin",
                    Ambiguous("CEST", "CET", true, 2h, 1h, {2024, 10, 27, 0, 30}, {2024, 10, 27, 1, 30})},
        InspectCase{"BerlinSpringGap2040", {2040, 3, 25, 2, 30}, "Europe/Berlin",
                    Nonexistent(true, {2040, 3, 25, 2, 0}, {2040, 3, 25, 3, 0})},
        InspectCase{"BerlinFallOverlap2040", {2040, 10, 28, 2, 30}, "Europe/Berlin",
                    Ambiguous("CEST", "CET", true, 2h, 1h, {2040, 10, 28, 0, 30}, {2040, 10, 28, 1, 30})},
        InspectCase{"LordHoweHalfHourOverlap", {2024, 4, 7, 1, 45}, "Australia/Lord_Howe",
                    Ambiguous("+11", "+1030", true, 11h, 10h + 30min, {2024, 4, 6, 14, 45}, {2024, 4, 6, 15, 15})},
        InspectCase{"LordHoweHalfHourGap", {2024, 10, 6, 2, 15}, "Australia/Lord_Howe",
                    Nonexistent(true, {2024, 10, 6, 2, 0}, {2024, 10, 6, 2, 30})},
        InspectCase{"MoscowStandardTimeChange", {2014, 10, 26, 1, 30}, "Europe/Moscow",
                    Ambiguous("MSK", "MSK", false, 4h, 3h, {2014, 10, 25, 21, 30}, {2014, 10, 25, 22, 30})},
        InspectCase{"ApiaSkippedDay", {2011, 12, 30, 12, 0}, "Pacific/Apia",
                    Nonexistent(false, {2011, 12, 30, 0, 0}, {2011, 12, 31, 0, 0})},
        InspectCase{"AmsterdamSummer1930", {1930, 7, 1, 12, 0}, "Europe/Amsterdam", Unambiguous},
        InspectCase{"FixedOffsetZone", {2024, 3, 10, 2, 30}, "Etc/GMT+5", Unambiguous},
        InspectCase{"UtcZone", {2024, 3, 31, 2, 30}, "UTC", Unambiguous},
        InspectCase{"FirstYear", {1, 1, 1, 0, 0}, "America/New_York", Unambiguous},
        InspectCase{"LastYear", {9999, 12, 31, 23, 59, 59}, "Europe/Berlin", Unambiguous}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
