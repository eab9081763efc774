// The pure parts of the solar arc: year and month lengths, arc multiples, the unwrapped advance and
// Newton's resolution of years, driven by samplers whose answers are known in closed form.
#include "EventFinders/SolarArcMath.h"
#include "EventFinders/YearReckoningMath.h"

#include "Common/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Lumo::EventFinders {
namespace {

using SwissEphemeris::ArcMultiple;
using SwissEphemeris::YearReckoning;

TEST(YearReckoningMathTest, YearAndMonthLengths) {
    EXPECT_EQ(YearReckoningMath::YearDays(YearReckoning::Tropical), 365.24219);
    EXPECT_EQ(YearReckoningMath::YearDays(YearReckoning::Prophetic), 360.0);
    EXPECT_EQ(YearReckoningMath::MonthDays(YearReckoning::Tropical), 27.321582);
    EXPECT_EQ(YearReckoningMath::MonthDays(YearReckoning::Prophetic), 30.0);
}

TEST(YearReckoningMathTest, RefusesAnUnknownReckoning) {
    for (auto call : {&YearReckoningMath::YearDays, &YearReckoningMath::MonthDays}) {
        try {
            call(static_cast<YearReckoning>(2));
            FAIL() << "no exception";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "reckoning");
            EXPECT_EQ(e.Message(), "Unsupported year reckoning.");
        }
    }
}

struct FactorCase {
    ArcMultiple Multiple;
    double Factor;
};
class MultipleFactorTest : public ::testing::TestWithParam<FactorCase> {};
TEST_P(MultipleFactorTest, GivesTheFactorOfEachMultiple) {
    EXPECT_EQ(SolarArcMath::MultipleFactor(GetParam().Multiple), GetParam().Factor);
}
INSTANTIATE_TEST_SUITE_P(Multiples, MultipleFactorTest,
                         ::testing::Values(FactorCase{ArcMultiple::Whole, 1}, FactorCase{ArcMultiple::Half, 0.5},
                                           FactorCase{ArcMultiple::Double, 2},
                                           FactorCase{ArcMultiple::NegativeWhole, -1},
                                           FactorCase{ArcMultiple::NegativeHalf, -0.5},
                                           FactorCase{ArcMultiple::NegativeDouble, -2}));

TEST(MultipleFactorTest, RefusesAnUnknownMultiple) {
    try {
        SolarArcMath::MultipleFactor(static_cast<ArcMultiple>(6));
        FAIL() << "no exception";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "multiple");
        EXPECT_EQ(e.Message(), "Unsupported arc multiple.");
    }
}

constexpr double kNatalDay = 2451545.0;

// A Sun that moves by a fixed rate plus a yearly wobble, wrapped into [0, 360) as an ephemeris gives it.
SolarArcMath::Sampler WobblingSun(double start, int* calls = nullptr) {
    return [=](double jd) {
        if (calls) ++*calls;
        const double t = jd - kNatalDay;
        return std::fmod(start + 0.9856473 * t + 1.9 * std::sin(t * 2 * M_PI / 365.25) + 3600.0, 360.0);
    };
}

TEST(SolarArcNewtonTest, AnArcOfZeroTakesNoYears) {
    int calls = 0;
    auto sun = WobblingSun(283.5, &calls);
    double years = -1;
    ASSERT_TRUE(SolarArcMath::TryResolveTrueSolarArcYears(sun, kNatalDay, sun(kNatalDay), 0.0, 1.0, years));
    EXPECT_EQ(years, 0.0);
    EXPECT_EQ(calls, 2) << "the natal sample and one check";
}

TEST(SolarArcNewtonTest, AMeanMovingSunIsExactAtTheFirstEstimate) {
    for (double dayFactor : {1.0, 0.997269566}) {
        int calls = 0;
        auto sun = [&](double jd) {
            ++calls;
            return std::fmod(350.0 + 0.9856473 * (jd - kNatalDay), 360.0);
        };
        double years = 0;
        ASSERT_TRUE(SolarArcMath::TryResolveTrueSolarArcYears(sun, kNatalDay, 350.0, 47.25, dayFactor, years));
        EXPECT_NEAR(years, 47.25 / (0.9856473 * dayFactor), 1e-12);
        EXPECT_EQ(calls, 1) << "no slope was needed";
    }
}

TEST(SolarArcNewtonTest, ResolvesTheYearsOfAWobblingSun) {
    for (double arc : {0.5, 30.0, 75.3, 200.0, 359.0, 420.0}) {
        for (double dayFactor : {1.0, 0.997269566}) {
            auto sun = WobblingSun(120.0);
            double years = 0;
            ASSERT_TRUE(SolarArcMath::TryResolveTrueSolarArcYears(sun, kNatalDay, sun(kNatalDay), arc, dayFactor, years))
                << arc;
            // The advance reached after those years is the arc.
            EXPECT_NEAR(SolarArcMath::AdvanceAt(sun, kNatalDay, sun(kNatalDay), years, dayFactor), arc, 1e-9) << arc;
        }
    }
}

TEST(SolarArcNewtonTest, FailsWithZeroYearsWhenTheSunDoesNotMoveForward) {
    double years = 5;
    auto still = [](double) { return 100.0; };
    EXPECT_FALSE(SolarArcMath::TryResolveTrueSolarArcYears(still, kNatalDay, 100.0, 10.0, 1.0, years));
    EXPECT_EQ(years, 0.0);
    years = 5;
    auto backward = [](double jd) { return std::fmod(3600.0 - (jd - kNatalDay), 360.0); };
    EXPECT_FALSE(SolarArcMath::TryResolveTrueSolarArcYears(backward, kNatalDay, 0.0, 10.0, 1.0, years));
    EXPECT_EQ(years, 0.0);
    auto nan = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
    EXPECT_FALSE(SolarArcMath::TryResolveTrueSolarArcYears(nan, kNatalDay, 0.0, 10.0, 1.0, years));
    EXPECT_EQ(years, 0.0);
}

TEST(SolarArcNewtonTest, GivesUpAfterTwentyFourStepsOfThreeSamples) {
    // A Sun that jumps once a day never takes a value strictly between its steps, so an arc that
    // falls between two steps is never reached; each step samples three times.
    int calls = 0;
    auto stairs = [&](double jd) {
        ++calls;
        return std::fmod(0.9856473 * std::floor(jd - kNatalDay), 360.0);
    };
    double years = 3;
    EXPECT_FALSE(SolarArcMath::TryResolveTrueSolarArcYears(stairs, kNatalDay, 0.0, 40.3, 1.0, years));
    EXPECT_EQ(years, 0.0);
    EXPECT_EQ(calls, 72);
}

TEST(SolarArcAdvanceTest, DoesNotWrapPastTheFullCircle) {
    auto sun = WobblingSun(10.0);
    // 400 years at 1 day per year is about 394 degrees.
    const double advance = SolarArcMath::AdvanceAt(sun, kNatalDay, sun(kNatalDay), 400.0, 1.0);
    EXPECT_GT(advance, 360.0);
    const double t = 400.0;
    EXPECT_NEAR(advance, 0.9856473 * t + 1.9 * std::sin(t * 2 * M_PI / 365.25), 1e-9);
    // A faster rate (many ephemeris days per year) goes further still.
    EXPECT_GT(SolarArcMath::AdvanceAt(sun, kNatalDay, sun(kNatalDay), 2.0, 365.25), 700.0);
}

} // namespace
} // namespace Lumo::EventFinders
