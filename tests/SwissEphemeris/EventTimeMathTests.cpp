// The root finders on functions whose roots are known in closed form, at the magnitude of Julian
// days (where a double resolves about 4.7e-10 day) and near zero.
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/ZodiacMath.h"

namespace Lumo::SwissEphemeris {
namespace {

constexpr double kTolerance = 5e-10;

struct RootCase {
    const char* name;
    double root;  // where f changes sign
    double a, b;  // bracket
};

// Roots at J2000-like Julian days, near the top of the supported range and near zero.
const RootCase kRoots[] = {
    {"J2000", 2451545.123456789, 2451544.0, 2451546.5},
    {"year 3499", 3199999.987654321, 3199990.0, 3200010.0},
    {"root near the bracket start", 2451545.0000000007, 2451545.0, 2451546.0},
    {"root near the bracket end", 2460000.9999999991, 2460000.0, 2460001.0},
    {"small times", 0.3, 0.0, 1.0},
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

// Functions of (t - root) with a simple sign change at the root and slopes of at least 2 per
// day there, so that a value below 1e-9 also means a time within 5e-10 day.
struct Shape {
    const char* name;
    double (*f)(double u);
};
const Shape kShapes[] = {
    {"fast linear (Moon-like, degrees)", [](double u) { return 13.176 * u; }},
    {"sine", [](double u) { return 40.0 * std::sin(u / 7.0); }},
    {"strongly convex", [](double u) { return std::exp(3.0 * u) - 1.0 + u; }},
    {"strongly concave", [](double u) { return 1.0 - std::exp(-3.0 * u) + u; }},
    {"cubic with flat shoulders", [](double u) { return u * u * u + 2.0 * u; }},
    {"falling", [](double u) { return -2.5 * u - 0.3 * u * u * u; }},
};

class RootFinderTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootFinderTest, IllinoisRefinementFindsTheRoot) {
    const RootCase& c = GetParam();
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        struct State {
            double root;
            double (*f)(double);
        };
        int evaluations = 0;
        const auto f = [&evaluations](const State& s, double t) {
            ++evaluations;
            return s.f(t - s.root);
        };
        const State state{c.root, shape.f};
        const double found = EventTimeMath::RefineZeroCrossing(state, f, c.a, c.b, shape.f(c.a - c.root),
                                                               shape.f(c.b - c.root));
        EXPECT_NEAR(found, c.root, kTolerance);
        // The Illinois step keeps the bracket shrinking from both sides; plain regula falsi
        // needs hundreds of steps on the convex shape.
        EXPECT_LE(evaluations, 40);
    }
}

// The bisections stop once half the bracket is within the tolerance and return the middle of
// that half, so their answer lies within 1.5 tolerances of the event (plus the spacing of
// doubles at the magnitude of the times); half the tolerance gives an answer within one.
double BisectionBound(double tolerance, double t) {
    return 1.5 * tolerance + (std::nextafter(t, 1e300) - t);
}

TEST_P(RootFinderTest, BisectionOnAConditionFindsTheEvent) {
    const RootCase& c = GetParam();
    for (double tolerance : {kTolerance, kTolerance / 2}) {
        SCOPED_TRACE(fmt::format("tolerance {}", tolerance));
        int evaluations = 0;
        const double found = EventTimeMath::BisectCondition(
            c.a, c.b, [&](double t) { ++evaluations; return t >= c.root; }, tolerance);
        EXPECT_NEAR(found, c.root, BisectionBound(tolerance, c.root));
        if (tolerance < kTolerance) {
            EXPECT_NEAR(found, c.root, kTolerance);
        }
        // One evaluation per halving.
        EXPECT_LE(evaluations, static_cast<int>(std::ceil(std::log2((c.b - c.a) / tolerance))) + 1);
    }
}

TEST_P(RootFinderTest, RateZeroCrossingFindsTheStation) {
    const RootCase& c = GetParam();
    // A retrograde station: the rate turns from positive to negative at the root.
    const auto rate = [&c](double t) {
        const double u = t - c.root;
        return -0.2 * u * (1.0 + u * u);
    };
    EXPECT_NEAR(EventTimeMath::RefineRateZeroCrossing(c.a, c.b, rate(c.b), rate), c.root,
                BisectionBound(kTolerance, c.root));
    // And a direct station, the other way round.
    const auto turning = [&rate](double t) { return -rate(t); };
    EXPECT_NEAR(EventTimeMath::RefineRateZeroCrossing(c.a, c.b, turning(c.b), turning), c.root,
                BisectionBound(kTolerance, c.root));
}

INSTANTIATE_TEST_SUITE_P(Brackets, RootFinderTest, ::testing::ValuesIn(kRoots),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(EventTimeMath, ThresholdCrossingAcrossZeroDegreesIsFound) {
    // A body moving 1.1 degrees per day reaches 0 degrees (360) from 350.
    struct State {
        double t0;
        double target;
    };
    const auto f = [](const State& s, double t) {
        const double longitude = ZodiacMath::Norm360(350.0 + 2.1 * (t - s.t0));
        return EventTimeMath::ComputeSignedErrorForThreshold(longitude, s.target, true);
    };
    const State state{2451545.0, 0.0};
    const double a = 2451545.0;
    const double b = 2451550.0;
    const double expected = 2451545.0 + 10.0 / 2.1;
    EXPECT_NEAR(EventTimeMath::RefineZeroCrossing(state, f, a, b, f(state, a), f(state, b)), expected, kTolerance);
}

TEST(EventTimeMath, FindersEndWhenTheBracketCannotBeSplit) {
    // Beyond 2^22 days two neighbouring doubles are 9.3e-10 apart, wider than the tolerance.
    const double a = 5000000.0;
    const double b = std::nextafter(a, 1e7);
    ASSERT_GT(b - a, kTolerance);
    const auto f = [a](int, double t) { return t > a ? 1.0 : -1.0; };
    const double found = EventTimeMath::RefineZeroCrossing(0, f, a, b, -1.0, 1.0);
    EXPECT_TRUE(found == a || found == b);

    // A tolerance below the resolution of the times.
    const double root = 2451545.3;
    const double bisected = EventTimeMath::BisectCondition(2451545.0, 2451546.0, [root](double t) { return t >= root; }, 0.0);
    EXPECT_NEAR(bisected, root, 1e-9);

    // A bracket with a missing end gives NaN instead of running forever.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(EventTimeMath::RefineZeroCrossing(0, f, nan, b, -1.0, 1.0)));
}

TEST(EventTimeMath, WithoutASignChangeTheRefinementEndsNearABracketEnd) {
    // Both ends positive and far from zero: the loop still ends, near one end of the bracket.
    const auto f = [](int, double t) { return 1.0 + t * t; };
    const double found = EventTimeMath::RefineZeroCrossing(0, f, -1.0, 2.0, 2.0, 5.0);
    EXPECT_TRUE(std::fabs(found + 1.0) <= kTolerance || std::fabs(found - 2.0) <= kTolerance) << found;
}

// The station test on a longitude that moves as a parabola around its station at ts:
// lon(t) = L0 + A (t - ts)^2 / 2, so the rate at t is A (t - ts).
TEST(EventTimeMath, StationSamplesClassifyByTimeToTheStation) {
    constexpr double kSecond = 1.0 / 86400.0;
    constexpr double kHalfInterval = 0.00390625;
    struct Case {
        int body;
        double secondsFromStation;
        double acceleration;  // degrees per day squared
        MotionState expected;
    };
    const Case cases[] = {
        {4, 0.0, 0.02, MotionState::Stationary},   {5, 0.5, 0.02, MotionState::Stationary},
        {5, -0.5, 0.02, MotionState::Stationary},  {4, 0.65, 0.02, MotionState::Stationary},
        {5, 0.65, 0.02, MotionState::Direct},      {5, -0.65, 0.02, MotionState::Retrograde},
        {4, 0.75, 0.02, MotionState::Direct},      {4, -0.75, 0.02, MotionState::Retrograde},
        {2, 0.65, -0.5, MotionState::Retrograde},  {2, -0.65, -0.5, MotionState::Direct},
        {1, 30.0, 0.3, MotionState::Direct},       {6, -0.55, 0.001, MotionState::Stationary},
    };
    for (double l0 : {123.0, 359.99999995}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fmt::format("body {}, {} s from the station, L0 = {}", c.body, c.secondsFromStation, l0));
            const double u = c.secondsFromStation * kSecond;
            const auto longitude = [&](double du) {
                return ZodiacMath::Norm360(l0 + c.acceleration * (u + du) * (u + du) / 2.0);
            };
            double rate = std::nan("");
            const MotionState state = EventTimeMath::ClassifyStationSamples(
                c.body, kHalfInterval, longitude(-kHalfInterval), longitude(0.0), longitude(kHalfInterval), rate);
            EXPECT_EQ(state, c.expected);
            EXPECT_NEAR(rate, c.acceleration * u, 1e-9);
        }
    }
}

} // namespace
} // namespace Lumo::SwissEphemeris
