// The spherical arithmetic of primary directions: the normalisations, the ecliptic-to-equatorial
// conversion, mundane positions and position circles, and the arcs of both methods checked against
// the independent computation of SphericalReference.h over a grid of points and latitudes.
#include "EventFinders/PrimaryDirectionMath.h"
#include "SphericalReference.h"

#include "Common/Exceptions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Lumo::EventFinders {
namespace {

using M = PrimaryDirectionMath;
using SwissEphemeris::DirectionMethod;
using SwissEphemeris::DirectionOmissionReason;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An input with its expected reductions: Norm360 lies in [0, 360), Norm180 in (-180, 180]. The
// half-turn belongs to the positive end, so both 180 and -180 give 180, while 190 gives -170.
struct NormCase {
    double In;
    double Norm360;
    double Norm180;
};

class NormalisationTest : public ::testing::TestWithParam<NormCase> {};

TEST_P(NormalisationTest, ReducesIntoTheCircle) {
    const auto& c = GetParam();
    EXPECT_EQ(M::Norm360(c.In), c.Norm360) << c.In;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(M::Norm360(c.In))) << "no negative zero for " << c.In;
    EXPECT_EQ(M::Norm180(c.In), c.Norm180) << c.In;
}

// The case -1e-20 guards the upper bound: adding 360 to it rounds to exactly 360, which lies
// outside the range and has to become 0. For several turns, -1070 plus three times 360 is 10.
INSTANTIATE_TEST_SUITE_P(Angles, NormalisationTest,
                         ::testing::Values(NormCase{-0.0, 0, 0}, NormCase{720, 0, 0}, NormCase{360, 0, 0},
                                           NormCase{-30, 330, -30}, NormCase{180, 180, 180},
                                           NormCase{-180, 180, 180}, NormCase{190, 190, -170},
                                           NormCase{-1e-20, 0, 0}, NormCase{725.5, 5.5, 5.5},
                                           NormCase{-1070, 10, 10}));

// A plain TEST may share the name of the parameterised fixture because the parameterised cases are
// registered under the prefixed suite name Angles/NormalisationTest.
TEST(NormalisationTest, NotANumberStaysNotANumber) {
    EXPECT_TRUE(std::isnan(M::Norm360(kNaN)));
    EXPECT_TRUE(std::isnan(M::Norm180(kNaN)));
}

TEST(NormArcTest, SnapsArcsWithinANanodegreeOfTheFullCircleToZero) {
    // This input is 5e-10 short of 360, inside the nanodegree, and so counts as no arc at all.
    // 359.99999 below is 1e-5 short and must survive as a nearly full circle.
    EXPECT_EQ(M::NormArc(359.9999999995), 0.0);
    EXPECT_EQ(M::NormArc(5e-10), 0.0);
    EXPECT_EQ(M::NormArc(-5e-10), 0.0);
    EXPECT_DOUBLE_EQ(M::NormArc(359.99999), 359.99999);
    EXPECT_DOUBLE_EQ(M::NormArc(-30), 330);
}

TEST(NormArcTest, ConjunctionAnglesAreThoseNearZeroOrTheFullCircle) {
    EXPECT_TRUE(M::IsConjunctionAngle(0));
    EXPECT_TRUE(M::IsConjunctionAngle(360));
    EXPECT_TRUE(M::IsConjunctionAngle(-0.0000000001));
    EXPECT_FALSE(M::IsConjunctionAngle(0.001));
    EXPECT_FALSE(M::IsConjunctionAngle(90));
    // NaN is near nothing, so it must not be taken for a conjunction.
    EXPECT_FALSE(M::IsConjunctionAngle(kNaN));
}

TEST(ToEquatorialTest, EquinoxAndSolsticePoints) {
    // At longitude 90 the declination equals the obliquity itself. With an obliquity of 0 the two
    // planes coincide and the declination must be 0.
    for (double eps : {23.4392911, 23.0, 0.0}) {
        auto equinox = M::ToEquatorial(0, 0, eps);
        EXPECT_EQ(equinox.RightAscension, 0.0);
        EXPECT_NEAR(equinox.Declination, 0.0, 1e-15);
        auto solstice = M::ToEquatorial(90, 0, eps);
        EXPECT_NEAR(solstice.RightAscension, 90.0, 1e-12);
        EXPECT_NEAR(solstice.Declination, eps, 1e-12);
    }
}

TEST(ToEquatorialTest, AgreesWithTheRotationOfTheEclipticVector) {
    const double eps = 23.44;
    for (double lon = 0; lon < 360; lon += 37.5) {
        for (double lat : {-8.0, 0.0, 5.25}) {
            // Rotate the ecliptic unit vector about the x axis by the obliquity.
            const auto v = TestReference::Unit(lon, lat);
            const double e = TestReference::Rad(eps);
            const double x = v[0], y = v[1] * std::cos(e) - v[2] * std::sin(e),
                         z = v[1] * std::sin(e) + v[2] * std::cos(e);
            const auto p = M::ToEquatorial(lon, lat, eps);
            // atan2 answers between -180 and 180, so it is wrapped to the 0 to 360 range of
            // ToEquatorial. Since the vector has length 1, its z component is the sine of the
            // declination.
            EXPECT_NEAR(p.RightAscension, TestReference::Wrap360(TestReference::Deg(std::atan2(y, x))), 1e-9)
                << lon << " " << lat;
            EXPECT_NEAR(p.Declination, TestReference::Deg(std::asin(z)), 1e-9) << lon << " " << lat;
        }
    }
}

TEST(ToEquatorialTest, ClampsTheSineOfTheDeclination) {
    // Ecliptic pole under a 90-degree obliquity: rounding can push the sine past 1.
    const auto p = M::ToEquatorial(90, 90, 90);
    EXPECT_FALSE(std::isnan(p.Declination));
}

struct MundaneCase {
    double HourAngleWest; // 0 upper meridian
    double Expected;
    const char* Where;
};

class MundanePositionTest : public ::testing::TestWithParam<MundaneCase> {};

// Mundane position runs with the daily motion: 0 at rising, 90 at the upper meridian, 180 at
// setting, 270 at the lower meridian. The rising and setting hour angles depend on declination and
// latitude, so they are worked out here and cannot stand in the table.
TEST_P(MundanePositionTest, PlacesTheCardinalPointsOfTheDiurnalCircle) {
    const auto& c = GetParam();
    const double latitude = 48.0, declination = 15.0;
    double ad = 0;
    ASSERT_TRUE(M::TryAscensionalDifference(declination, latitude, ad));
    // Here tan 15 times tan 48 is about 0.298, whose arcsine is 17.3, so the diurnal semi-arc is
    // about 107.3 degrees. North of the equator a northern declination lengthens it beyond 90.
    const double dsa = 90 + ad;
    // Hour angles of rising and setting are -DSA and +DSA.
    const double h = c.HourAngleWest == 1 ? dsa : c.HourAngleWest == -1 ? -dsa : c.HourAngleWest;
    const double armc = 100.0;
    // Starts at a value that is none of the expected positions, so an output left unwritten would
    // fail the comparison.
    double m = -1;
    // Hour angle west is ARMC minus right ascension, so the right ascension is ARMC minus h. The
    // rising point gets 100 + 107.3 = 207.3, the setting point -7.3, which Norm360 turns into
    // 352.7.
    ASSERT_TRUE(M::TryMundanePosition(EquatorialPosition{M::Norm360(armc - h), declination}, armc, latitude, m));
    EXPECT_NEAR(M::Norm180(m - c.Expected), 0.0, 1e-9) << c.Where;
}

// Hour angle 1 and -1 stand for the setting and rising points.
INSTANTIATE_TEST_SUITE_P(Cardinal, MundanePositionTest,
                         ::testing::Values(MundaneCase{-1, 0, "rising"}, MundaneCase{0, 90, "upper meridian"},
                                           MundaneCase{1, 180, "setting"}, MundaneCase{180, 270, "lower meridian"}));

TEST(MundanePositionTest, HourAngleOfTheCardinalMundanePositions) {
    const double latitude = 48.0, declination = 15.0;
    double ad = 0;
    ASSERT_TRUE(M::TryAscensionalDifference(declination, latitude, ad));
    double h = -1;
    ASSERT_TRUE(M::TryHourAngleForMundanePosition(90, declination, latitude, h));
    EXPECT_EQ(h, 0.0);
    ASSERT_TRUE(M::TryHourAngleForMundanePosition(180, declination, latitude, h));
    EXPECT_NEAR(h, 90 + ad, 1e-12);
    ASSERT_TRUE(M::TryHourAngleForMundanePosition(0, declination, latitude, h));
    EXPECT_NEAR(h, -(90 + ad), 1e-12);
    ASSERT_TRUE(M::TryHourAngleForMundanePosition(270, declination, latitude, h));
    // The lower meridian is reached at +180 and at -180 alike, so the sign is left open.
    EXPECT_NEAR(std::fabs(h), 180, 1e-12);
}

TEST(MundanePositionTest, HourAngleInvertsTheMundanePosition) {
    // All these pairs rise and set: the most extreme, latitude 66 with declination -20, gives a
    // tangent product of about 0.82, still below 1. A pair above 1 would stop the test at the
    // first ASSERT.
    for (double latitude : {-51.5, 0.0, 40.7, 66.0}) {
        for (double dec : {-20.0, 0.0, 12.0}) {
            for (double m = 0; m < 360; m += 17.5) {
                double h = 0, back = 0;
                ASSERT_TRUE(M::TryHourAngleForMundanePosition(m, dec, latitude, h));
                // The hour angle is turned back into a right ascension under an ARMC of 200, so
                // the round trip must return the m it began with.
                ASSERT_TRUE(M::TryMundanePosition(EquatorialPosition{M::Norm360(200 - h), dec}, 200, latitude, back));
                EXPECT_NEAR(M::Norm180(back - m), 0.0, 1e-9) << latitude << " " << dec << " " << m;
            }
        }
    }
}

TEST(CircumpolarTest, DeclinationThirtyFiveAtLatitudeSixtyNeverSets) {
    double out = 0;
    // A point rises and sets only while its declination stays below 90 minus the latitude, both
    // taken without sign. At 60 the limit is 30: for 35 the tangent product is about 1.21 and has
    // no arcsine, for 29 it is about 0.96. Opposite signs mean a point that stays below the
    // horizon, which is refused too.
    EXPECT_FALSE(M::TryAscensionalDifference(35, 60, out));
    EXPECT_FALSE(M::TryAscensionalDifference(-35, 60, out));
    EXPECT_FALSE(M::TryAscensionalDifference(35, -60, out));
    EXPECT_TRUE(M::TryAscensionalDifference(29, 60, out));
    // NaN has to be refused explicitly: a guard that only asks whether the product exceeds 1 is
    // false for NaN and would let it through.
    EXPECT_FALSE(M::TryAscensionalDifference(kNaN, 60, out));
    // The methods built on the ascensional difference must pass the refusal on as false and not
    // yield a number.
    EXPECT_FALSE(M::TryMundanePosition(EquatorialPosition{10, 35}, 0, 60, out));
    EXPECT_FALSE(M::TryHourAngleForMundanePosition(90, 35, 60, out));
    EXPECT_FALSE(M::TryObliqueAscensionUnderPole(EquatorialPosition{10, 35}, 60, out));
}

// A position circle runs through the north and south points of the horizon and the given point. If
// that point is on the equator, it is itself the crossing, whatever the latitude. The angle is
// counted from the meridian, positive towards greater right ascension.
TEST(PositionCircleTest, AnEquatorialPointMeetsTheEquatorAtItsOwnMeridianDistance) {
    for (double latitude : {-45.0, 0.0, 35.0, 70.0}) {
        for (double md = -175; md <= 180; md += 25) {
            double w = 0;
            ASSERT_TRUE(M::TryPositionCircleAngle(EquatorialPosition{M::Norm360(80 + md), 0.0}, 80, latitude, w));
            EXPECT_NEAR(M::Norm180(w - md), 0.0, 1e-9) << latitude << " " << md;
        }
    }
}

TEST(PositionCircleTest, UndefinedForTheHorizonsNorthPoint) {
    // At latitude 40 the north point of the horizon is on the lower meridian at declination 50.
    double w = 0;
    // All position circles pass through the north point, so none can be singled out for it. Its
    // altitude on the lower meridian is 50 + 40 - 90 = 0, which puts it exactly on the horizon.
    EXPECT_FALSE(M::TryPositionCircleAngle(EquatorialPosition{M::Norm360(10 + 180), 50}, 10, 40, w));
    DirectionOmissionReason reason{};
    double arc = 0;
    // The fixed point is the second position, again 180 degrees from the ARMC of 10. The reason
    // must be the position circle's own and neither of the two circumpolar ones passed in.
    EXPECT_FALSE(M::TrySolveArc(DirectionMethod::PositionCircle, EquatorialPosition{20, 0},
                                EquatorialPosition{190, 50}, 0, 10, 40,
                                DirectionOmissionReason::CircumpolarSignificator,
                                DirectionOmissionReason::CircumpolarPromissor, arc, reason));
    EXPECT_EQ(reason, DirectionOmissionReason::UndefinedPositionCircle);
}

TEST(PositionCircleTest, UnreachableWhenTheMovingPointHasNoObliqueAscension) {
    // A fixed point near the horizon's east point gives a pole close to the latitude; a moving point
    // of high declination has no oblique ascension under it.
    DirectionOmissionReason reason{};
    double arc = 0;
    // The fixed point is on the equator 90 degrees from the ARMC, so its circle is the horizon and
    // the pole equals the latitude, 60. For declination 40 the tangent product is about 1.45, so
    // no oblique ascension exists.
    EXPECT_FALSE(M::TrySolveArc(DirectionMethod::PositionCircle, EquatorialPosition{20, 40},
                                EquatorialPosition{100, 0}, 0, 10, 60,
                                DirectionOmissionReason::CircumpolarSignificator,
                                DirectionOmissionReason::CircumpolarPromissor, arc, reason));
    EXPECT_EQ(reason, DirectionOmissionReason::UnreachablePositionCircle);
}

TEST(SolveArcTest, RefusesAnUnsupportedMethod) {
    DirectionOmissionReason reason{};
    double arc = 0;
    // The exception is caught by hand because its parameter name and message are checked as well
    // as its type; FAIL covers a call that returns normally.
    try {
        M::TrySolveArc(static_cast<DirectionMethod>(7), EquatorialPosition{}, EquatorialPosition{}, 0, 0, 40,
                       DirectionOmissionReason::CircumpolarSignificator,
                       DirectionOmissionReason::CircumpolarPromissor, arc, reason);
        FAIL() << "no exception";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "method");
        EXPECT_EQ(e.Message(), "Unsupported primary direction method.");
    }
}

TEST(SolveArcTest, SemiArcFailuresNameTheSideThatIsCircumpolar) {
    DirectionOmissionReason reason{};
    double arc = 0;
    const auto fixedSide = DirectionOmissionReason::CircumpolarSignificator;
    // A different reason from the one the other tests pass, which shows that the solver hands back
    // the caller's value and does not choose a circumpolar reason itself.
    const auto movingSide = DirectionOmissionReason::CircumpolarPromissorRay;
    // Declination 35 exceeds the limit of 30 at latitude 60. Here the fixed point has it, in the
    // second call the moving one.
    EXPECT_FALSE(M::TrySolveArc(DirectionMethod::SemiArc, EquatorialPosition{10, 5}, EquatorialPosition{50, 35}, 0,
                                0, 60, fixedSide, movingSide, arc, reason));
    EXPECT_EQ(reason, fixedSide);
    EXPECT_FALSE(M::TrySolveArc(DirectionMethod::SemiArc, EquatorialPosition{10, 35}, EquatorialPosition{50, 5}, 0,
                                0, 60, fixedSide, movingSide, arc, reason));
    EXPECT_EQ(reason, movingSide);
}

TEST(SolveArcTest, APointDirectedToItsOwnPlaceHasArcZero) {
    for (auto method : {DirectionMethod::SemiArc, DirectionMethod::PositionCircle}) {
        for (double ra = 5; ra < 360; ra += 45) {
            const EquatorialPosition p{ra, -12.5};
            DirectionOmissionReason reason{};
            double arc = -1;
            ASSERT_TRUE(M::TrySolveArc(method, p, p, 0, 123.4, 51.5, DirectionOmissionReason::CircumpolarSignificator,
                                       DirectionOmissionReason::CircumpolarPromissor, arc, reason));
            // Exactly 0 is required: a difference that rounding leaves just under 360 would
            // otherwise read as a whole turn.
            EXPECT_EQ(arc, 0.0) << static_cast<int>(method) << " " << ra;
        }
    }
}

// Arcs of both methods against the independent computation, over a grid of places and points.
struct GridCase {
    // The test unpacks this struct by position. Both fields are doubles, so swapping them would
    // still compile and silently exchange latitude and ARMC.
    double Latitude;
    double Armc;
};

class ArcAgreementTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ArcAgreementTest, MatchesTheIndependentSphericalComputation) {
    const auto [latitude, armc] = GetParam();
    // The declinations stay within 23.4 degrees and the latitudes within 59.9, together less than
    // 90, so no point is circumpolar at any of the places. A point or place that breaks this bound
    // would make the position circle branch below fail.
    const std::vector<EquatorialPosition> points = {{3, 0},   {47, 18},   {101, -22}, {166, 9},  {211, -5},
                                                    {260, 23}, {299, -17}, {344, 12},  {130, 1}, {20, -23.4}};
    int compared = 0;
    for (const auto& moving : points) {
        for (const auto& fixed : points) {
            for (double offset : {0.0, 60.0, 90.0, 180.0, 270.0}) {
                DirectionOmissionReason reason{};
                double arc = 0;
                const bool semi = M::TrySolveArc(DirectionMethod::SemiArc, moving, fixed, offset, armc, latitude,
                                                 DirectionOmissionReason::CircumpolarSignificator,
                                                 DirectionOmissionReason::CircumpolarPromissor, arc, reason);
                auto expected = TestReference::SemiArcArc(moving.RightAscension, moving.Declination,
                                                          fixed.RightAscension, fixed.Declination, offset, armc,
                                                          latitude);
                // Solver and reference must first agree on whether an arc exists; if both refuse,
                // the semi-arc comparison is skipped without a failure.
                ASSERT_EQ(semi, expected.has_value());
                if (semi) {
                    // Folding the difference lets an arc just under 360 match one just above 0.
                    EXPECT_NEAR(M::Norm180(arc - *expected), 0.0, 1e-9)
                        << fmt::format("semi-arc lat {} armc {} M ({}, {}) F ({}, {}) offset {}", latitude, armc,
                                       moving.RightAscension, moving.Declination, fixed.RightAscension,
                                       fixed.Declination, offset);
                    ++compared;
                }
                const bool circle = M::TrySolveArc(DirectionMethod::PositionCircle, moving, fixed, offset, armc,
                                                   latitude, DirectionOmissionReason::CircumpolarSignificator,
                                                   DirectionOmissionReason::CircumpolarPromissor, arc, reason);
                auto expectedCircle = TestReference::PositionCircleArc(moving.RightAscension, moving.Declination,
                                                                       fixed.RightAscension, fixed.Declination,
                                                                       offset, armc, latitude);
                // Stricter than the semi-arc branch: both sides must give a usable arc, and a
                // refusal by either, or by both together, is reported as a failure.
                if (circle && expectedCircle && !std::isnan(*expectedCircle)) {
                    EXPECT_NEAR(M::Norm180(arc - *expectedCircle), 0.0, 1e-9)
                        << fmt::format("position circle lat {} armc {} M ({}, {}) F ({}, {}) offset {}", latitude,
                                       armc, moving.RightAscension, moving.Declination, fixed.RightAscension,
                                       fixed.Declination, offset);
                    ++compared;
                } else {
                    ADD_FAILURE() << fmt::format("position circle lat {} M ({}, {}) F ({}, {}) offset {}: solver {} "
                                                 "reference {}",
                                                 latitude, moving.RightAscension, moving.Declination,
                                                 fixed.RightAscension, fixed.Declination, offset, circle,
                                                 expectedCircle.has_value());
                }
            }
        }
    }
    // Keeps the test from passing when nothing was compared.
    EXPECT_GT(compared, 0);
}

// Places on both hemispheres and on the equator, where the ascensional difference is 0 and each
// semi-arc is 90 degrees.
INSTANTIATE_TEST_SUITE_P(Places, ArcAgreementTest,
                         ::testing::Values(GridCase{40.7, 17.3}, GridCase{-33.9, 250.0}, GridCase{0.0, 90.0},
                                           GridCase{59.9, 301.5}, GridCase{-54.8, 133.0}));

} // namespace
} // namespace Lumo::EventFinders
