/*
 * Checks the text layer of the CSV exchange with tables of cases: splitting a line into fields,
 * quoting and stripping a field, and writing and reading numbers. The label of a row becomes part
 * of a test name, so labels within a table must be unique and hold only letters, digits or
 * underscores. The splitter leaves the outer quotes on a field and StripQuotes takes them off
 * later, so those two tables describe two steps of one read. The last test joins the number writer
 * to the number parser over random doubles.
 */
#include "AppServices.SwissEph/ReferenceData/CsvFormat.h"
#include "AppServices.SwissEph/ReferenceData/CsvValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::CsvFormat;
using Lumo::AppServices::SwissEph::ReferenceData::detail::CsvValues;

struct SplitCase {
    const char* Label;
    const char16_t* Line;
    std::vector<const char16_t*> Fields;
};

class CsvSplit : public ::testing::TestWithParam<SplitCase> {};

// The splitter keeps the enclosing quotes but folds a doubled quote inside them into one: "say
// ""hi""",2 gives the fields "say "hi"" and 2. A quote in the middle of a field also switches
// quoting on or off, so a"b,c"d,e splits only at its last comma. An unclosed quote is no error;
// the rest of the line joins that field.
TEST_P(CsvSplit, SplitsAtCommasOutsideQuotes) {
    QStringList expected;
    for (auto f : GetParam().Fields) expected.append(QString::fromUtf16(f));
    EXPECT_EQ(CsvFormat::ParseCsvFields(QString::fromUtf16(GetParam().Line)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplit,
    ::testing::Values(SplitCase{"Plain", u"a,b,c", {u"a", u"b", u"c"}},
                      SplitCase{"EmptyLineIsOneEmptyField", u"", {u""}},
                      SplitCase{"TrailingCommaGivesAnEmptyField", u"a,", {u"a", u""}},
                      SplitCase{"QuotedCommaStays", u"\"a,b\",1", {u"\"a,b\"", u"1"}},
                      SplitCase{"DoubledQuoteInsideQuotes", u"\"say \"\"hi\"\"\",2", {u"\"say \"hi\"\"", u"2"}},
                      SplitCase{"QuoteOutsideQuotesToggles", u"a\"b,c\"d,e", {u"a\"b,c\"d", u"e"}},
                      SplitCase{"UnclosedQuoteRunsToTheEnd", u"\"a,b", {u"\"a,b"}},
                      SplitCase{"EmptyQuotedField", u"\"\",1", {u"\"\"", u"1"}},
                      SplitCase{"SpacesKept", u" a , b ", {u" a ", u" b "}}),
    [](const auto& info) { return std::string(info.param.Label); });

// QString compares a null string equal to an empty one, so the Null rows prove that null input is
// handled but not which of the two comes back.
struct TextCase {
    const char* Label;
    QString Input;
    QString Expected;
};

class CsvQuote : public ::testing::TestWithParam<TextCase> {};
// A field is quoted even when it is empty or holds nothing special. Line breaks turn into spaces,
// so a written record stays on one line; CR LF counts as one break, LF CR as two.
TEST_P(CsvQuote, QuotesText) { EXPECT_EQ(CsvFormat::QuoteField(GetParam().Input), GetParam().Expected); }
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvQuote,
    ::testing::Values(TextCase{"Null", QString(), "\"\""}, TextCase{"Empty", "", "\"\""},
                      TextCase{"Plain", "Berlin", "\"Berlin\""}, TextCase{"Comma", "Paris, France", "\"Paris, France\""},
                      TextCase{"QuoteDoubled", "The \"Big\" Apple", "\"The \"\"Big\"\" Apple\""},
                      TextCase{"CrLfIsOneSpace", "a\r\nb", "\"a b\""}, TextCase{"LoneCrAndLf", "a\rb\nc", "\"a b c\""},
                      TextCase{"LfCrIsTwoSpaces", "a\n\rb", "\"a  b\""}),
    [](const auto& info) { return std::string(info.param.Label); });

class CsvStrip : public ::testing::TestWithParam<TextCase> {};
// Trimming comes first, then one outer pair of quotes goes, and spaces inside that pair stay: ' "
// a " ' gives ' a '. A lone quote is both first and last character, yet it is no pair and must
// survive. Inner quotes are left as they are, because the splitter has already undone the
// doubling.
TEST_P(CsvStrip, RemovesQuotes) { EXPECT_EQ(CsvFormat::StripQuotes(GetParam().Input), GetParam().Expected); }
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvStrip,
    ::testing::Values(TextCase{"Null", QString(), ""}, TextCase{"Empty", "", ""}, TextCase{"Trimmed", "  a b  ", "a b"},
                      TextCase{"Quoted", "\"a\"", "a"}, TextCase{"QuotedAfterTrim", " \" a \" ", " a "},
                      TextCase{"LoneQuote", "\"", "\""}, TextCase{"TwoQuotes", "\"\"", ""},
                      TextCase{"OnlyLeadingQuote", "\"a", "\"a"}, TextCase{"InnerQuoteKept", "\"a\"b\"", "a\"b"}),
    [](const auto& info) { return std::string(info.param.Label); });

struct FormatCase {
    const char* Label;
    double Value;
    const char* Expected;
};

class CsvNumberFormat : public ::testing::TestWithParam<FormatCase> {};
TEST_P(CsvNumberFormat, WritesTheShortestRoundTripText) {
    EXPECT_EQ(CsvValues::FormatNumber(GetParam().Value).toStdString(), GetParam().Expected);
}
// The rows 0.0001 and 0.00009, and 1e14 and 1e15, stand on either side of the two switches to
// exponent form. The exponent has a sign and at least two digits. 0.1 + 0.2 needs all 17 digits,
// since a shorter text would read back as another double.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvNumberFormat,
    ::testing::Values(FormatCase{"Decimal", 40.70617, "40.70617"}, FormatCase{"Whole", 15, "15"},
                      FormatCase{"Negative", -0.1278, "-0.1278"}, FormatCase{"Zero", 0, "0"},
                      FormatCase{"NegativeZero", -0.0, "-0"}, FormatCase{"TenThousandth", 0.0001, "0.0001"},
                      FormatCase{"BelowTenThousandth", 0.00001, "1E-05"}, FormatCase{"NineTimesE05", 0.00009, "9E-05"},
                      FormatCase{"BelowE15", 1e14, "100000000000000"}, FormatCase{"E15", 1e15, "1E+15"},
                      FormatCase{"LargeWithDigits", 1.5e20, "1.5E+20"}, FormatCase{"Tiny", 5e-324, "5E-324"},
                      FormatCase{"Max", std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
                      FormatCase{"Third", 1.0 / 3, "0.3333333333333333"}, FormatCase{"TenthSum", 0.1 + 0.2, "0.30000000000000004"},
                      FormatCase{"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      FormatCase{"Infinity", -std::numeric_limits<double>::infinity(), "-Infinity"}),
    [](const auto& info) { return std::string(info.param.Label); });

// An empty Expected means the text is refused, which differs from a text that parses to NaN.
struct ParseCase {
    const char* Label;
    const char16_t* Text;
    std::optional<double> Expected;
};

class CsvNumberParse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(CsvNumberParse, ReadsTheFloatStyle) {
    const auto value = CsvValues::ParseNumber(QString::fromUtf16(GetParam().Text));
    // This has to be fatal: the lines below dereference both optionals and rely on the two being
    // filled together.
    ASSERT_EQ(value.has_value(), GetParam().Expected.has_value());
    if (!value) return;
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a right result.
    if (std::isnan(*GetParam().Expected))
        EXPECT_TRUE(std::isnan(*value));
    else
        EXPECT_EQ(*value, *GetParam().Expected);
}
constexpr double Inf = std::numeric_limits<double>::infinity();
// Too large a number becomes an infinity and too small a one becomes zero; neither is refused. The
// size has to be judged from digits and exponent together: 0.000001e330 is 1e324, beyond the
// largest double, although its digits start far below one. Only ASCII digits, signs and blanks
// count, and "Infinity" is accepted where "inf" is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvNumberParse,
    ::testing::Values(ParseCase{"Plain", u"40.70617", 40.70617}, ParseCase{"Spaces", u" \t-0.5 ", -0.5},
                      ParseCase{"PlusSign", u"+2", 2.0}, ParseCase{"TrailingPoint", u"1.", 1.0},
                      ParseCase{"LeadingPoint", u".5", 0.5}, ParseCase{"Exponent", u"1E-05", 1e-05},
                      ParseCase{"ExponentPlus", u"2.5e+3", 2500.0}, ParseCase{"NaN", u"NaN", std::nan("")},
                      ParseCase{"NaNLowerCase", u"nan", std::nan("")}, ParseCase{"Infinity", u"-Infinity", -Inf},
                      ParseCase{"Overflow", u"1e400", Inf}, ParseCase{"NegativeOverflow", u"-123456e999", -Inf},
                      ParseCase{"Underflow", u"1e-400", 0.0}, ParseCase{"SmallWithLargeExponent", u"0.000001e330", Inf},
                      ParseCase{"Comma", u"1,5", std::nullopt}, ParseCase{"Grouping", u"1 000", std::nullopt},
                      ParseCase{"Hex", u"0x10", std::nullopt}, ParseCase{"Empty", u"", std::nullopt},
                      ParseCase{"SignOnly", u"-", std::nullopt}, ParseCase{"PointOnly", u".", std::nullopt},
                      ParseCase{"ExponentWithoutDigits", u"1e", std::nullopt}, ParseCase{"TwoSigns", u"--1", std::nullopt},
                      ParseCase{"UnicodeMinus", u"\u22121", std::nullopt}, ParseCase{"ArabicDigit", u"\u0663", std::nullopt},
                      ParseCase{"NoBreakSpace", u"\u00a01", std::nullopt}, ParseCase{"Word", u"Latitude", std::nullopt},
                      ParseCase{"Inf", u"inf", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Label); });

// Every written number reads back to the same double, checked with the C library's reader.
TEST(CsvNumbers, WrittenNumbersReadBackExactly) {
    // The fixed seed gives the same doubles on each run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the next setlocale call may overwrite the string this pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // strtod takes its decimal separator from LC_NUMERIC; under a locale with a decimal comma it
    // would stop at the point in "0.5" and return 0.
    std::setlocale(LC_NUMERIC, "C");
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double value;
        // Using random bits as a double spreads the values over the whole range of exponents,
        // which a uniform draw would hardly reach.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        // The shift leaves 53 bits, as many as a double holds exactly, and ldexp scales them into
        // 0 up to but not including 1. The angle thus runs from -180 to just below 180: a shifted
        // value of 2^52 gives 0.5 and so 0 degrees.
        if (i % 2 == 0) value = std::ldexp(static_cast<double>(bits >> 11), -53) * 360 - 180; // a plausible angle
        const std::string text = CsvValues::FormatNumber(value).toStdString();
        const double back = std::strtod(text.c_str(), nullptr);
        // Comparing bytes tells -0 from 0, which == treats as equal; this is why the writer must
        // keep the sign in "-0".
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        ASSERT_EQ(CsvValues::ParseNumber(QString::fromStdString(text)), value) << text;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
