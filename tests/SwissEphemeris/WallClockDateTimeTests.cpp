/*
 * Checks a calendar date and time of day that resolves ten-millionths of a second: how it is
 * written, ordered, cut to whole seconds, and refused when a field is out of range. Plain tests
 * cover the valid values. The refusals come from a table in which each row spoils one field and
 * names the parameter the exception must blame.
 */
#include "SwissEphemeris/WallClockDateTime.h"

#include "Common/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

using Lumo::SwissEphemeris::WallClockDateTime;

namespace {

// Subseconds are cut, not rounded: 9'999'999 ticks are 0.9999999 s, yet the text stays at
// 02:05:07. Time fields left out count as zero.
TEST(WallClockDateTime, TextFormShowsWholeSeconds) {
    EXPECT_EQ(WallClockDateTime(2024, 3, 10, 2, 5, 7, 9'999'999).ToString(), "2024-03-10 02:05:07");
    EXPECT_EQ(WallClockDateTime(1, 1, 1).ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(WallClockDateTime().ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(WallClockDateTime(9999, 12, 31, 23, 59, 59).ToString(), "9999-12-31 23:59:59");
}

TEST(WallClockDateTime, OrdersChronologically) {
    EXPECT_LT(WallClockDateTime(2024, 3, 10, 2, 5, 7, 1), WallClockDateTime(2024, 3, 10, 2, 5, 7, 2));
    EXPECT_LT(WallClockDateTime(2023, 12, 31, 23, 59, 59, 9'999'999), WallClockDateTime(2024, 1, 1));
    EXPECT_EQ(WallClockDateTime(2024, 1, 1, 0, 0, 0, 5).WithoutSubseconds(), WallClockDateTime(2024, 1, 1));
    // A millisecond is 10'000 ticks, so 1'234'567 ticks give 123 and the remainder is dropped.
    EXPECT_EQ(WallClockDateTime(2024, 1, 1, 0, 0, 0, 1'234'567).Millisecond(), 123);
}

struct InvalidCase {
    const char* Name;
    int Year, Month, Day, Hour, Minute, Second, Ticks;
    const char* ParamName;
};

class WallClockDateTimeInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(WallClockDateTimeInvalid, IsRefused) {
    const auto& c = GetParam();
    try {
        WallClockDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Ticks);
        FAIL() << "no error";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), c.ParamName) << e.what();
    }
}

// The rows sit just outside the limits, so 10'000'000 ticks fail because they make a whole second.
// The day limit depends on year and month: 29 February 2023 is blamed on the day.
INSTANTIATE_TEST_SUITE_P(Cases, WallClockDateTimeInvalid,
                         ::testing::Values(InvalidCase{"YearZero", 0, 1, 1, 0, 0, 0, 0, "year"},
                                           InvalidCase{"Year10000", 10000, 1, 1, 0, 0, 0, 0, "year"},
                                           InvalidCase{"MonthThirteen", 2024, 13, 1, 0, 0, 0, 0, "month"},
                                           InvalidCase{"NoLeapDay", 2023, 2, 29, 0, 0, 0, 0, "day"},
                                           InvalidCase{"DayZero", 2024, 1, 0, 0, 0, 0, 0, "day"},
                                           InvalidCase{"Hour24", 2024, 1, 1, 24, 0, 0, 0, "hour"},
                                           InvalidCase{"Minute60", 2024, 1, 1, 0, 60, 0, 0, "minute"},
                                           InvalidCase{"Second60", 2024, 1, 1, 0, 0, 60, 0, "second"},
                                           InvalidCase{"NegativeTicks", 2024, 1, 1, 0, 0, 0, -1, "subsecondTicks"},
                                           InvalidCase{"WholeSecondOfTicks", 2024, 1, 1, 0, 0, 0, 10'000'000,
                                                       "subsecondTicks"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
