// The progression arithmetic: days per year of life, and the progressed Ascendant of an ARMC checked
// against the Swiss Ephemeris library's own house calculation.
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/SecondaryProgressionMath.h"
#include "LibraryAscendant.h"

#include "Common/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Lumo::EventFinders {
namespace {

using M = PrimaryDirectionMath;
using SPM = SecondaryProgressionMath;
using SwissEphemeris::MotionState;
using SwissEphemeris::SecondaryProgressionRate;
using SwissEphemeris::YearReckoning;

// Checks the progression arithmetic against three kinds of reference: fixed factors for the days
// per year, the library's Ascendant, and a numerical derivative for the direction of motion. The
// break tests then tie the ARMCs at which the Ascendant jumps to the equation sin(ARMC) = -1 /
// (tan latitude * tan obliquity) and confirm by sampling that no other jumps occur. Differences
// between angles go through Norm180, so values on either side of 0 degrees compare as neighbours.
// The obliquity below is shared by these angle tests, which keeps both sides of each comparison on
// the same geometry.
constexpr double kObliquity = 23.4392911;

// UserRate matters only to the user-defined rate. The other rows pass 9, a value that appears in
// none of their expected results, so a user rate leaking into them would show.
struct RateCase {
    SecondaryProgressionRate Rate;
    double UserRate;
    YearReckoning Reckoning;
    double Expected;
};
class DaysPerYearTest : public ::testing::TestWithParam<RateCase> {};
TEST_P(DaysPerYearTest, GivesTheEphemerisDaysThatStandForOneYearOfLife) {
    const auto& c = GetParam();
    // The expected factor is ephemeris days per year of life. For the tropical tertiary rate it is
    // 365.24219 / 27.321582, about 13.37, while the prophetic reckoning gives exactly 12.
    EXPECT_DOUBLE_EQ(SPM::DaysPerYear(c.Rate, c.UserRate, c.Reckoning), c.Expected);
}
INSTANTIATE_TEST_SUITE_P(
    Rates, DaysPerYearTest,
    ::testing::Values(RateCase{SecondaryProgressionRate::Secondary, 9, YearReckoning::Tropical, 1.0},
                      RateCase{SecondaryProgressionRate::Secondary, 9, YearReckoning::Prophetic, 1.0},
                      RateCase{SecondaryProgressionRate::Tertiary, 9, YearReckoning::Tropical, 365.24219 / 27.321582},
                      RateCase{SecondaryProgressionRate::Tertiary, 9, YearReckoning::Prophetic, 12.0},
                      RateCase{SecondaryProgressionRate::Minor, 9, YearReckoning::Tropical, 27.321582},
                      RateCase{SecondaryProgressionRate::Minor, 9, YearReckoning::Prophetic, 30.0},
                      RateCase{SecondaryProgressionRate::UserDefined, 3.5, YearReckoning::Tropical, 3.5}));

class AscendantFromArmcTest : public ::testing::TestWithParam<double> {};
TEST_P(AscendantFromArmcTest, AgreesWithTheLibraryAtEveryArmc) {
    const double latitude = GetParam();
    // Starting at 0.5 with a step of 7.25 gives 50 samples, the last at 355.75, spread over all
    // four quadrants.
    for (double armc = 0.5; armc < 360.0; armc += 7.25) {
        const double ours = SPM::AscendantFromArmc(armc, latitude, kObliquity);
        const double library = TestReference::LibraryAscendant(armc, latitude, kObliquity);
        // A plain difference would report almost 360 degrees when one result lies just below 360
        // and the other just above 0.
        EXPECT_NEAR(M::Norm180(ours - library), 0.0, 1e-8)
            << "latitude " << latitude << ", ARMC " << armc << ": ours " << ours << ", library " << library;
        // The result range is half open: a full turn has to come back as 0, not 360.
        EXPECT_GE(ours, 0.0);
        EXPECT_LT(ours, 360.0);
    }
}
// Equator, tropics, mid-latitudes both sides, near and beyond the polar circles.
INSTANTIATE_TEST_SUITE_P(Latitudes, AscendantFromArmcTest,
                         ::testing::Values(0.0, 23.0, 40.7128, -33.8688, 51.4779, 60.0, 66.0, 70.0, -70.0, 80.0));

// The motion class against a numerical derivative of the Ascendant over the ARMC.
class AscendantMotionTest : public ::testing::TestWithParam<double> {};
TEST_P(AscendantMotionTest, FollowsTheSignOfTheAscendantsChangeWithTheArmc) {
    const double latitude = GetParam();
    const double h = 1e-4;
    int checked = 0;
    for (double armc = 1.0; armc < 360.0; armc += 3.0) {
        // The change is wrapped before the division. From 359.9999 to 0.0001 the Ascendant has
        // moved forward by 0.0002, and an unwrapped difference would give the slope the wrong
        // sign.
        const double change = M::Norm180(SPM::AscendantFromArmc(armc + h, latitude, kObliquity) -
                                         SPM::AscendantFromArmc(armc - h, latitude, kObliquity)) /
                              (2 * h);
        // The limits apply to the slope, not to the angle: a jump of 180 degrees across 2h =
        // 0.0002 gives a slope of 900,000. Near zero slope the sign is too weak to serve as a
        // reference.
        if (std::fabs(change) > 90.0 || std::fabs(change) < 1e-3) continue; // a jump or a standstill
        const MotionState expected = change > 0 ? MotionState::Direct : MotionState::Retrograde;
        EXPECT_EQ(SPM::AscendantMotion(armc, latitude, kObliquity), expected) << "latitude " << latitude << ", ARMC "
                                                                              << armc << ", change " << change;
        ++checked;
    }
    // The loop visits 120 ARMCs, so at most 19 may be skipped before the test fails for having
    // compared too little.
    EXPECT_GT(checked, 100);
}
INSTANTIATE_TEST_SUITE_P(Latitudes, AscendantMotionTest, ::testing::Values(0.0, 45.0, -52.0, 70.0, -75.0));

TEST(AscendantMotion, GoesBackwardsSomewhereBeyondThePolarCircleOnly) {
    // Scans the circle in half-degree steps, 720 samples, and stops at the first retrograde one; a
    // false result therefore means that none of the samples moved backwards.
    const auto anyRetrograde = [](double latitude) {
        for (double armc = 0.0; armc < 360.0; armc += 0.5)
            if (SPM::AscendantMotion(armc, latitude, kObliquity) == MotionState::Retrograde) return true;
        return false;
    };
    EXPECT_FALSE(anyRetrograde(0.0));
    EXPECT_FALSE(anyRetrograde(60.0));
    EXPECT_TRUE(anyRetrograde(70.0));
    EXPECT_TRUE(anyRetrograde(-70.0));
}

TEST(AscendantBreakArmcs, NoneAtTheEquatorOrAtMidLatitudes) {
    EXPECT_TRUE(SPM::AscendantBreakArmcs(0.0, kObliquity).empty());
    EXPECT_TRUE(SPM::AscendantBreakArmcs(51.5, kObliquity).empty());
    EXPECT_TRUE(SPM::AscendantBreakArmcs(-60.0, kObliquity).empty());
}

TEST(AscendantBreakArmcs, OneJustInsideThePolarLimitOnTheSideOfTheHemisphere) {
    // tan φ · tan ε = 0.995
    const double latitude = std::atan(0.995 / std::tan(kObliquity * M::DegToRad)) * M::RadToDeg;
    // With a product of 0.995 the sine would have to be about -1.005, so the equation for two
    // breaks has no solution. One break is still expected, exactly at 270, where the sine reaches
    // its minimum of -1.
    EXPECT_EQ(SPM::AscendantBreakArmcs(latitude, kObliquity), std::vector<double>{270.0});
    // In the southern hemisphere the product changes sign, which moves the single break to 90,
    // where the sine is +1.
    EXPECT_EQ(SPM::AscendantBreakArmcs(-latitude, kObliquity), std::vector<double>{90.0});
}

class BreakArmcTest : public ::testing::TestWithParam<double> {};
TEST_P(BreakArmcTest, TwoBeyondThePolarCircleWhereTheAscendantJumps) {
    const double latitude = GetParam();
    const auto breaks = SPM::AscendantBreakArmcs(latitude, kObliquity);
    // Fatal on a wrong size, because both entries are indexed below.
    ASSERT_EQ(breaks.size(), 2u);
    // At latitude 70 this is about 1.19, so the sine is about -0.84 and the breaks lie near 237.1
    // and 302.9 degrees. At -70 they mirror to about 57.1 and 122.9.
    const double t = std::tan(latitude * M::DegToRad) * std::tan(kObliquity * M::DegToRad);
    EXPECT_NEAR(std::sin(breaks[0] * M::DegToRad), -1.0 / t, 1e-12);
    EXPECT_NEAR(std::sin(breaks[1] * M::DegToRad), -1.0 / t, 1e-12);
    // Across each break the Ascendant jumps; a little away from it on either side it moves smoothly.
    for (double beta : breaks) {
        const double before = SPM::AscendantFromArmc(beta - 1e-6, latitude, kObliquity);
        const double after = SPM::AscendantFromArmc(beta + 1e-6, latitude, kObliquity);
        EXPECT_GT(std::fabs(M::Norm180(after - before)), 90.0) << "break " << beta;
        // Half a degree before the break, the same kind of tiny ARMC step must move the Ascendant
        // by less than 0.001 degrees, so the jump belongs to the break itself and not to a steep
        // stretch around it.
        const double left = SPM::AscendantFromArmc(beta - 0.5, latitude, kObliquity);
        const double leftNear = SPM::AscendantFromArmc(beta - 0.5 + 1e-6, latitude, kObliquity);
        EXPECT_LT(std::fabs(M::Norm180(leftNear - left)), 1e-3);
    }
    // Nowhere else: sampled across the circle, every other step is small.
    int jumps = 0;
    // A jump falls inside one of the 0.01-degree steps and is counted there once, so the total
    // must match the two breaks returned.
    for (double armc = 0.0; armc < 360.0; armc += 0.01) {
        const double change = std::fabs(M::Norm180(SPM::AscendantFromArmc(armc + 0.01, latitude, kObliquity) -
                                                   SPM::AscendantFromArmc(armc, latitude, kObliquity)));
        if (change > 90.0) ++jumps;
    }
    EXPECT_EQ(jumps, 2);
}
// tan 70 · tan 23.44 ≈ 1.19.
INSTANTIATE_TEST_SUITE_P(Latitudes, BreakArmcTest, ::testing::Values(70.0, -70.0, 69.6492, 80.0));

TEST(SecondaryProgressionMathFailures, UnknownRateAndReckoningAreRefusedByName) {
    try {
        SPM::DaysPerYear(static_cast<SecondaryProgressionRate>(7), 1.0, YearReckoning::Tropical);
        // Without this line a call that returns normally would let the test pass.
        FAIL() << "no failure";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "rate");
        EXPECT_EQ(e.Message(), "Unsupported secondary progression rate.");
    }
    try {
        // The minor rate is one whose factor depends on the reckoning, 27.321582 or 30, so an
        // unknown reckoning cannot be answered with a number here.
        SPM::DaysPerYear(SecondaryProgressionRate::Minor, 1.0, static_cast<YearReckoning>(5));
        FAIL() << "no failure";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "reckoning");
        EXPECT_EQ(e.Message(), "Unsupported year reckoning.");
    }
}

} // namespace
} // namespace Lumo::EventFinders
