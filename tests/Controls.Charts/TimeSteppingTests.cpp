// Time stepping of a chart's moment and the present instant. Expected moments come from the table
// (worked out by hand) and, for a grid of moments, from std::chrono's own civil calendar.
#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"
#include "Controls.Charts/TimeStepping/SystemTimeProvider.h"
#include "Controls.Charts/TimeStepping/TimeStepCalculator.h"

#include "Common/Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {
namespace {

using SwissEphemeris::DateTimeUTC;
using namespace std::chrono;

// Seconds carries the fraction as well, so 59.999 stands for 59 s and 999 ms. The struct stays an
// aggregate so that the tables below can write moments as plain brace lists.
struct Civil {
    int Year, Month, Day, Hour, Minute;
    double Seconds;
};

DateTimeUTC Make(const Civil& c) {
    return DateTimeUTC(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Seconds);
}

std::string Text(const Civil& c) {
    return Make(c).ToString();
}

// Compares field by field with non-fatal checks, so one failing case reports each field that
// differs, with the context text beside it.
void ExpectFields(const DateTimeUTC& actual, const Civil& expected, const std::string& context) {
    EXPECT_EQ(actual.Year(), expected.Year) << context;
    EXPECT_EQ(actual.Month(), expected.Month) << context;
    EXPECT_EQ(actual.Day(), expected.Day) << context;
    EXPECT_EQ(actual.Hour(), expected.Hour) << context;
    EXPECT_EQ(actual.Minute(), expected.Minute) << context;
    // Seconds are compared exactly, without a tolerance: a step has to carry the fraction over
    // unchanged, not merely close to it.
    EXPECT_EQ(actual.Seconds(), expected.Seconds) << context;
    // The Julian day is recomputed for the new fields, not carried over.
    EXPECT_EQ(actual.JulianDayNbr(), Make(expected).JulianDayNbr()) << context;
}

// One row of the table. Name becomes the last part of the test's name, so it has to be unique
// within the table and made of letters, digits or underscores.
struct StepCase {
    const char* Name;
    Civil From;
    TimeStepUnit Unit;
    int Count;
    Civil To;
};

class TimeStepTableTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(TimeStepTableTest, MovesTheMomentByWholeSteps) {
    const auto& c = GetParam();
    ExpectFields(TimeStepCalculator::Step(Make(c.From), c.Unit, c.Count), c.To,
                 Text(c.From) + " by " + std::to_string(c.Count));
}

// Month steps first find the target month, then clamp the day. Thirteen months from 2024-01-31
// lead to February 2025, which has 28 days, so 31 becomes 28. Thirteen months back from 2024-01-15
// give 2022-12-15, where nothing needs clamping.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStepTableTest,
    ::testing::Values(
        StepCase{
            "MonthFromJanuary31InLeapYear", {2024, 1, 31, 12, 0, 0}, TimeStepUnit::Months, 1, {2024, 2, 29, 12, 0, 0}},
        StepCase{"MonthFromJanuary31InCommonYear",
                 {2023, 1, 31, 12, 0, 0},
                 TimeStepUnit::Months,
                 1,
                 {2023, 2, 28, 12, 0, 0}},
        StepCase{"MonthBackFromMarch31", {2024, 3, 31, 6, 0, 0}, TimeStepUnit::Months, -1, {2024, 2, 29, 6, 0, 0}},
        StepCase{
            "ThirteenMonthsAcrossYearEnd", {2024, 1, 31, 0, 0, 0}, TimeStepUnit::Months, 13, {2025, 2, 28, 0, 0, 0}},
        StepCase{"ThirteenMonthsBack", {2024, 1, 15, 8, 30, 0}, TimeStepUnit::Months, -13, {2022, 12, 15, 8, 30, 0}},
        StepCase{"YearFromFebruary29", {2024, 2, 29, 12, 0, 0}, TimeStepUnit::Years, 1, {2025, 2, 28, 12, 0, 0}},
        StepCase{"FourYearsFromFebruary29", {2024, 2, 29, 12, 0, 0}, TimeStepUnit::Years, 4, {2028, 2, 29, 12, 0, 0}},
        StepCase{"YearBackFromFebruary29", {2000, 2, 29, 12, 0, 0}, TimeStepUnit::Years, -1, {1999, 2, 28, 12, 0, 0}},
        StepCase{"WeekBack", {2024, 3, 10, 10, 0, 0}, TimeStepUnit::Weeks, -1, {2024, 3, 3, 10, 0, 0}},
        StepCase{"WeekBackAcrossYearEnd", {2024, 1, 3, 10, 0, 0}, TimeStepUnit::Weeks, -1, {2023, 12, 27, 10, 0, 0}},
        StepCase{"MinuteAcrossMidnight", {2024, 6, 14, 23, 59, 30}, TimeStepUnit::Minutes, 1, {2024, 6, 15, 0, 0, 30}},
        StepCase{"MinuteAcrossYearEnd", {2024, 12, 31, 23, 59, 30}, TimeStepUnit::Minutes, 1, {2025, 1, 1, 0, 0, 30}},
        StepCase{"MinuteBackIntoLeapDay",
                 {2024, 3, 1, 0, 0, 30.25},
                 TimeStepUnit::Minutes,
                 -1,
                 {2024, 2, 29, 23, 59, 30.25}},
        StepCase{
            "SecondsAcrossMidnight", {2024, 6, 14, 23, 59, 30}, TimeStepUnit::Seconds, 45, {2024, 6, 15, 0, 0, 15}},
        StepCase{"SecondBackKeepsMilliseconds",
                 {2024, 6, 15, 0, 0, 0.5},
                 TimeStepUnit::Seconds,
                 -1,
                 {2024, 6, 14, 23, 59, 59.5}},
        StepCase{"HourAcrossMidnight", {2024, 6, 14, 23, 30, 12}, TimeStepUnit::Hours, 1, {2024, 6, 15, 0, 30, 12}},
        StepCase{"DayIntoLeapDay", {2024, 2, 28, 18, 0, 0}, TimeStepUnit::Days, 1, {2024, 2, 29, 18, 0, 0}},
        StepCase{"DayInCommonCenturyYear", {1900, 2, 28, 18, 0, 0}, TimeStepUnit::Days, 1, {1900, 3, 1, 18, 0, 0}},
        StepCase{
            "DayKeepsFractionalSeconds", {2024, 5, 6, 12, 0, 30.25}, TimeStepUnit::Days, 1, {2024, 5, 7, 12, 0, 30.25}},
        StepCase{"ZeroStepsKeepTheMoment", {2024, 5, 6, 12, 0, 30}, TimeStepUnit::Months, 0, {2024, 5, 6, 12, 0, 30}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A step keeps no memory of the day it started from: January 31 clamps to February 29, and one
// month back from there is January 29, not January 31.
TEST(TimeStepCalculatorTest, ClampedDayIsNotRestoredBySteppingBack) {
    const auto there = TimeStepCalculator::Step(Make({2024, 1, 31, 12, 0, 0}), TimeStepUnit::Months, 1);
    ExpectFields(TimeStepCalculator::Step(there, TimeStepUnit::Months, -1), {2024, 1, 29, 12, 0, 0}, "back");
}

// ---- against std::chrono's civil calendar ------------------------------------------------------------

sys_time<milliseconds> ToSys(const Civil& c) {
    // Rounded rather than truncated, because a product such as 59.999 * 1000 may land a hair below
    // the whole number and would then lose a millisecond.
    const auto ms = static_cast<long long>(std::llround(c.Seconds * 1000.0));
    return sys_days{year{c.Year} / c.Month / c.Day} + hours{c.Hour} + minutes{c.Minute} + milliseconds{ms};
}

// Inverse of ToSys. Rounding down to the day, not towards zero, keeps the time of day non-negative
// before 1970: 1969-12-31 23:59:30 is -30 s, its day is -1, and the remainder of 86370 s reads
// 23:59:30 again.
Civil FromSys(sys_time<milliseconds> t) {
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{t - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<double>((time.seconds() + time.subseconds()).count()) / 1000.0};
}

// The calendar step that keeps the time of day, clamping the day to the target month.
Civil CalendarStep(const Civil& c, months delta) {
    // Adding months to a year_month carries across year ends in both directions: 2024-01 plus -13
    // months is 2022-12.
    const auto ym = year_month{year{c.Year}, month{static_cast<unsigned>(c.Month)}} + delta;
    const auto last = static_cast<unsigned>(year_month_day_last{ym.year(), month_day_last{ym.month()}}.day());
    // Day 31 in a February of 29 days becomes 29, while a day that exists in the target month
    // passes through unchanged.
    const unsigned day = std::min(static_cast<unsigned>(c.Day), last);
    return {static_cast<int>(ym.year()),
            static_cast<int>(static_cast<unsigned>(ym.month())),
            static_cast<int>(day),
            c.Hour,
            c.Minute,
            c.Seconds};
}

// Works out the expected moment without the calculator under test. Units of fixed length are added
// on the millisecond time line. Months and years go through CalendarStep, because a std::chrono
// month is an average length of time and adding it to a time point would shift the time of day.
Civil Reference(const Civil& from, TimeStepUnit unit, int count) {
    switch (unit) {
    case TimeStepUnit::Seconds:
        return FromSys(ToSys(from) + seconds{count});
    case TimeStepUnit::Minutes:
        return FromSys(ToSys(from) + minutes{count});
    case TimeStepUnit::Hours:
        return FromSys(ToSys(from) + hours{count});
    case TimeStepUnit::Days:
        return FromSys(ToSys(from) + days{count});
    case TimeStepUnit::Weeks:
        return FromSys(ToSys(from) + weeks{count});
    case TimeStepUnit::Months:
        return CalendarStep(from, months{count});
    case TimeStepUnit::Years:
        return CalendarStep(from, months{12 * count});
    }
    // Reached only by a value that has no case above. A unit added to the enumeration needs its
    // own case here before the grid can cover it.
    throw std::logic_error("unit");
}

// Runs 12 moments by 7 units by 12 counts, 1008 combinations before the year filter. The moments
// sit on month ends, leap days, year ends, both sides of 1970 and the first day of year 1.
TEST(TimeStepCalculatorTest, AgreesWithStdChronoCalendarOnAGridOfMoments) {
    const std::vector<Civil> moments = {
        {2024, 1, 31, 12, 0, 0},    {2023, 1, 31, 23, 59, 30},   {2024, 2, 29, 0, 0, 0},
        {2100, 2, 28, 23, 59, 59},  {2000, 2, 29, 12, 30, 15.5}, {1999, 12, 31, 23, 59, 59.999},
        {1969, 12, 31, 23, 59, 30}, {1582, 10, 15, 0, 0, 0},     {1, 1, 1, 0, 0, 0},
        {3000, 8, 31, 6, 45, 0},    {2024, 7, 31, 0, 0, 30},     {1900, 3, 1, 0, 0, 0.25}};
    const std::vector<int> counts = {-100, -25, -13, -12, -1, 1, 2, 11, 12, 13, 48, 1000};
    for (const auto& from : moments) {
        // The loop relies on the units being numbered 0 to 6 without a gap. A further unit stays
        // untested until this bound is raised.
        for (int u = 0; u <= 6; ++u) {
            const auto unit = static_cast<TimeStepUnit>(u);
            for (int count : counts) {
                const Civil expected = Reference(from, unit, count);
                // Keeps the comparison within years 1 to 3500. One second before 0001-01-01 falls
                // in year 0, and 1000 years after 3000 is 4000, so both are skipped.
                if (expected.Year < 1 || expected.Year > 3500) continue;
                ExpectFields(TimeStepCalculator::Step(Make(from), unit, count), expected,
                             Text(from) + " by " + std::to_string(count) + " of unit " + std::to_string(u));
            }
        }
    }
}

TEST(TimeStepCalculatorTest, JulianDayOfTheResultMatchesTheCivilTime) {
    // The Julian day of the stepped moment agrees with an independent count of days from the Unix epoch
    // (JD 2440587.5). Before 1972 the library reads UTC as UT; after, UT may differ from UTC by up to 0.9 s.
    const Civil from{2024, 1, 31, 12, 0, 0};
    for (int u = 0; u <= 6; ++u) {
        const auto result = TimeStepCalculator::Step(Make(from), static_cast<TimeStepUnit>(u), -7);
        const Civil expected = Reference(from, static_cast<TimeStepUnit>(u), -7);
        // Milliseconds since 1970 divided by the 86,400,000 ms of a day. For seven days back the
        // moment is 2024-01-24 12:00, which is 19746.5 days, so the expected Julian day is
        // 2460334.0.
        const double unixDays = static_cast<double>(ToSys(expected).time_since_epoch().count()) / 86'400'000.0;
        // The tolerance is one second expressed in days, just wide enough for the 0.9 s between
        // the two time scales.
        EXPECT_NEAR(result.JulianDayNbr(), 2440587.5 + unixDays, 1.0 / 86400.0) << "unit " << u;
    }
}

// Value is a plain int because the cases lie outside the enumeration and are cast only at the
// call.
struct BadUnitCase {
    int Value;
    const char* Message;
};

class TimeStepBadUnitTest : public ::testing::TestWithParam<BadUnitCase> {};

TEST_P(TimeStepBadUnitTest, UnitOutsideTheEnumerationIsRefusedNamingTheParameter) {
    // A try block instead of EXPECT_THROW, since the message and the parameter name of the caught
    // exception are checked too.
    try {
        TimeStepCalculator::Step(Make({2024, 1, 1, 0, 0, 0}), static_cast<TimeStepUnit>(GetParam().Value), 1);
        // Reached only when Step returns normally. An exception of an unrelated type passes the
        // handler below and is reported by the test framework as a failure.
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
        EXPECT_EQ(e.ParamName(), "unit");
    }
}

// The two values lie directly beyond either end of the valid range 0 to 6.
INSTANTIATE_TEST_SUITE_P(Cases, TimeStepBadUnitTest,
                         ::testing::Values(BadUnitCase{7, "Unhandled time step unit 7."},
                                           BadUnitCase{-1, "Unhandled time step unit -1."}));

// A week is seven days, and 2,147,483,647 * 7 = 15,032,385,529 does not fit into 32 bits. Both
// extremes have to end in an exception, not in a wrapped count that would give a plausible but
// wrong date.
TEST(TimeStepCalculatorTest, WeeksBeyondTheDayCountFailAsOverflow) {
    const auto moment = Make({2024, 1, 1, 0, 0, 0});
    EXPECT_THROW(TimeStepCalculator::Step(moment, TimeStepUnit::Weeks, std::numeric_limits<std::int32_t>::max()),
                 OverflowException);
    EXPECT_THROW(TimeStepCalculator::Step(moment, TimeStepUnit::Weeks, std::numeric_limits<std::int32_t>::min()),
                 OverflowException);
}

// ---- present instant ---------------------------------------------------------------------------

class FixedTimeProvider final : public ITimeProvider {
public:
    explicit FixedTimeProvider(system_clock::time_point now) : m_now(now) {}
    system_clock::time_point GetUtcNow() const override { return m_now; }

private:
    // Set once by the constructor, so repeated reads give the same instant and the expected fields
    // can be written down in advance.
    system_clock::time_point m_now;
};

// Now has the clock's sub-second precision, while Expected holds what remains once the fraction is
// dropped.
struct PresentCase {
    const char* Name;
    system_clock::time_point Now;
    Civil Expected;
};

class ChartPresentInstantTest : public ::testing::TestWithParam<PresentCase> {};

TEST_P(ChartPresentInstantTest, KeepsWholeSecondsOfTheProvidersTime) {
    const auto& c = GetParam();
    // The provider is a temporary that lives until the end of this statement, which is long enough
    // for both the reading and the comparison.
    ExpectFields(ChartPresentInstant::Read(FixedTimeProvider(c.Now)), c.Expected, c.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartPresentInstantTest,
    ::testing::Values(
        PresentCase{"FractionDropped", sys_days{2024y / 5 / 6} + 10h + 15min + 42s + 873ms, {2024, 5, 6, 10, 15, 42}},
        PresentCase{
            "JustBeforeMidnight", sys_days{2024y / 12 / 31} + 23h + 59min + 59s + 999ms, {2024, 12, 31, 23, 59, 59}},
        // Before 1970 the clock counts backwards: the fraction still goes, not the second.
        PresentCase{
            "BeforeTheUnixEpoch", sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 500ms, {1969, 12, 31, 23, 59, 59}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChartPresentInstantTest, SystemProviderReadsTheSystemClock) {
    // Both bounds are cut to whole seconds like the reading itself. With a clock at 10.8 s the
    // reading is 10, and an uncut lower bound of 10.8 would fail it.
    const auto before = floor<seconds>(system_clock::now());
    const auto read = ChartPresentInstant::Read(SystemTimeProvider::Instance());
    const auto after = floor<seconds>(system_clock::now());
    // Turns the fields back into a time point, so a reading taken across midnight or a year end
    // still compares correctly.
    const auto instant = ToSys({read.Year(), read.Month(), read.Day(), read.Hour(), read.Minute(), read.Seconds()});
    EXPECT_GE(instant, before);
    EXPECT_LE(instant, after);
    EXPECT_EQ(read.Seconds(), std::floor(read.Seconds()));
}

} // namespace
} // namespace Lumo::Controls::Charts
