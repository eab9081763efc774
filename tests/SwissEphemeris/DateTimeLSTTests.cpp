/*
 * Checks the text form and the equality of local date-times. The text cases switch the
 * process-wide default locale and compare the same value under two of them, so the fixture has to
 * put the old locale back for later tests. The equality test also goes through a hash set, which
 * ties the hash to the comparison.
 */
#include "SwissEphemeris/DateTimeLST.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>

using Lumo::SwissEphemeris::DateTimeLST;

namespace {

// The text form follows the current locale; each test sets one and restores the previous.
class DateTimeLSTText : public ::testing::Test {
protected:
    // Runs even after a failed check, so a changed locale does not leak into other tests.
    void TearDown() override { QLocale::setDefault(m_saved); }
    // A default-constructed QLocale takes the default in force when the fixture is built, which is
    // before the test body changes it.
    QLocale m_saved;
};

struct LstTextCase {
    const char* Name;
    DateTimeLST Value;
    const char* English;
    const char* German;
};

class DateTimeLSTTextCases : public DateTimeLSTText, public ::testing::WithParamInterface<LstTextCase> {};

// Between the two locales just the decimal separator may change; the order month, day, year and
// the slashes stay.
TEST_P(DateTimeLSTTextCases, UsesTheLocaleDecimalSeparator) {
    const auto& c = GetParam();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(c.Value.ToString(), c.English);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(c.Value.ToString(), c.German);
}

// Rounding does not carry over: 59.9996 seconds becomes 60.000 while the minute stays 00.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeLSTTextCases,
    ::testing::Values(
        LstTextCase{"NoPaddingExceptMinuteAndSeconds", DateTimeLST(2024, 3, 10, 2, 5, 7.25, 1.0),
                    "3/10/2024 2:05:07.250", "3/10/2024 2:05:07,250"},
        LstTextCase{"TwoDigitFields", DateTimeLST(1999, 12, 31, 23, 59, 30.0, -5.0), "12/31/1999 23:59:30.000",
                    "12/31/1999 23:59:30,000"},
        // Rounded, not truncated: 15 significant digits first, then half away from zero.
        LstTextCase{"RoundsUpToSixty", DateTimeLST(2024, 1, 1, 0, 0, 59.9996, 0.0), "1/1/2024 0:00:60.000",
                    "1/1/2024 0:00:60,000"},
        LstTextCase{"DecimalHalfRoundsAwayFromZero", DateTimeLST(2024, 1, 1, 0, 0, 1.0005, 0.0),
                    "1/1/2024 0:00:01.001", "1/1/2024 0:00:01,001"},
        LstTextCase{"SmallYear", DateTimeLST(33, 4, 3, 15, 0, 0.0, 2.0), "4/3/33 15:00:00.000", "4/3/33 15:00:00,000"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DateTimeLSTEquality, ComparesEveryMemberWithNaNEqualToNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DateTimeLST a(2024, 3, 10, 2, 5, 7.25, 1.0);
    EXPECT_EQ(a, DateTimeLST(2024, 3, 10, 2, 5, 7.25, 1.0));
    EXPECT_FALSE(a == DateTimeLST(2024, 3, 10, 2, 5, 7.25, 2.0)) << "offset differs";
    EXPECT_FALSE(a == DateTimeLST(2024, 3, 10, 2, 5, 7.5, 1.0)) << "seconds differ";
    EXPECT_FALSE(a == DateTimeLST(2024, 3, 11, 2, 5, 7.25, 1.0)) << "day differs";
    const DateTimeLST withNaN(2024, 3, 10, 2, 5, nan, nan);
    EXPECT_EQ(withNaN, DateTimeLST(2024, 3, 10, 2, 5, nan, nan));
    std::unordered_set<DateTimeLST> set{a, withNaN};
    // The lookup value is built anew, so finding it needs equal hashes as well as NaN counting as
    // equal to NaN.
    EXPECT_EQ(set.count(DateTimeLST(2024, 3, 10, 2, 5, nan, nan)), 1u);
    EXPECT_EQ(set.count(DateTimeLST(2024, 3, 10, 2, 5, 7.25, 1.0)), 1u);
}

} // namespace
