/*
 * Checks a decimal type in two stages: doubles are converted and compared with fixed texts and
 * with random inputs, then values built from an integer coefficient and a scale go through
 * rounding, comparison, integer extraction and arithmetic. A coefficient c with scale s stands for
 * c / 10^s, so (125, 3) is 0.125. Checks through ToString also pin the scale, since trailing zeros
 * show, whereas direct comparisons ignore it. Each test builds its own values, so their order does
 * not matter.
 */
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Common/Exceptions.h"
#include "SwissEphemeris/ExactDecimal.h"

namespace Lumo::SwissEphemeris {
namespace {

// Expected results are text, so a stray minus sign on zero, an exponent or an extra trailing zero
// fails the comparison too.
struct ConversionCase {
    double input;
    const char* expected;
};

// Conversions whose decimal results are fixed by the 15-significant-digit rule.
const ConversionCase kConversions[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.3"},                // 0.30000000000000004 keeps only 15 digits
    {1.0000000000000002, "1"},
    {9.999999999999999, "10"},          // sixteen nines round up to the next power of ten
    {2.675, "2.675"},                   // binary 2.67499999999999982236431605997495353221893310546875
    {-2.5, "-2.5"},
    {359.99999999, "359.99999999"},
    {123456789.123456789, "123456789.123457"},
    {999999999.5, "999999999.5"},
    {1e15, "1000000000000000"},
    {123456789012345678.0, "123456789012346000"},
    {1e-20, "0.00000000000000000001"},
    {6e-29, "0.0000000000000000000000000001"}, // rounds up to one unit of the 28th decimal
    {5e-29, "0"},                               // just below half a unit of the 28th decimal
    {1e-30, "0"},
    {5e-324, "0"},
};

TEST(ExactDecimal, FromDoubleKeepsFifteenSignificantDigits) {
    for (const ConversionCase& c : kConversions) {
        EXPECT_EQ(ExactDecimal::FromDouble(c.input).ToString(), c.expected) << fmt::format("input {:.17g}", c.input);
    }
}

TEST(ExactDecimal, FromDoubleRefusesWhatNoDecimalHolds) {
    EXPECT_THROW(ExactDecimal::FromDouble(std::nan("")), OverflowException);
    EXPECT_THROW(ExactDecimal::FromDouble(-INFINITY), OverflowException);
    EXPECT_THROW(ExactDecimal::FromDouble(1e29), OverflowException);
    // The largest coefficient, 2^96 - 1, is about 7.92e28, so 7.9e28 still fits at scale 0 while
    // 1e29 does not.
    EXPECT_NO_THROW(ExactDecimal::FromDouble(7.9e28));
}

// Property check over many doubles: at most 15 significant digits, and within about half a unit
// of the fifteenth digit of the input (the scaling in double arithmetic may add an eighth of a
// unit). The decimal text is read back with std::from_chars, which ignores the locale.
TEST(ExactDecimal, FromDoubleStaysWithinHalfAUnitOfTheFifteenthDigit) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // At the smallest exponent the fifteenth digit stands at 1e-26, still inside the 28 decimals,
    // so the scale limit never costs a digit here.
    std::uniform_int_distribution<int> exponent(-12, 8);
    for (int i = 0; i < 20000; ++i) {
        const int e = exponent(random);
        const double x = (i % 2 == 0 ? 1 : -1) * mantissa(random) * std::pow(10.0, e);
        const std::string text = ExactDecimal::FromDouble(x).ToString();
        std::string digits;
        for (char ch : text)
            if (ch >= '0' && ch <= '9') digits.push_back(ch);
        // Zeros at either end only place the decimal point: "0.00120" gives "000120", then "12",
        // which counts as two digits.
        digits.erase(0, digits.find_first_not_of('0'));
        digits.erase(digits.find_last_not_of('0') + 1);
        ASSERT_LE(digits.size(), 15u) << text;

        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        // For x = 123.4 the magnitude is 2, so one unit of the fifteenth digit is 1e-12. The
        // factor 0.75 leaves an eighth of a unit for the rounding of the read-back and of this
        // check itself.
        const double magnitude = std::floor(std::log10(std::fabs(x)));
        const double unit = std::pow(10.0, magnitude - 14);
        ASSERT_LE(std::fabs(back - x), 0.75 * unit) << fmt::format("{:.17g} gave {}", x, text);
    }
}

TEST(ExactDecimal, RoundsHalfToEvenAndKeepsTheRequestedScale) {
    struct Case {
        std::int64_t coefficient;
        int scale;
        int decimals;
        const char* expected;
    };
    // Ties go to the even digit (0.125 to 0.12, 0.135 to 0.14), but 0.1251 is past the tie and
    // goes up. A carry keeps the requested zeros, 359.99999999 becoming 360.00000; a value with
    // fewer decimals is not padded, and a negative that rounds to zero loses its sign.
    const Case cases[] = {
        {125, 3, 2, "0.12"},   {135, 3, 2, "0.14"},  {-125, 3, 2, "-0.12"}, {-135, 3, 2, "-0.14"},
        {1251, 4, 2, "0.13"},  {5, 1, 0, "0"},       {15, 1, 0, "2"},       {25, 1, 0, "2"},
        {-25, 1, 0, "-2"},     {12, 1, 5, "1.2"},    {35999999999, 8, 5, "360.00000"},
        {99999, 5, 0, "1"},    {-4, 4, 3, "0.000"},  {1, 28, 27, "0.000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactDecimal::FromCoefficient(c.coefficient, c.scale).RoundHalfToEven(c.decimals).ToString(),
                  c.expected)
            << c.coefficient << "e-" << c.scale << " to " << c.decimals;
    }
    EXPECT_THROW(ExactDecimal::FromCoefficient(1, 0).RoundHalfToEven(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(ExactDecimal::FromCoefficient(1, 0).RoundHalfToEven(29), ArgumentOutOfRangeException);
    EXPECT_THROW(ExactDecimal::FromCoefficient(1, 29), ArgumentOutOfRangeException);
}

TEST(ExactDecimal, ComparesByValueWhateverTheScale) {
    const auto d = [](std::int64_t coefficient, int scale) { return ExactDecimal::FromCoefficient(coefficient, scale); };
    EXPECT_EQ(d(15, 1), d(150, 2));
    EXPECT_EQ(d(0, 0), d(0, 28));
    EXPECT_LT(d(35999999, 5), d(360, 0));
    EXPECT_GE(d(36000000, 5), d(360, 0));
    EXPECT_LT(d(-5, 1), d(3, 1));
    EXPECT_LT(d(-15, 1), d(-14, 1));
    EXPECT_GT(d(1, 28), d(0, 0));
    EXPECT_LT(d(-1, 28), d(0, 0));
    // Bringing both to scale 28 would need a coefficient of 10^46, far beyond 96 bits, so the
    // comparison must cope without that.
    EXPECT_GT(d(1000000000000000000, 0), d(999999999999999999, 28));
}

TEST(ExactDecimal, IntegerPartsFloorsAndQuotients) {
    const auto d = [](std::int64_t coefficient, int scale) { return ExactDecimal::FromCoefficient(coefficient, scale); };
    EXPECT_EQ(d(-15, 1).TruncateToInt64(), -1);
    EXPECT_EQ(d(-15, 1).FloorToInt64(), -2);
    EXPECT_EQ(d(-20, 1).FloorToInt64(), -2);
    EXPECT_EQ(d(15, 1).FloorToInt64(), 1);
    EXPECT_EQ(d(35999999, 5).TruncatedQuotient(30), 11);
    EXPECT_EQ(d(36000000, 5).TruncatedQuotient(30), 12);
    // Quotients drop the fraction toward zero: -10 / 30 gives 0 and -45 / 30 gives -1, where a
    // floor would give -1 and -2.
    EXPECT_EQ(d(-100000, 4).TruncatedQuotient(30), 0);
    EXPECT_EQ(d(-450, 1).TruncatedQuotient(30), -1);
    EXPECT_EQ(d(-450, 1).TruncatedQuotient(-30), 1);
    EXPECT_THROW(d(1, 0).TruncatedQuotient(0), ArgumentOutOfRangeException);
    EXPECT_EQ(d(2147483647, 0).FloorToInt32(), 2147483647);
    EXPECT_THROW(d(2147483648, 0).FloorToInt32(), OverflowException);
    // This is -2147483649.0, one below the smallest 32-bit integer.
    EXPECT_THROW(d(-21474836490, 1).FloorToInt32(), OverflowException);
    // The product, about 9.2e19, fits the decimal, so the exception comes from the narrowing to 64
    // bits.
    EXPECT_THROW((d(std::numeric_limits<std::int64_t>::max(), 0) * 10).TruncateToInt64(), OverflowException);
}

TEST(ExactDecimal, ArithmeticIsExact) {
    const auto d = [](std::int64_t coefficient, int scale) { return ExactDecimal::FromCoefficient(coefficient, scale); };
    // An exact zero keeps the larger scale of its operands.
    EXPECT_EQ((d(36000000, 5) - d(360, 0)).ToString(), "0.00000");
    EXPECT_EQ((d(1, 28) + d(1, 0)).ToString(), "1.0000000000000000000000000001");
    EXPECT_EQ((d(-2999999, 5) * 3600).ToString(), "-107999.96400");
    EXPECT_EQ((ExactDecimal::FromDouble(0.1) + ExactDecimal::FromDouble(0.2)).ToString(), "0.3");
    // 2^96 - 1 is the largest coefficient.
    const ExactDecimal large = d(std::numeric_limits<std::int64_t>::max(), 0) * 4294967296;
    // The value is 2^95 - 2^32; four times that is nearly 2^97, and at scale 0 there are no
    // decimals to give up for room.
    EXPECT_THROW(large * 4, OverflowException);
}

} // namespace
} // namespace Lumo::SwissEphemeris
