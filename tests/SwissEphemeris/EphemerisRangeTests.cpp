/*
 * Feeds moments just inside and just outside each covered span to EphemerisRange::TryDescribe. One
 * parameterized test checks both halves of the contract: a described moment returns true with the
 * exact text, while a covered one returns false and leaves the output alone.
 */
#include "SwissEphemeris/EphemerisRange.h"

#include <gtest/gtest.h>

using Lumo::SwissEphemeris::EphemerisRange;

namespace {
struct RangeCase {
    std::int32_t Body;
    double JulianDayTt;
    const char* Message; // null: covered, no message
};
} // namespace

class EphemerisRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(EphemerisRangeTest, DescribesOnlyMomentsOutsideTheSpan) {
    const RangeCase& c = GetParam();
    // The marker value shows that a false result also means the string was not written to.
    std::string message = "untouched";
    const bool described = EphemerisRange::TryDescribe(c.Body, c.JulianDayTt, message);
    if (c.Message) {
        EXPECT_TRUE(described);
        EXPECT_EQ(message, c.Message);
    } else {
        EXPECT_FALSE(described);
        EXPECT_EQ(message, "untouched");
    }
}

// Both ends of a span are inclusive: 1967601.5 is covered, and 0.0001 day (8.64 seconds) earlier
// is not.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, EphemerisRangeTest,
    ::testing::Values(RangeCase{15, 1967601.5, nullptr}, RangeCase{15, 1967601.4999, "Chiron's ephemeris begins on Jan 4, 675."},
                      RangeCase{15, 3419437.5, nullptr}, RangeCase{15, 3419437.5001, "Chiron's ephemeris ends on Jan 1, 4650."},
                      RangeCase{16, 640648.5, nullptr},
                      RangeCase{16, 640648.4999, "Pholus's ephemeris begins on Dec 8, 2960 BCE."},
                      RangeCase{16, 4390617.5, nullptr}, RangeCase{16, 4390617.5001, "Pholus's ephemeris ends on Jan 1, 7309."},
                      // Bodies without a limited span never get a message.
                      RangeCase{0, 0.0, nullptr}, RangeCase{17, 1.0, nullptr}, RangeCase{10015, 1.0, nullptr}));
