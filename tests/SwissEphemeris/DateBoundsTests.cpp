/*
 * Checks the supported time span and the three ways of applying it: asking whether a moment is
 * inside, moving it to the nearest bound, and throwing. One table of moments feeds all three
 * checks, so they have to agree on where the span ends. A NaN moment is covered separately,
 * because it is refused before any bound is consulted.
 */
#include "DateTimeUTCPrinting.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/DateBounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Lumo::SwissEphemeris::DateBounds;
using Lumo::SwissEphemeris::DateTimeUTC;

namespace {

// Julian days begin at noon, which is why a midnight value ends in .5.
TEST(DateBounds, SpanYearOneToYear3500) {
    EXPECT_EQ(DateBounds::Min().ToString(), "0001-01-01T00:00:00.000");
    EXPECT_EQ(DateBounds::Max().ToString(), "3500-01-01T00:00:00.000");
    // Midnight of 1 January of year 1 (proleptic Gregorian) is JD 1721425.5.
    EXPECT_EQ(DateBounds::Min().JulianDayNbr(), 1721425.5);
}

struct BoundsCase {
    const char* Name;
    DateTimeUTC Moment;
    bool Within;
    // For a moment inside the span this is the moment's own text, since clamping must leave it
    // unchanged.
    const char* Clamped;
};

class DateBoundsCases : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(DateBoundsCases, ChecksClampsAndThrows) {
    const auto& c = GetParam();
    EXPECT_EQ(DateBounds::IsWithinBounds(c.Moment), c.Within);
    EXPECT_EQ(DateBounds::Clamp(c.Moment).ToString(), c.Clamped);
    if (c.Within) {
        EXPECT_NO_THROW(DateBounds::ThrowIfOutOfBounds(c.Moment, "moment"));
        return;
    }
    try {
        DateBounds::ThrowIfOutOfBounds(c.Moment, "startUtc");
        // Reached when nothing was thrown. An exception of another type is not caught here and
        // fails the test by itself.
        FAIL() << "no error";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "startUtc must be between 0001-01-01T00:00:00.000 and 3500-01-01T00:00:00.000.");
        EXPECT_EQ(e.ParamName(), "startUtc");
    }
}

// Both bounds belong to the span: the exact maximum is accepted, and one millisecond later is
// refused and clamped back to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateBoundsCases,
    ::testing::Values(
        BoundsCase{"ExactlyMin", DateTimeUTC(1, 1, 1, 0, 0, 0.0), true, "0001-01-01T00:00:00.000"},
        BoundsCase{"ExactlyMax", DateTimeUTC(3500, 1, 1, 0, 0, 0.0), true, "3500-01-01T00:00:00.000"},
        BoundsCase{"Inside", DateTimeUTC(2024, 5, 6, 7, 8, 9.5), true, "2024-05-06T07:08:09.500"},
        BoundsCase{"OneSecondBeforeMin", DateTimeUTC(0, 12, 31, 23, 59, 59.0), false, "0001-01-01T00:00:00.000"},
        BoundsCase{"OneMillisecondAfterMax", DateTimeUTC(3500, 1, 1, 0, 0, 0.001), false, "3500-01-01T00:00:00.000"},
        BoundsCase{"FarFuture", DateTimeUTC(9000, 1, 1, 0, 0, 0.0), false, "3500-01-01T00:00:00.000"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DateBounds, ANaNMomentNeverReachesTheBounds) {
    // The constructor refuses it, so no bound check has to decide what NaN means.
    EXPECT_THROW(DateTimeUTC(std::numeric_limits<double>::quiet_NaN()), Lumo::ArgumentOutOfRangeException);
}

} // namespace
