// Text form, parsing, calendar arithmetic, equality and the per-thread conversion of DateTimeUTC.
#include "SharedTestValues.h"
#include "DateTimeUTCPrinting.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/DateTimeLST.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/DateTimeUTCCeiling.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

using Lumo::SwissEphemeris::DateTimeUTC;

namespace {

// One moment as calendar fields. It stays a plain aggregate so that the case tables can write it
// as {2024, 3, 10, 12, 0, 0.25}; Seconds holds the whole seconds and the fraction together and may
// reach past 60 in a leap second.
struct Fields {
    int Year, Month, Day, Hour, Minute;
    double Seconds;
};

// Seconds are compared with no tolerance, so the value under test must be the very double that the
// literal in the table gives. The checks are non-fatal, so one run reports every field that
// differs.
void ExpectFields(const DateTimeUTC& actual, const Fields& expected) {
    EXPECT_EQ(actual.Year(), expected.Year);
    EXPECT_EQ(actual.Month(), expected.Month);
    EXPECT_EQ(actual.Day(), expected.Day);
    EXPECT_EQ(actual.Hour(), expected.Hour);
    EXPECT_EQ(actual.Minute(), expected.Minute);
    EXPECT_EQ(actual.Seconds(), expected.Seconds);
}

// ---- text form ---------------------------------------------------------------------------------

struct TextCase {
    // Becomes part of the test's name through the lambda at the end of the table, so it may hold
    // only letters and digits (GoogleTest's rule) and must be unique within its table.
    const char* Name;
    Fields Moment;
    const char* Expected;
};

class DateTimeUTCTextForm : public ::testing::TestWithParam<TextCase> {};

// The fraction is cut, not rounded: 59.9996 prints as 59.999. Rounding up would print 60.000,
// which names a leap second that the minute does not have.
TEST_P(DateTimeUTCTextForm, FormatsFieldsAndNeverRoundsSecondsUp) {
    const auto& c = GetParam();
    const DateTimeUTC moment(c.Moment.Year, c.Moment.Month, c.Moment.Day, c.Moment.Hour, c.Moment.Minute,
                             c.Moment.Seconds);
    EXPECT_EQ(moment.ToString(), c.Expected);
}

// The rows pair cutting with padding. Seconds of 0.001 have no exact double and must still print
// as .001. Years are padded to four digits after the sign, so 5 gives 0005 and -44 gives -0044,
// while 10000 keeps its five digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCTextForm,
    ::testing::Values(TextCase{"WholeMilliseconds", {2024, 3, 10, 12, 0, 0.25}, "2024-03-10T12:00:00.250"},
                      TextCase{"SubMillisecondJustBelowMinute", {2024, 3, 10, 12, 0, 59.9996}, "2024-03-10T12:00:59.999"},
                      TextCase{"HalfMillisecondTruncated", {2024, 3, 10, 12, 0, 12.0005}, "2024-03-10T12:00:12.000"},
                      TextCase{"NearlyNextSecond", {2024, 3, 10, 12, 0, 0.9999999}, "2024-03-10T12:00:00.999"},
                      TextCase{"OneMillisecond", {2024, 3, 10, 12, 0, 0.001}, "2024-03-10T12:00:00.001"},
                      TextCase{"ThreeDigitYearPadded", {5, 1, 2, 3, 4, 5.0}, "0005-01-02T03:04:05.000"},
                      TextCase{"YearZero", {0, 12, 31, 23, 59, 0.0}, "0000-12-31T23:59:00.000"},
                      TextCase{"NegativeYear", {-44, 3, 15, 10, 0, 0.0}, "-0044-03-15T10:00:00.000"},
                      TextCase{"FiveDigitYear", {10000, 1, 1, 0, 0, 0.0}, "10000-01-01T00:00:00.000"},
                      TextCase{"LeapSecond", {2016, 12, 31, 23, 59, 60.5}, "2016-12-31T23:59:60.500"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- parsing -----------------------------------------------------------------------------------

struct ParseCase {
    const char* Name;
    const char* Text;
    Fields Expected;
};

class DateTimeUTCParse : public ::testing::TestWithParam<ParseCase> {};

// The Julian day must be the same double that the direct conversion gives for the expected fields,
// so parsing may not reach it by a route that rounds differently.
TEST_P(DateTimeUTCParse, ReadsFieldsAndJulianDay) {
    const auto& c = GetParam();
    const DateTimeUTC parsed = DateTimeUTC::Parse(c.Text);
    ExpectFields(parsed, c.Expected);
    const auto& e = c.Expected;
    EXPECT_EQ(parsed.JulianDayNbr(),
              DateTimeUTC::UtcToJulianDayNbr(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCParse,
    ::testing::Values(
        ParseCase{"PointSeparator", "2024-03-10T12:00:00.250", {2024, 3, 10, 12, 0, 0.25}},
        ParseCase{"CommaSeparator", "2024-03-10T12:00:00,250", {2024, 3, 10, 12, 0, 0.25}},
        ParseCase{"TwoCharacterSeparator", "2024-03-10T12:00:07::250", {2024, 3, 10, 12, 0, 7.25}},
        ParseCase{"ThreeCharacterSeparator", "2024-03-10T12:00:07 , 250", {2024, 3, 10, 12, 0, 7.25}},
        // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8.
        ParseCase{"MultiByteSeparator", "2024-03-10T12:00:07\xD9\xAB" "250", {2024, 3, 10, 12, 0, 7.25}},
        ParseCase{"FastPathIsExactWhereFloatingPointIsNot", "1999-12-31T23:59:59.999", {1999, 12, 31, 23, 59, 59.999}},
        ParseCase{"SlowPathSevenFractionDigits", "2024-03-10T12:00:00.2500000", {2024, 3, 10, 12, 0, 0.25}},
        ParseCase{"SlowPathIgnoresCharactersAfterSix", "2024-03-10T12:00:00.1239999", {2024, 3, 10, 12, 0, 0.123}},
        ParseCase{"SlowPathExponent", "2024-03-10T12:00:5.5e1 ", {2024, 3, 10, 12, 0, 55.0}},
        ParseCase{"SlowPathShortFractionPaddedWithSpaces", "2024-03-10T12:00:07.5  ", {2024, 3, 10, 12, 0, 7.5}},
        ParseCase{"SeparatorsAreNotExamined", "2024x03x10x12x00x07.125", {2024, 3, 10, 12, 0, 7.125}},
        ParseCase{"FieldsWithWhiteSpaceAndSign", " 999-+1-01T 0:00:00.000", {999, 1, 1, 0, 0, 0.0}},
        ParseCase{"NegativeYear", "-001-01-01T00:00:00.000", {-1, 1, 1, 0, 0, 0.0}},
        ParseCase{"LeapSecond", "2016-12-31T23:59:60.000", {2016, 12, 31, 23, 59, 60.0}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Names which handler in the test below has to catch the error: FormatException,
// OverflowException, ArgumentOutOfRangeException for text that ends too early, or Lumo::Exception
// itself for a date or time the ephemeris library rejects.
enum class Failure { Format, Overflow, TooShort, Library };

struct ParseFailureCase {
    const char* Name;
    const char* Text;
    Failure Kind;
    const char* Message; // exact message where it is the library's, else empty
};

class DateTimeUTCParseFailure : public ::testing::TestWithParam<ParseFailureCase> {};

// Each handler checks that the row expected its kind, so an error of the wrong type fails with its
// own text shown. The handler for Lumo::Exception has to stay last, because the more specific
// types would otherwise end up in it.
TEST_P(DateTimeUTCParseFailure, ThrowsTheMatchingError) {
    const auto& c = GetParam();
    try {
        DateTimeUTC::Parse(c.Text);
        FAIL() << "no error for '" << c.Text << "'";
    } catch (const Lumo::FormatException& e) {
        EXPECT_EQ(c.Kind, Failure::Format) << e.what();
        // A format error must quote the whole input, not just the field that failed.
        EXPECT_NE(std::string(e.what()).find(c.Text), std::string::npos) << e.what();
    } catch (const Lumo::OverflowException& e) {
        EXPECT_EQ(c.Kind, Failure::Overflow) << e.what();
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(c.Kind, Failure::TooShort) << e.what();
        EXPECT_EQ(e.ParamName(), "text");
    } catch (const Lumo::Exception& e) {
        EXPECT_EQ(c.Kind, Failure::Library) << e.what();
        // Tells a plain Exception from a more specific type that has no handler of its own above.
        EXPECT_STREQ(e.TypeName(), "Exception");
        EXPECT_EQ(e.Message(), c.Message);
    }
}

// The seconds rows are padded to six characters on purpose: "NaN   " and "inf   " get past the
// length check and must then fail as a format, although C's strtod would read both words. "9e9999"
// has the form of a number but is too large for a double, so it is an overflow. "00.25" has only
// five characters and counts as too short.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCParseFailure,
    ::testing::Values(
        ParseFailureCase{"LetterInYear", "20x4-03-10T12:00:00.000", Failure::Format, ""},
        ParseFailureCase{"BlankMonth", "2024-  -10T12:00:00.000", Failure::Format, ""},
        ParseFailureCase{"SignWithoutDigits", "2024-03-+ T12:00:00.000", Failure::Format, ""},
        ParseFailureCase{"InnerSpaceInYear", "2 24-03-10T12:00:00.000", Failure::Format, ""},
        ParseFailureCase{"SecondsNotANumber", "2024-03-10T12:00:ab.cde", Failure::Format, ""},
        ParseFailureCase{"CommaOnSlowPath", "2024-03-10T12:00:00,2501", Failure::Format, ""},
        ParseFailureCase{"SecondsNaNWord", "2024-03-10T12:00:NaN   ", Failure::Format, ""},
        ParseFailureCase{"SecondsInfinityWord", "2024-03-10T12:00:inf   ", Failure::Format, ""},
        ParseFailureCase{"SecondsExponentWithoutDigits", "2024-03-10T12:00:1e    ", Failure::Format, ""},
        ParseFailureCase{"SecondsOverflowDouble", "2024-03-10T12:00:9e9999", Failure::Overflow, ""},
        ParseFailureCase{"Empty", "", Failure::TooShort, ""},
        ParseFailureCase{"DateOnly", "2024-03-10", Failure::TooShort, ""},
        ParseFailureCase{"NoSeconds", "2024-03-10T12:00", Failure::TooShort, ""},
        ParseFailureCase{"SecondsShorterThanSixCharacters", "2024-03-10T12:00:00.25", Failure::TooShort, ""},
        ParseFailureCase{"MonthThirteen", "2024-13-10T12:00:00.000", Failure::Library,
                         "invalid date: year = 2024, month = 13, day = 10"},
        ParseFailureCase{"TwentyNinthFebruaryOfCommonYear", "2023-02-29T00:00:00.000", Failure::Library,
                         "invalid date: year = 2023, month = 2, day = 29"},
        ParseFailureCase{"HourTwentyFive", "2024-03-10T25:00:00.000", Failure::Library, "invalid time: 25:0:0.00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each moment here has whole milliseconds, since the text form keeps no more and a finer fraction
// would not come back. A plain TEST can share the name DateTimeUTCParse with the fixture above
// because the parameterised tests are registered under the prefix "Cases/".
TEST(DateTimeUTCParse, ReadsBackItsOwnTextForm) {
    for (const DateTimeUTC& moment :
         {DateTimeUTC(1, 1, 1, 0, 0, 0.0), DateTimeUTC(1582, 10, 15, 6, 30, 15.5), DateTimeUTC(2024, 2, 29, 23, 59, 59.999),
          DateTimeUTC(3499, 12, 31, 23, 59, 0.001), DateTimeUTC(2015, 6, 30, 23, 59, 60.25)}) {
        const DateTimeUTC back = DateTimeUTC::Parse(moment.ToString());
        EXPECT_EQ(back, moment) << moment.ToString();
        // Equality of moments looks at the Julian day alone, so the seconds need a check of their
        // own.
        EXPECT_EQ(back.Seconds(), moment.Seconds()) << moment.ToString();
    }
}

TEST(DateTimeUTCCeiling, GoesToTheFirstWholeMillisecondAtOrAfterTheMomentAndReadsBackAsItself) {
    struct Case {
        const char* Name;
        Fields Moment;
        Fields Expected;
    };
    // The carry depends on the length of the minute. Seconds of 59.9996 at 12:07 become 12:08:00,
    // but at 23:59 on 2016-12-31 they become 60.0, because that minute has 61 seconds; only
    // 60.9996 moves on to 2017-01-01.
    const Case cases[] = {
        {"whole milliseconds stay", {2024, 3, 10, 12, 0, 21.512}, {2024, 3, 10, 12, 0, 21.512}},
        {"a fraction goes up", {2024, 3, 10, 12, 0, 21.5120004}, {2024, 3, 10, 12, 0, 21.513}},
        {"just below the next millisecond", {2024, 3, 10, 12, 0, 21.5129999}, {2024, 3, 10, 12, 0, 21.513}},
        {"the end of a minute carries", {2024, 3, 10, 12, 7, 59.9996}, {2024, 3, 10, 12, 8, 0.0}},
        {"the end of a year carries", {2024, 12, 31, 23, 59, 59.99951}, {2025, 1, 1, 0, 0, 0.0}},
        {"a minute with a leap second reaches it", {2016, 12, 31, 23, 59, 59.9996}, {2016, 12, 31, 23, 59, 60.0}},
        {"inside the leap second", {2016, 12, 31, 23, 59, 60.4996}, {2016, 12, 31, 23, 59, 60.5}},
        {"the end of the leap second", {2016, 12, 31, 23, 59, 60.9996}, {2017, 1, 1, 0, 0, 0.0}},
    };
    for (const Case& c : cases) {
        // Adds the row's name to failures reported from inside ExpectFields, whose own line is the
        // same for all rows.
        SCOPED_TRACE(c.Name);
        const DateTimeUTC moment(c.Moment.Year, c.Moment.Month, c.Moment.Day, c.Moment.Hour, c.Moment.Minute,
                                 c.Moment.Seconds);
        const DateTimeUTC ceiling = Lumo::SwissEphemeris::CeilingToMillisecond(moment);
        ExpectFields(ceiling, c.Expected);
        EXPECT_GE(ceiling.JulianDayNbr(), moment.JulianDayNbr());
        // The difference in days times 86400 gives seconds. The bound lies a little above 0.001
        // because neighbouring doubles near Julian day 2460000 are about 4.7e-10 days apart,
        // roughly 0.04 milliseconds, and both operands carry such rounding.
        EXPECT_LT((ceiling.JulianDayNbr() - moment.JulianDayNbr()) * 86400.0, 0.0011) << "never more than a millisecond";
        // This is the use of the ceiling: with no fraction left below a millisecond, the text form
        // loses nothing and reads back as an equal moment.
        EXPECT_EQ(DateTimeUTC::Parse(ceiling.ToString()), ceiling) << ceiling.ToString();
    }
    // A moment made from a Julian day carries a fraction of a millisecond; its text form alone loses it.
    const DateTimeUTC crossing(2460000.123456789);
    // Shows the problem that the ceiling solves: the text form cuts the fraction, so the moment
    // read back lies before the crossing it came from.
    EXPECT_LT(DateTimeUTC::Parse(crossing.ToString()).JulianDayNbr(), crossing.JulianDayNbr());
    const DateTimeUTC landed = Lumo::SwissEphemeris::CeilingToMillisecond(crossing);
    EXPECT_GE(landed.JulianDayNbr(), crossing.JulianDayNbr());
    EXPECT_EQ(DateTimeUTC::Parse(landed.ToString()), landed);
}

// ---- calendar arithmetic -----------------------------------------------------------------------

enum class Op { Seconds, Hours, Days, Months, Years, TimeKeepingSeconds };

// One row of calendar arithmetic. Start and Expected are text, so each row also passes through
// Parse and ToString.
struct ArithmeticCase {
    const char* Name;
    const char* Start;
    Op Operation;
    // Sixty-four bits wide because AddTime takes its minutes in that width; Apply narrows the
    // value for the other operations, so their rows must stay within 32 bits.
    std::int64_t Count;
    const char* Expected;
};

// Maps a row's operation to the member function under test. The switch has no default, which lets
// a compiler warn when a new Op lacks a case; the throw after it covers a value outside the
// enumeration.
DateTimeUTC Apply(const DateTimeUTC& start, Op op, std::int64_t n) {
    switch (op) {
    case Op::Seconds: return start.AddSeconds(static_cast<std::int32_t>(n));
    case Op::Hours: return start.AddHours(static_cast<std::int32_t>(n));
    case Op::Days: return start.AddDays(static_cast<std::int32_t>(n));
    case Op::Months: return start.AddMonths(static_cast<std::int32_t>(n));
    case Op::Years: return start.AddYears(static_cast<std::int32_t>(n));
    // AddTime adds whole minutes and then sets the seconds to its second argument. Passing the
    // start's own seconds leaves them unchanged, so here n counts minutes.
    case Op::TimeKeepingSeconds: return start.AddTime(n, start.Seconds());
    }
    throw std::logic_error("unknown operation");
}

class DateTimeUTCArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

// Checks the text first and then the Julian day, which must equal a fresh conversion of the
// result's fields exactly. Adding a day count to the old Julian day could miss that by a rounding
// step.
TEST_P(DateTimeUTCArithmetic, GivesTheCalendarResultAndItsJulianDay) {
    const auto& c = GetParam();
    const DateTimeUTC result = Apply(DateTimeUTC::Parse(c.Start), c.Operation, c.Count);
    EXPECT_EQ(result.ToString(), c.Expected);
    // The Julian day belongs to the new fields, not to the start moment.
    EXPECT_EQ(result.JulianDayNbr(), DateTimeUTC::UtcToJulianDayNbr(result.Year(), result.Month(), result.Day(),
                                                                    result.Hour(), result.Minute(), result.Seconds()));
}

// Month and year steps keep the day where they can and otherwise fall back to the last day of the
// target month: 31 January 2024 plus one month is 29 February, and 29 February 2024 plus one year
// is 28 February 2025. Going back 13 months from January 2024 crosses two year ends and gives
// December 2022. Day, hour and minute steps count through year zero, which comes directly before
// year one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCArithmetic,
    ::testing::Values(
        ArithmeticCase{"LeapDayPlusOneYear", "2024-02-29T12:00:00.000", Op::Years, 1, "2025-02-28T12:00:00.000"},
        ArithmeticCase{"LeapDayPlusTwelveMonths", "2024-02-29T12:00:00.000", Op::Months, 12, "2025-02-28T12:00:00.000"},
        ArithmeticCase{"LeapDayPlusFourYears", "2024-02-29T12:00:00.000", Op::Years, 4, "2028-02-29T12:00:00.000"},
        ArithmeticCase{"LeapDayMinusCenturyNotLeap", "2000-02-29T00:00:00.000", Op::Years, -100, "1900-02-28T00:00:00.000"},
        ArithmeticCase{"LeapDayPlus400Years", "2000-02-29T00:00:00.000", Op::Years, 400, "2400-02-29T00:00:00.000"},
        ArithmeticCase{"EndOfJanuaryIntoLeapFebruary", "2024-01-31T08:15:30.500", Op::Months, 1, "2024-02-29T08:15:30.500"},
        ArithmeticCase{"EndOfJanuaryIntoCommonFebruary", "2023-01-31T08:15:30.500", Op::Months, 1, "2023-02-28T08:15:30.500"},
        ArithmeticCase{"EndOfMarchBackIntoFebruary", "2024-03-31T00:00:00.000", Op::Months, -1, "2024-02-29T00:00:00.000"},
        ArithmeticCase{"EndOfMayIntoJune", "2024-05-31T00:00:00.000", Op::Months, 1, "2024-06-30T00:00:00.000"},
        ArithmeticCase{"BackThirteenMonthsAcrossYears", "2024-01-15T00:00:00.000", Op::Months, -13, "2022-12-15T00:00:00.000"},
        ArithmeticCase{"ForwardElevenMonthsAcrossYear", "2024-02-15T00:00:00.000", Op::Months, 11, "2025-01-15T00:00:00.000"},
        ArithmeticCase{"BackTwelveMonthsExactly", "2024-12-31T00:00:00.000", Op::Months, -12, "2023-12-31T00:00:00.000"},
        ArithmeticCase{"DayIntoLeapDay", "2024-02-28T06:00:00.000", Op::Days, 1, "2024-02-29T06:00:00.000"},
        ArithmeticCase{"LeapYearOfDays", "2024-01-01T00:00:00.000", Op::Days, 366, "2025-01-01T00:00:00.000"},
        ArithmeticCase{"DayBeforeYearOne", "0001-01-01T00:00:00.000", Op::Days, -1, "0000-12-31T00:00:00.000"},
        ArithmeticCase{"HoursIntoNextYear", "2024-12-31T00:00:00.000", Op::Hours, 25, "2025-01-01T01:00:00.000"},
        ArithmeticCase{"HourBackIntoLeapDay", "2024-03-01T00:30:00.000", Op::Hours, -1, "2024-02-29T23:30:00.000"},
        ArithmeticCase{"SecondIntoNextMinute", "2024-01-01T00:00:59.999", Op::Seconds, 1, "2024-01-01T00:01:00.999"},
        ArithmeticCase{"SecondBackIntoPreviousYear", "2024-01-01T00:00:00.500", Op::Seconds, -1, "2023-12-31T23:59:59.500"},
        ArithmeticCase{"DayOfSeconds", "2024-02-28T12:00:00.000", Op::Seconds, 86400, "2024-02-29T12:00:00.000"},
        ArithmeticCase{"SecondsWithinMinute", "2024-02-28T12:00:10.125", Op::Seconds, 30, "2024-02-28T12:00:40.125"},
        ArithmeticCase{"MinuteBeforeYearOne", "0001-01-01T00:00:00.000", Op::TimeKeepingSeconds, -1,
                       "0000-12-31T23:59:00.000"},
        ArithmeticCase{"MinutesAcrossCenturyLeapDay", "2000-02-28T23:30:00.000", Op::TimeKeepingSeconds, 60,
                       "2000-02-29T00:30:00.000"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two minutes after 23:59 is 00:01 on the next day. The start's 12.5 seconds play no part in the
// result, because AddTime replaces them with 45.25.
TEST(DateTimeUTCArithmetic, AddTimeSetsTheGivenSeconds) {
    const DateTimeUTC result = DateTimeUTC(2024, 3, 10, 23, 59, 12.5).AddTime(2, 45.25);
    ExpectFields(result, {2024, 3, 11, 0, 1, 45.25});
}

// 59.9996 plus 1 is 60.9996, which carries one minute and with it the year, leaving 0.9996. Taking
// 60 away in floating point can leave a tiny error, hence the tolerance; the text form then cuts
// the rest to .999.
TEST(DateTimeUTCArithmetic, AddSecondsWithSubMillisecondSecondsCarriesTheFraction) {
    const DateTimeUTC result = DateTimeUTC(2024, 12, 31, 23, 59, 59.9996).AddSeconds(1);
    EXPECT_EQ(result.Year(), 2025);
    EXPECT_EQ(result.Minute(), 0);
    EXPECT_NEAR(result.Seconds(), 0.9996, 1e-12);
    EXPECT_EQ(result.ToString(), "2025-01-01T00:00:00.999");
}

TEST(DateTimeUTCArithmetic, YearBeyondThirtyTwoBitsIsAnOverflowNotAWrappedYear) {
    const DateTimeUTC start(2000, 1, 1, 0, 0, 0.0);
    // 2000 plus 2147483647 is 2147485647, which does not fit a 32-bit year.
    EXPECT_THROW(start.AddYears(std::numeric_limits<std::int32_t>::max()), Lumo::OverflowException);
    EXPECT_THROW(start.AddTime(std::numeric_limits<std::int64_t>::max(), 0.0), Lumo::OverflowException);
}

TEST(DateTimeUTCArithmetic, ResultTheLibraryRejectsCarriesItsText) {
    // Seconds of 61 are no valid time outside a leap second.
    try {
        // The library sees the resulting fields, 00:01 with 61 seconds, so its message names those
        // and not the start's 00:00:00. The result is dropped because the call has to throw.
        DateTimeUTC(2024, 1, 1, 0, 0, 0.0).AddTime(1, 61.0);
        FAIL();
    } catch (const Lumo::Exception& e) {
        EXPECT_EQ(e.Message(), "invalid time: 0:1:61.00");
    }
}

// ---- calendar helpers --------------------------------------------------------------------------

TEST(DateTimeUTCCalendar, FloorDivRoundsTowardMinusInfinity) {
    // The rows cover the four sign combinations, exact quotients and zero. The / operator of C++
    // cuts toward zero and would give -3 for -7 / 2 where -4 is wanted. The row -1 / 1440 shows
    // why it matters: one minute before midnight belongs to day -1, not to day 0.
    struct Case { std::int64_t A, B, Expected; };
    for (const Case& c : {Case{7, 2, 3}, Case{-7, 2, -4}, Case{7, -2, -4}, Case{-7, -2, 3}, Case{-6, 3, -2},
                          Case{0, 5, 0}, Case{-1, 1440, -1}, Case{1439, 1440, 0}}) {
        EXPECT_EQ(DateTimeUTC::FloorDiv(c.A, c.B), c.Expected) << c.A << " / " << c.B;
    }
}

TEST(DateTimeUTCCalendar, LeapYearsAndMonthLengths) {
    struct Case { std::int64_t Year; bool Leap; };
    // The Gregorian rule is applied to zero and negative years as well: 0 and -400 divide by 400
    // and are leap years, -100 divides by 100 but not by 400 and is not.
    for (const Case& c : {Case{2024, true}, Case{2023, false}, Case{2000, true}, Case{1900, false}, Case{2400, true},
                          Case{0, true}, Case{-4, true}, Case{-100, false}, Case{-400, true}, Case{1, false}}) {
        EXPECT_EQ(DateTimeUTC::IsGregorianLeapYear(c.Year), c.Leap) << c.Year;
        EXPECT_EQ(DateTimeUTC::DaysInMonth(c.Year, 2), c.Leap ? 29 : 28) << c.Year;
    }
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(DateTimeUTC::DaysInMonth(2023, month), lengths[month - 1]);
}

TEST(DateTimeUTCCalendar, DaysFromCivilAgreesWithTheLibrarysJulianDays) {
    // Before 1972 UTC is taken as UT1, so midnight is JD x.5 and 1970-01-01 is JD 2440587.5.
    for (int year = 1; year <= 1971; year += 7) {
        // Takes January, June and November. Using the last day of the month also brings the month
        // lengths into the comparison.
        for (int month = 1; month <= 12; month += 5) {
            const int day = DateTimeUTC::DaysInMonth(year, month);
            const double jd = DateTimeUTC::UtcToJulianDayNbr(year, month, day, 0, 0, 0.0);
            // An exact comparison is sound here because values ending in .5 of this size have
            // exact doubles. Agreement from year 1 on also shows that both sides use the Gregorian
            // calendar before 1582.
            EXPECT_EQ(static_cast<double>(DateTimeUTC::DaysFromCivil(year, month, day)), jd - 2440587.5)
                << year << "-" << month << "-" << day;
        }
    }
}

TEST(DateTimeUTCCalendar, CivilFromDaysInvertsDaysFromCivilIncludingNegativeYears) {
    // Two million days are about 5476 years, so the range runs from around year -3506 to 7445. The
    // step of 997 days is no multiple of a month or a year, so the samples fall on changing dates.
    for (std::int64_t days = -2'000'000; days <= 2'000'000; days += 997) {
        const auto date = DateTimeUTC::CivilFromDays(days);
        ASSERT_GE(date.Month, 1);
        ASSERT_LE(date.Month, 12);
        ASSERT_GE(date.Day, 1);
        // The fields are checked before the inverse because a wrong pair could still cancel out,
        // for example a day 30 in February that is counted back to the same number.
        ASSERT_LE(date.Day, DateTimeUTC::DaysInMonth(date.Year, date.Month));
        ASSERT_EQ(DateTimeUTC::DaysFromCivil(date.Year, date.Month, date.Day), days);
    }
    EXPECT_EQ(DateTimeUTC::CivilFromDays(0), (DateTimeUTC::CivilDate{1970, 1, 1}));
    // Day 0 is 1970-01-01, and 719468 days earlier is 1 March of year 0. The two lines below step
    // back from 1 March: year 0 is a leap year and gives the 29th, year -1 is not and gives the
    // 28th.
    EXPECT_EQ(DateTimeUTC::CivilFromDays(-719468), (DateTimeUTC::CivilDate{0, 3, 1}));
    EXPECT_EQ(DateTimeUTC::AddDaysToDate({0, 3, 1}, -1), (DateTimeUTC::CivilDate{0, 2, 29}));
    EXPECT_EQ(DateTimeUTC::AddDaysToDate({-1, 3, 1}, -1), (DateTimeUTC::CivilDate{-1, 2, 28}));
}

// ---- edge values ---------------------------------------------------------------------------------

// Regression: NaN seconds gave a NaN Julian day without an error, a Julian day of NaN, an infinity
// or 1e300 gave date fields of -2147483648, and a text form outside years 1 to 9999 did not parse
// back. Each value below either is refused with a clear error or makes a moment whose text form
// reads back to it; none may trip the undefined-behaviour sanitizer.
enum class Edge { RoundTrips, OutOfRange, Overflow, LibraryRefusal };

// One extreme input and what has to become of it.
struct DateTimeEdgeCase {
    const char* Name;
    // A function rather than a finished moment: many rows throw while the moment is being made,
    // and that has to happen inside the test's try block, not while the table is being built.
    std::function<DateTimeUTC()> Make;
    Edge Expected;
    const char* ParamName; // for OutOfRange
};

class DateTimeUTCEdgeValues : public ::testing::TestWithParam<DateTimeEdgeCase> {};

// An accepted moment goes through its text form and through its Julian day, and both must keep the
// year; a refused one must arrive in the handler that its row names. The fixed part of the Julian
// day tolerance, 1.2e-8 days, is about 1.04 milliseconds and so covers the millisecond that the
// text may cut off.
TEST_P(DateTimeUTCEdgeValues, AreRefusedClearlyOrRoundTrip) {
    const auto& c = GetParam();
    try {
        const DateTimeUTC moment = c.Make();
        // Fatal, so a value that should have been refused is reported once, without further
        // failures from the round trip below.
        ASSERT_EQ(c.Expected, Edge::RoundTrips) << "accepted: " << moment.ToString();
        ASSERT_TRUE(std::isfinite(moment.JulianDayNbr())) << moment.ToString();
        const DateTimeUTC back = DateTimeUTC::Parse(moment.ToString());
        EXPECT_EQ(back.ToString(), moment.ToString());
        EXPECT_EQ(back.Year(), moment.Year());
        // The text keeps milliseconds; far from the era a Julian day also carries a few units of
        // the last place of its magnitude.
        EXPECT_NEAR(back.JulianDayNbr(), moment.JulianDayNbr(), 1.2e-8 + std::fabs(moment.JulianDayNbr()) * 1e-15)
            << moment.ToString();
        // Takes the opposite way, from Julian day to calendar fields, where an unchecked
        // conversion to an integer year would show.
        const DateTimeUTC fromDay(moment.JulianDayNbr());
        EXPECT_EQ(fromDay.Year(), moment.Year()) << moment.ToString();
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(c.Expected, Edge::OutOfRange) << e.what();
        EXPECT_EQ(e.ParamName(), c.ParamName) << e.what();
    } catch (const Lumo::OverflowException& e) {
        EXPECT_EQ(c.Expected, Edge::Overflow) << e.what();
    } catch (const Lumo::Exception& e) {
        EXPECT_EQ(c.Expected, Edge::LibraryRefusal) << e.what();
        EXPECT_STREQ(e.TypeName(), "Exception");
    }
}

const double Infinity = std::numeric_limits<double>::infinity();
// Made during static initialisation. The lambdas in the table below name it but read it only when
// a test body runs, after all the constants here have been set.
const DateTimeUTC Noon2000(2000, 1, 1, 12, 0, 0.0);
constexpr auto Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr auto Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr auto Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto Int64Min = std::numeric_limits<std::int64_t>::min();

// Two refusals of large years differ. A result that fits 32 bits but lies outside the accepted
// years is out of range for "year": Int32Max days are about 5.9 million years. A sum that no
// longer fits, such as 2000 plus Int32Max years, is an overflow. Int32Min hours are only about
// 245,000 years back and are accepted. NaN seconds are refused by name, while infinite seconds get
// as far as the library.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeUTCEdgeValues,
    ::testing::Values(
        DateTimeEdgeCase{"NaNSeconds", [] { return DateTimeUTC(2000, 1, 1, 0, 0, NaN); }, Edge::OutOfRange, "seconds"},
        DateTimeEdgeCase{"InfiniteSeconds", [] { return DateTimeUTC(2000, 1, 1, 0, 0, Infinity); },
                         Edge::LibraryRefusal, ""},
        DateTimeEdgeCase{"NaNSecondsAtAnOffset", [] { return DateTimeUTC(2000, 1, 1, 0, 0, NaN, 2.0); },
                         Edge::OutOfRange, "seconds"},
        DateTimeEdgeCase{"NaNOffset", [] { return DateTimeUTC(2000, 1, 1, 0, 0, 0.0, NaN); }, Edge::OutOfRange,
                         "offsetHours"},
        DateTimeEdgeCase{"InfiniteOffset", [] { return DateTimeUTC(2000, 1, 1, 0, 0, 0.0, -Infinity); },
                         Edge::OutOfRange, "offsetHours"},
        DateTimeEdgeCase{"HugeOffset", [] { return DateTimeUTC(2000, 1, 1, 0, 0, 0.0, 1e300); }, Edge::OutOfRange,
                         "offsetHours"},
        DateTimeEdgeCase{"JulianDayNaN", [] { return DateTimeUTC(NaN); }, Edge::OutOfRange, "julianDayNbr"},
        DateTimeEdgeCase{"JulianDayPlusInfinity", [] { return DateTimeUTC(Infinity); }, Edge::OutOfRange,
                         "julianDayNbr"},
        DateTimeEdgeCase{"JulianDayMinusInfinity", [] { return DateTimeUTC(-Infinity); }, Edge::OutOfRange,
                         "julianDayNbr"},
        DateTimeEdgeCase{"JulianDay1e300", [] { return DateTimeUTC(1e300); }, Edge::OutOfRange, "julianDayNbr"},
        DateTimeEdgeCase{"JulianDayMinus1e300", [] { return DateTimeUTC(-1e300); }, Edge::OutOfRange, "julianDayNbr"},
        DateTimeEdgeCase{"JulianDayNineHundredThousandYearsBefore",
                         [] { return DateTimeUTC(1721425.5 - 9e5 * 365.2425); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"JulianDayOfYear9999", [] { return DateTimeUTC(5373484.25); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"YearInt32Max", [] { return DateTimeUTC(Int32Max, 1, 1, 0, 0, 0.0); }, Edge::OutOfRange,
                         "year"},
        DateTimeEdgeCase{"YearInt32Min", [] { return DateTimeUTC(Int32Min, 1, 1, 0, 0, 0.0); }, Edge::OutOfRange,
                         "year"},
        DateTimeEdgeCase{"YearMinusOne", [] { return DateTimeUTC(-1, 6, 15, 12, 30, 15.25); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"YearTenThousand", [] { return DateTimeUTC(10000, 1, 1, 0, 0, 0.5); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"YearMinusTwelveThousand", [] { return DateTimeUTC(-12000, 2, 29, 23, 59, 59.999); },
                         Edge::RoundTrips, ""},
        DateTimeEdgeCase{"AddTimeInt64Min", [] { return Noon2000.AddTime(Int64Min, 0.0); }, Edge::Overflow, ""},
        DateTimeEdgeCase{"AddTimeInt64Max", [] { return Noon2000.AddTime(Int64Max, 0.0); }, Edge::Overflow, ""},
        DateTimeEdgeCase{"AddTimeNaNSeconds", [] { return Noon2000.AddTime(1, NaN); }, Edge::OutOfRange, "seconds"},
        DateTimeEdgeCase{"AddSecondsInt32Min", [] { return Noon2000.AddSeconds(Int32Min); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"AddSecondsInt32Max", [] { return Noon2000.AddSeconds(Int32Max); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"AddHoursInt32Min", [] { return Noon2000.AddHours(Int32Min); }, Edge::RoundTrips, ""},
        DateTimeEdgeCase{"AddDaysInt32Max", [] { return Noon2000.AddDays(Int32Max); }, Edge::OutOfRange, "year"},
        DateTimeEdgeCase{"AddMonthsInt32Min", [] { return Noon2000.AddMonths(Int32Min); }, Edge::OutOfRange, "year"},
        DateTimeEdgeCase{"AddYearsInt32Max", [] { return Noon2000.AddYears(Int32Max); }, Edge::Overflow, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// 2000-01-01 is day 10957 counted from 1970, so adding Int64Max cannot be held in 64 bits. The
// most negative count must end in the same error and not in a wrapped date. The last line is an
// ordinary sum: 2000 has 366 days.
TEST(DateTimeUTCCalendar, AddDaysToDateAtTheSixtyFourBitLimitsIsAnOverflow) {
    EXPECT_THROW(DateTimeUTC::AddDaysToDate({2000, 1, 1}, Int64Max), Lumo::OverflowException);
    EXPECT_THROW(DateTimeUTC::AddDaysToDate({2000, 1, 1}, Int64Min), Lumo::OverflowException);
    EXPECT_EQ(DateTimeUTC::AddDaysToDate({2000, 1, 1}, 366), (DateTimeUTC::CivilDate{2001, 1, 1}));
}

// A year field longer than four characters, sign included, moves all later fields to the right.
// Checking the month and the seconds of the year 10000 text shows that they are read from the
// shifted places.
TEST(DateTimeUTCParse, YearsBeforeOneAndAfter9999ReadBackFromTheirTextForm) {
    EXPECT_EQ(DateTimeUTC(-1, 1, 1, 0, 0, 0.0).ToString(), "-0001-01-01T00:00:00.000");
    EXPECT_EQ(DateTimeUTC::Parse("-0001-01-01T00:00:00.000").Year(), -1);
    EXPECT_EQ(DateTimeUTC::Parse("10000-12-31T23:59:59.250").Month(), 12);
    EXPECT_EQ(DateTimeUTC::Parse("10000-12-31T23:59:59.250").Seconds(), 59.25);
    EXPECT_EQ(DateTimeUTC::Parse("+2024-03-10T12:00:00,250").Year(), 2024);
    // Four-character years still read at the fixed positions.
    EXPECT_EQ(DateTimeUTC::Parse("-001-01-01T00:00:00.000").Year(), -1);
    // Eleven digits are a well-formed number that does not fit a 32-bit year, hence an overflow
    // and not a format error.
    EXPECT_THROW(DateTimeUTC::Parse("99999999999-01-01T00:00:00.000"), Lumo::OverflowException);
}

// ---- equality ------------------------------------------------------------------------------------

TEST(DateTimeUTCEquality, ComparesJulianDaysOnly) {
    const DateTimeUTC civil(2000, 1, 1, 12, 0, 0.0);
    // Built from the number alone, so its calendar fields are worked out backwards. It must still
    // equal the moment made from fields, and hash alike, as unordered containers require of equal
    // keys.
    const DateTimeUTC fromJulianDay(civil.JulianDayNbr());
    EXPECT_EQ(civil, fromJulianDay);
    EXPECT_EQ(civil.Hash(), fromJulianDay.Hash());
    // One second is about 1.2e-5 days, far more than the spacing of doubles at this size, so the
    // two Julian days must differ.
    EXPECT_FALSE(civil == civil.AddSeconds(1));
}

// 0.0 and -0.0 compare equal but differ in their sign bit. A hash taken from the raw bits would
// differ too and break lookups in unordered containers.
TEST(DateTimeUTCEquality, ZeroAndNegativeZeroHashAlike) {
    const DateTimeUTC plus(0.0);
    const DateTimeUTC minus(-0.0);
    EXPECT_EQ(plus, minus);
    EXPECT_EQ(std::hash<DateTimeUTC>{}(plus), std::hash<DateTimeUTC>{}(minus));
}

// ---- per-thread conversion -----------------------------------------------------------------------

TEST(DateTimeUTCConversion, ThreadsNeverSeeEachOthersErrorText) {
    constexpr int threadCount = 8;
    // Sized before any thread starts, so each thread writes only its own element and the vector
    // never reallocates under them; no lock is needed.
    std::vector<std::string> problems(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs.
        threads.emplace_back([t, &problems] {
            // Each thread asks for a different bad month, 13 to 20, so an error text that leaked
            // from another thread is recognisable by its number.
            const int badMonth = 13 + t;
            const std::string expected = "invalid date: year = 2024, month = " + std::to_string(badMonth) + ", day = 1";
            for (int i = 0; i < 300; ++i) {
                try {
                    DateTimeUTC::UtcToJulianDayNbr(2024, badMonth, 1, 0, 0, 0.0);
                    problems[t] = "no error";
                } catch (const Lumo::Exception& e) {
                    if (e.Message() != expected) problems[t] = e.Message();
                }
                const double jd = DateTimeUTC::UtcToJulianDayNbr(1900 + t, 1, 1, 0, 0, 0.0);
                // 2415020.5 is midnight of 1900-01-01, and the difference in civil days moves it
                // to the thread's own year. For t = 1 that is 365 days later, 2415385.5, since
                // 1900 is no leap year. Doing this right after the failed call also shows that an
                // error leaves the next conversion intact.
                if (jd != 2415020.5 + static_cast<double>(DateTimeUTC::DaysFromCivil(1900 + t, 1, 1) -
                                                          DateTimeUTC::DaysFromCivil(1900, 1, 1))) {
                    problems[t] = "wrong Julian day";
                }
            }
        });
    }
    // Joining before the results are read makes the threads' writes visible here; the expectations
    // run only on the main thread.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < threadCount; ++t) EXPECT_EQ(problems[t], "") << "thread " << t;
}

TEST(DateTimeUTCConversion, FixedOffsetConstructorsGiveTheUtcFields) {
    struct Case { Fields Local; double Offset; const char* Utc; };
    // UTC is local time minus the offset, with east positive: 02:30 at -5 is 07:30, and 02:30 at
    // +5.5 is 21:00 on the day before. The fraction .9996 must pass through the shift without
    // being rounded into the next minute.
    for (const Case& c : {Case{{2024, 3, 10, 2, 30, 0.0}, -5.0, "2024-03-10T07:30:00.000"},
                          Case{{2024, 1, 1, 0, 30, 15.25}, 1.0, "2023-12-31T23:30:15.250"},
                          Case{{2024, 3, 10, 2, 30, 59.9996}, 5.5, "2024-03-09T21:00:59.999"},
                          Case{{2024, 2, 28, 22, 0, 0.0}, -9.75, "2024-02-29T07:45:00.000"}}) {
        const DateTimeUTC fromFields(c.Local.Year, c.Local.Month, c.Local.Day, c.Local.Hour, c.Local.Minute,
                                     c.Local.Seconds, c.Offset);
        EXPECT_EQ(fromFields.ToString(), c.Utc);
        const Lumo::SwissEphemeris::DateTimeLST lst(c.Local.Year, c.Local.Month, c.Local.Day, c.Local.Hour,
                                                    c.Local.Minute, c.Local.Seconds, c.Offset);
        // The same local fields carried by a DateTimeLST must lead to an equal moment, so the two
        // constructors cannot drift apart.
        EXPECT_EQ(DateTimeUTC(lst), fromFields);
    }
}

} // namespace
