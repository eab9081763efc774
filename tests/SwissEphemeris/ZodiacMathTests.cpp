// The circle arithmetic checked against a second computation in exact integer arithmetic: every
// angle of the table is a whole number of half degrees, so both sides work on exact values and
// wrap-around at 0/360 is decided without rounding.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "SwissEphemeris/ZodiacMath.h"

namespace Lumo::SwissEphemeris {
namespace {

constexpr int kCircle = 720; // half degrees in a full circle

int Mod(int value, int modulus) { return ((value % modulus) + modulus) % modulus; }
double Degrees(int halfDegrees) { return halfDegrees / 2.0; }

// Angles in half degrees around both ends of the circle and on the signs' and halves' edges,
// plus a few outside [0, 360) for the operations that normalise their inputs.
const std::vector<int> kAngles = {0, 1, 20, 30, 60, 359, 360, 361, 380, 699, 700, 719};
const std::vector<int> kWideAngles = {-740, -20, -1, 0, 1, 20, 359, 360, 361, 700, 719, 720, 740, 1081};

// Shorter-way signed separation of a from b in half degrees, in (-360, 360].
int ReferenceSeparation(int a, int b) {
    const int d = Mod(a - b, kCircle);
    return d > 360 ? d - kCircle : d;
}

// Whether a shorter-way move from `from` to `to` sweeps over `target`: forward moves cover
// [from, to), backward moves (including exactly half a circle) cover (to, from].
bool ReferenceCrossing(int from, int to, int target) {
    const int forward = Mod(to - from, kCircle);
    if (forward == 0) return false;
    if (forward < 360) return Mod(target - from, kCircle) < forward;
    const int backward = kCircle - forward;
    return Mod(from - target, kCircle) < backward;
}

TEST(ZodiacMath, SeparationsMatchIntegerArithmeticAcrossTheWrap) {
    for (int a : kWideAngles) {
        for (int b : kWideAngles) {
            SCOPED_TRACE(fmt::format("a = {}, b = {}", Degrees(a), Degrees(b)));
            const int expected = ReferenceSeparation(a, b);
            EXPECT_EQ(ZodiacMath::SignedSeparation(Degrees(a), Degrees(b)), Degrees(expected));
            EXPECT_EQ(ZodiacMath::AbsDegreeDifference(Degrees(a), Degrees(b)), Degrees(std::abs(expected)));
            EXPECT_EQ(ZodiacMath::Norm360(Degrees(a)), Degrees(Mod(a, kCircle)));
        }
    }
}

TEST(ZodiacMath, TravelTakesTheShorterWayWithOneWrap) {
    for (int from : kAngles) {
        for (int to : kAngles) {
            SCOPED_TRACE(fmt::format("from = {}, to = {}", Degrees(from), Degrees(to)));
            const double travel = ZodiacMath::Travel(Degrees(from), Degrees(to));
            // Shorter way: at most half a circle, and it lands on `to`.
            EXPECT_LE(std::fabs(travel), 180.0);
            EXPECT_EQ(ZodiacMath::Norm360(Degrees(from) + travel), Degrees(to));
            // Exactly half a circle keeps the direction of the plain difference.
            if (std::abs(to - from) == 360) {
                EXPECT_EQ(travel, Degrees(to - from));
            }
        }
    }
}

TEST(ZodiacMath, CrossingsMatchASweptIntervalTest) {
    for (int from : kWideAngles) {
        for (int to : kAngles) {
            for (int target : kWideAngles) {
                SCOPED_TRACE(fmt::format("from = {}, to = {}, target = {}", Degrees(from), Degrees(to), Degrees(target)));
                EXPECT_EQ(ZodiacMath::CrossingOccurred(Degrees(from), Degrees(to), Degrees(target)),
                          ReferenceCrossing(from, to, target));
            }
        }
    }
}

TEST(ZodiacMath, AspectsMatchCircularDistanceToTheDirectedAngle) {
    const std::vector<int> aspectAngles = {0, 60, 120, 180, 240, 360, 540, 700};
    const std::vector<int> orbs = {0, 1, 16, 20};
    for (int a : kAngles) {
        for (int b : kAngles) {
            for (int angle : aspectAngles) {
                for (int orb : orbs) {
                    SCOPED_TRACE(fmt::format("a = {}, b = {}, angle = {}, orb = {}", Degrees(a), Degrees(b),
                                             Degrees(angle), Degrees(orb)));
                    const int separation = Mod(a - b, kCircle);
                    const int gap = Mod(separation - angle, kCircle);
                    const bool expected = std::min(gap, kCircle - gap) <= orb;
                    EXPECT_EQ(ZodiacMath::IsAspecting(Degrees(a), Degrees(b), Degrees(angle), Degrees(orb)), expected);
                }
            }
        }
    }
}

TEST(ZodiacMath, SignsOfDeclinationAdmitParallelsAndContraparallels) {
    struct Case {
        double d1, d2;
        bool parallel, contraparallel;
    };
    const Case cases[] = {
        {10, 5, true, false},   {-10, -5, true, false}, {10, -5, false, true}, {-10, 5, false, true},
        {0, 5, true, false},    {0, -5, true, false},   {0, 0, true, false},   {-0.0, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} and {}", c.d1, c.d2));
        EXPECT_EQ(ZodiacMath::SignsAdmitParallel(c.d1, c.d2), c.parallel);
        EXPECT_EQ(ZodiacMath::SignsAdmitContraparallel(c.d1, c.d2), c.contraparallel);
    }
}

TEST(ZodiacMath, GetSignMatchesTheSliceJustAboveAndBelowEveryBoundary) {
    for (int k = 0; k < 12; ++k) {
        const double boundary = 30.0 * k;
        SCOPED_TRACE(fmt::format("boundary {}", boundary));
        EXPECT_EQ(static_cast<int>(ZodiacMath::GetSign(boundary)), k + 1);
        EXPECT_EQ(static_cast<int>(ZodiacMath::GetSign(std::nextafter(boundary, 400.0))), k + 1);
        if (k > 0) {
            EXPECT_EQ(static_cast<int>(ZodiacMath::GetSign(std::nextafter(boundary, -1.0))), k);
        }
    }
    EXPECT_EQ(ZodiacMath::GetSign(std::nextafter(360.0, 0.0)), ZodiacSign::Pisces);
}

// Great-circle distance from unit vectors, a second computation independent of the haversine.
double VectorDistance(double lon1, double lat1, double lon2, double lat2) {
    const double r = M_PI / 180.0;
    const double x1 = std::cos(lat1 * r) * std::cos(lon1 * r), y1 = std::cos(lat1 * r) * std::sin(lon1 * r),
                 z1 = std::sin(lat1 * r);
    const double x2 = std::cos(lat2 * r) * std::cos(lon2 * r), y2 = std::cos(lat2 * r) * std::sin(lon2 * r),
                 z2 = std::sin(lat2 * r);
    const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), x1 * x2 + y1 * y2 + z1 * z2) / r;
}

TEST(ZodiacMath, AngularDistanceMatchesTheVectorAngle) {
    struct Case {
        double lon1, lat1, lon2, lat2;
    };
    const Case cases[] = {
        {0, 0, 0, 0},        {359, 0, 1, 0},     {10, 5, 350, -5},    {0, 0, 180, 0},     {0, 90, 123, -90},
        {45, 89.9, 225, 89.9}, {100, 20, 101, 21}, {200, -30, 20, 30}, {0, 0, 90, 0},      {12.5, -45, 192.5, 44.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("({}, {}) to ({}, {})", c.lon1, c.lat1, c.lon2, c.lat2));
        const double expected = VectorDistance(c.lon1, c.lat1, c.lon2, c.lat2);
        EXPECT_NEAR(ZodiacMath::AngularDistance(c.lon1, c.lat1, c.lon2, c.lat2), expected, 1e-9);
        EXPECT_NEAR(ZodiacMath::AngularDistance(c.lon2, c.lat2, c.lon1, c.lat1), expected, 1e-9);
    }
}

} // namespace
} // namespace Lumo::SwissEphemeris
