/*
 * Checks how chart points are paired into aspect hits and how the motion of a hit is classified,
 * with positions and speeds set by hand instead of calculated. Small builders turn a body number
 * and a few values into a point, and tables of named cases feed the parameterised tests. The pair
 * factory is tested on plain lists of bodies, and the classifier gets hits built by hand, so a
 * failure in either does not have to be traced through the matcher.
 */
#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/AspectMotionClassifier.h"
#include "Common/Exceptions.h"
#include "RecordGenerators/BodyPairsFactory.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

using namespace Lumo;
using namespace Lumo::ChartEngine;
using namespace Lumo::SwissEphemeris;
using Lumo::RecordGenerators::BodyPairsFactory;

namespace {

const GeoEphemerisBodies& Geo() {
    static const GeoEphemerisBodies catalogue;
    return catalogue;
}

constexpr std::int32_t Sun = 0, Moon = 1, Mars = 4, Jupiter = 5, Asc = 1000, Mc = 1001, Desc = 1002, Vertex = 1004;

// The catalogue does not list the Vertex, so it is made by hand; other numbers are looked up.
Body BodyOf(std::int32_t nbr) {
    if (nbr == Vertex) return Body{Vertex, "Vertex", "Vx", BodyType::DiurnalAngle, false};
    return Geo().GetBody(nbr);
}

// The flag after the speed is derived from its sign, so the two cannot disagree. Callers that
// leave out the defaults get a primary point at latitude 0 moving forward.
ChartPoint Point(std::int32_t nbr, double longitude, double latitude = 0.0,
                 ChartPointGroup group = ChartPointGroup::Primary, double speed = 1.0, double latitudeSpeed = 0.0) {
    return ChartPoint{BodyOf(nbr), group, longitude, latitude, speed, speed < 0, latitudeSpeed, 1.0};
}

const ChartFrame Ecliptic{};
const ChartFrame EquatorialFrame{ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial};

std::vector<AspectHit> MatchLongitude(const std::vector<ChartPoint>& points, const std::vector<AspectDefinition>& defs,
                                      bool transit = false) {
    return AspectMatcher::Match(points, transit, defs, {}, Ecliptic);
}

} // namespace

// Longitude cases for the pair (Sun as A, Jupiter as B: the Sun ranks lower).
struct LongitudeCase {
    const char* Name;
    double LongitudeA, LongitudeB, Angle, Orb;
    bool Hit;
    // Phase is A minus B brought into [0, 360), Offset is the signed distance from the aspect
    // angle to the phase by the shorter way, and Separation is the shorter arc between the points.
    // For A at 355, B at 2 and angle 0 the difference is -7, which gives 353, -7 and 7. The test
    // does not read these values when Hit is false.
    double Phase, Offset, Separation;
};

class LongitudeMatch : public ::testing::TestWithParam<LongitudeCase> {};

TEST_P(LongitudeMatch, PhaseOffsetAndSeparation) {
    const auto& c = GetParam();
    const auto hits = MatchLongitude({Point(Sun, c.LongitudeA), Point(Jupiter, c.LongitudeB)}, {{c.Angle, c.Orb}});
    ASSERT_EQ(hits.size(), c.Hit ? 1u : 0u);
    if (!c.Hit) return;
    const auto& hit = hits[0];
    EXPECT_EQ(hit.A.Body.Nbr, Sun);
    EXPECT_EQ(hit.B.Body.Nbr, Jupiter);
    EXPECT_EQ(hit.Kind, ChartAspectKind::Longitude);
    EXPECT_EQ(hit.AspectAngle, std::optional<double>(c.Angle));
    ASSERT_TRUE(hit.PhaseAngle.has_value());
    EXPECT_NEAR(*hit.PhaseAngle, c.Phase, 1e-9);
    EXPECT_NEAR(hit.OrbOffset, c.Offset, 1e-9);
    EXPECT_NEAR(hit.Separation, c.Separation, 1e-9);
}

// Direction matters: A at 10 and B at 100 give -90, hence phase 270, so the 90 definition misses
// and the 270 one fits. An opposition needs only one definition, since 177 and 183 both lie within
// 8 of 180, with offsets -3 and 3. The orb limit is inclusive: phase 95 fits 90 with orb 5, phase
// 95.001 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, LongitudeMatch,
    ::testing::Values(
        LongitudeCase{"SquareAhead", 100, 10, 90, 5, true, 90, 0, 90},
        LongitudeCase{"SquareBehindDoesNotMatch90", 10, 100, 90, 5, false, 0, 0, 0},
        LongitudeCase{"SquareBehindMatches270", 10, 100, 270, 5, true, 270, 0, 90},
        LongitudeCase{"ConjunctionAcrossZero", 355, 2, 0, 8, true, 353, -7, 7},
        LongitudeCase{"ConjunctionAcrossZeroOtherWay", 2, 355, 0, 8, true, 7, 7, 7},
        LongitudeCase{"OppositionIsNotAConjunction", 190, 10, 0, 8, false, 0, 0, 0},
        LongitudeCase{"OppositionMatches180", 190, 10, 180, 8, true, 180, 0, 180},
        LongitudeCase{"OppositionWithinOrb", 187, 10, 180, 8, true, 177, -3, 177},
        LongitudeCase{"OppositionWrapsToMinus180Side", 10, 187, 180, 8, true, 183, 3, 177},
        LongitudeCase{"ConjunctionIsNotAnOpposition", 10, 12, 180, 8, false, 0, 0, 0},
        LongitudeCase{"OrbEdgeIncluded", 105, 10, 90, 5, true, 95, 5, 95},
        LongitudeCase{"JustOutsideOrb", 105.001, 10, 90, 5, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The phase is 90, which is 5 short of the first angle and exactly on the second. The looser fit
// still comes first, because hits follow the list and not the closeness.
TEST(AspectMatcherTest, TwoFittingDefinitionsGiveTwoHitsInDefinitionOrder) {
    const auto hits = MatchLongitude({Point(Sun, 100), Point(Jupiter, 10)}, {{95, 10}, {90, 5}, {0, 1}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].AspectAngle, std::optional<double>(95));
    EXPECT_EQ(hits[1].AspectAngle, std::optional<double>(90));
}

// Points from outside a calculation (a dragged ghost, a file) may carry longitudes outside [0, 360)
// or NaN, and a caller may ask for many definitions at once: every definition that IsAspecting admits
// for the pair gives one hit, in definition order, with the phase Norm360 gives.
TEST(AspectMatcherTest, AnyLongitudeAndAnyNumberOfDefinitionsFollowIsAspecting) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The 150 steps of 7.3 degrees go round the circle about three times, so step 50 lands on 5
    // (365 less 360), between earlier angles. With orbs from 0.5 to 6.5 the windows overlap, and
    // one phase can fit several definitions.
    std::vector<AspectDefinition> defs;
    // Every angle once, so that a hit names its definition.
    for (int i = 0; i < 150; ++i) defs.push_back({std::fmod(i * 7.3, 360.0), 0.5 + (i % 7)});
    // Windows at and across the ends of the circle, outside it, inside out, huge, not a number.
    for (const AspectDefinition d : std::initializer_list<AspectDefinition>{
             {0.01, 0}, {359.75, 0.5}, {0.25, 0.5}, {400, 45}, {-30, 40}, {180.01, -5}, {10.01, -20}, {90.01, 200},
             {1e16, 1e16 - 100}, {-1e16, 2e16}, {45.01, inf}, {inf, inf}, {nan, 5}, {45.02, nan}})
        defs.push_back(d);
    // longitude of A (the Sun), of B (Jupiter)
    const std::pair<double, double> cases[] = {
        {100, 10}, {10, 100}, {-30, 20}, {725.25, 3}, {359.999, 0.001}, {0, 359.5}, {-720, 45}, {1e6, -1e6},
        {nan, 10}, {0, 0}, {99, 0}, {359.5, 0}, {0.5, 0}, {180, 5}, {5, 180}, {10.25, 10}, {10, 10.25}};
    for (const auto& [a, b] : cases) {
        // Angles are compared as bit patterns because a NaN is unequal to itself as a double,
        // which would make a correct list that contains one look wrong.
        std::vector<std::uint64_t> expected;
        for (const auto& d : defs)
            if (ZodiacMath::IsAspecting(a, b, d.Angle, d.Orb)) expected.push_back(std::bit_cast<std::uint64_t>(d.Angle));
        // Jupiter is passed first although the phase is counted from it to the Sun, so the matcher
        // has to orient the pair by rank. For 725.25 and 3 the difference 722.25 becomes phase
        // 2.25.
        const auto hits = MatchLongitude({Point(Jupiter, b), Point(Sun, a)}, defs);
        std::vector<std::uint64_t> actual;
        for (const auto& hit : hits) {
            actual.push_back(std::bit_cast<std::uint64_t>(*hit.AspectAngle));
            EXPECT_EQ(hit.A.Body.Nbr, Sun);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*hit.PhaseAngle), std::bit_cast<std::uint64_t>(ZodiacMath::Norm360(a - b)))
                << a << " " << b;
        }
        EXPECT_EQ(actual, expected) << "A at " << a << ", B at " << b;
    }
}

// Both 90 and 270 are offered so that a pair taken the wrong way round would still hit, but with
// the other angle: the Sun at 100 and Jupiter at 10 give 90 with the Sun as A and 270 with Jupiter
// as A.
TEST(AspectMatcherTest, CatalogueRankOrientsPairsWhateverThePointOrder) {
    // Jupiter listed first: the Sun still is A. The Ascendant ranks above the Sun, so it is A.
    auto hits = MatchLongitude({Point(Jupiter, 10), Point(Sun, 100)}, {{90, 5}, {270, 5}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].A.Body.Nbr, Sun);
    EXPECT_EQ(hits[0].AspectAngle, std::optional<double>(90));

    hits = MatchLongitude({Point(Sun, 10), Point(Asc, 100)}, {{90, 5}, {270, 5}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].A.Body.Nbr, Asc);
    EXPECT_EQ(hits[0].AspectAngle, std::optional<double>(90));

    // The Vertex is unknown to the catalogue (rank 0) and is always A.
    hits = MatchLongitude({Point(Sun, 10), Point(Vertex, 100)}, {{90, 5}, {270, 5}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].A.Body.Nbr, Vertex);
}

// The positions put each of the six pairs exactly on one of the four angles, for example Asc and
// Desc at 180 and Asc and Vertex at 0. The empty result therefore comes from the body type and not
// from the orbs.
TEST(AspectMatcherTest, TwoDiurnalAnglesNeverFormAHit) {
    const auto hits = MatchLongitude({Point(Asc, 10), Point(Desc, 190), Point(Mc, 100), Point(Vertex, 10)},
                                     {{0, 10}, {90, 10}, {180, 10}, {270, 10}});
    EXPECT_TRUE(hits.empty());
}

TEST(AspectMatcherTest, TransitPairingPairsPrimaryWithNatalOnly) {
    const std::vector<ChartPoint> points{
        Point(Sun, 10, 0, ChartPointGroup::Natal),    Point(Mc, 100, 0, ChartPointGroup::Natal),
        Point(Sun, 12, 0, ChartPointGroup::Primary),  Point(Asc, 100, 0, ChartPointGroup::Primary),
        Point(Moon, 12, 0, ChartPointGroup::Primary),
    };
    // A pair takes one primary and one natal point, with the primary one as A, so the same body
    // may stand on both sides. The primary Sun at 12 less the natal Sun at 10 gives the offset 2
    // checked below.
    const auto hits = MatchLongitude(points, {{0, 5}}, true);
    // Transiting Sun and Moon with natal Sun; transiting Ascendant with natal Midheaven is two angles.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].A.Body.Nbr, Sun);
    EXPECT_EQ(hits[0].A.Group, ChartPointGroup::Primary);
    EXPECT_EQ(hits[0].B.Body.Nbr, Sun);
    EXPECT_EQ(hits[0].B.Group, ChartPointGroup::Natal);
    EXPECT_NEAR(hits[0].OrbOffset, 2, 1e-12);
    EXPECT_EQ(hits[1].A.Body.Nbr, Moon);
    // Without transit pairing the same body number twice (natal and transiting Sun) is never a pair:
    // only the two Sun-Moon conjunctions remain.
    const auto single = MatchLongitude(points, {{0, 5}}, false);
    ASSERT_EQ(single.size(), 2u);
    for (const auto& hit : single) EXPECT_EQ(hit.A.Body.Nbr + hit.B.Body.Nbr, Sun + Moon);
}

TEST(AspectMatcherTest, NothingToMatchGivesNoHits) {
    // With an orb of 360 a point paired with itself would fit, so the empty result shows that a
    // lone point makes no pair.
    EXPECT_TRUE(MatchLongitude({Point(Sun, 10)}, {{0, 360}}).empty());
    EXPECT_TRUE(MatchLongitude({}, {{0, 360}}).empty());
    EXPECT_TRUE(AspectMatcher::Match(std::vector<ChartPoint>{Point(Sun, 10), Point(Moon, 10)}, false, {}, {}, Ecliptic)
                    .empty());
}

struct ParallelCase {
    const char* Name;
    double LatitudeA, LatitudeB;
    ChartAspectKind Kind;
    double Orb;
    bool Hit;
    // For a parallel, Offset is latitude A minus latitude B; for a contraparallel it is their sum,
    // as equal and opposite latitudes cancel. Separation is the absolute difference for both.
    // Latitudes 1.0 and -0.5 give a contraparallel offset of 0.5 and a separation of 1.5; the
    // offset is what has to fit the orb of 1.
    double Offset, Separation;
};

class ParallelMatch : public ::testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelMatch, SignsAndOrbDecide) {
    const auto& c = GetParam();
    const std::vector<ChartPoint> points{Point(Sun, 10, c.LatitudeA), Point(Jupiter, 200, c.LatitudeB)};
    // The last value is the equatorial orb. At 99 it would wrongly admit the pair at 3.0 and 1.5
    // if the matcher used it in the ecliptic frame.
    const std::vector<ParallelAspectDefinition> defs{{c.Kind, c.Orb, 99.0}};
    const auto hits = AspectMatcher::Match(points, false, {}, defs, Ecliptic);
    ASSERT_EQ(hits.size(), c.Hit ? 1u : 0u);
    if (!c.Hit) return;
    EXPECT_EQ(hits[0].Kind, c.Kind);
    EXPECT_FALSE(hits[0].AspectAngle.has_value());
    EXPECT_FALSE(hits[0].PhaseAngle.has_value());
    EXPECT_NEAR(hits[0].OrbOffset, c.Offset, 1e-12);
    EXPECT_NEAR(hits[0].Separation, c.Separation, 1e-12);
}

// A latitude of exactly 0 can be parallel to one at -0.4, but a contraparallel needs one latitude
// above and one below zero, even when the sum is within the orb.
INSTANTIATE_TEST_SUITE_P(
    Table, ParallelMatch,
    ::testing::Values(ParallelCase{"ContraparallelOppositeSigns", 1.0, -0.5, ChartAspectKind::Contraparallel, 1, true, 0.5, 1.5},
                      ParallelCase{"ParallelRefusesOppositeSigns", 1.0, -0.5, ChartAspectKind::Parallel, 1, false, 0, 0},
                      ParallelCase{"ZeroFitsEitherSign", 0.0, -0.4, ChartAspectKind::Parallel, 1, true, 0.4, 0.4},
                      ParallelCase{"ContraparallelNeedsStrictSigns", 0.0, -0.4, ChartAspectKind::Contraparallel, 1, false, 0, 0},
                      ParallelCase{"ParallelOutsideOrb", 3.0, 1.5, ChartAspectKind::Parallel, 1, false, 0, 0},
                      ParallelCase{"ParallelSouth", -3.0, -2.5, ChartAspectKind::Parallel, 1, true, -0.5, 0.5}),
    [](const auto& info) { return std::string(info.param.Name); });

// The Sun and the Ascendant are only 0.2 apart, so the ecliptic check would fail if the Ascendant
// took part. The three equatorial differences are 0.2, 1.3 and 1.5, all within 2.
TEST(AspectMatcherTest, ParallelOrbFollowsThePlaneAndAnglesOnlyTakePartInTheEquator) {
    const std::vector<ChartPoint> points{Point(Sun, 10, 20.0), Point(Asc, 100, 20.2), Point(Moon, 50, 21.5)};
    const std::vector<ParallelAspectDefinition> defs{{ChartAspectKind::Parallel, 0.5, 2.0}};
    // Ecliptic: the Ascendant is left out, Sun-Moon is 1.5 apart, beyond the ecliptic orb 0.5.
    EXPECT_TRUE(AspectMatcher::Match(points, false, {}, defs, Ecliptic).empty());
    // Equatorial: orb 2 and the Ascendant takes part: Asc-Sun, Asc-Moon, Sun-Moon.
    const auto hits = AspectMatcher::Match(points, false, {}, defs, EquatorialFrame);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].A.Body.Nbr, Asc);
    EXPECT_EQ(hits[0].B.Body.Nbr, Sun);
}

// The Sun and Moon are 2 apart, and Mars is 10 off opposition to the Sun and 8 off to the Moon,
// within the orb 12. Latitudes differ by at most 0.2, so each pair also gives a parallel. The
// order is by kind over the whole result, not pair by pair.
TEST(AspectMatcherTest, LongitudeHitsComeBeforeParallelHits) {
    const std::vector<ChartPoint> points{Point(Sun, 10, 1.0), Point(Moon, 12, 1.2), Point(Mars, 200, 1.1)};
    const auto hits = AspectMatcher::Match(points, false, std::vector<AspectDefinition>{{0, 5}, {180, 12}},
                                           std::vector<ParallelAspectDefinition>{{ChartAspectKind::Parallel, 1, 1}},
                                           Ecliptic);
    std::vector<ChartAspectKind> kinds;
    for (const auto& hit : hits) kinds.push_back(hit.Kind);
    EXPECT_EQ(kinds, (std::vector<ChartAspectKind>{ChartAspectKind::Longitude, ChartAspectKind::Longitude,
                                                   ChartAspectKind::Longitude, ChartAspectKind::Parallel,
                                                   ChartAspectKind::Parallel, ChartAspectKind::Parallel}));
}

TEST(AspectMatcherTest, LongitudeKindAsParallelDefinitionIsRefused) {
    const std::vector<ChartPoint> points{Point(Sun, 10, 1.0), Point(Moon, 12, 1.2)};
    try {
        AspectMatcher::Match(points, false, {},
                             std::vector<ParallelAspectDefinition>{{ChartAspectKind::Longitude, 1, 1}}, Ecliptic);
        FAIL() << "a Longitude parallel definition was accepted";
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "definitions");
        EXPECT_EQ(e.Message(), "Parallel aspect definitions carry Parallel or Contraparallel, never Longitude.");
    }
}

// Pairs follow the order of the first list, then of the second, and a pair is kept only with the
// lower rank first. Jupiter therefore opens no pair. Vertex with Asc is kept here, so it is the
// matcher that drops two angles.
TEST(BodyPairsFactoryTest, LowerRankFirstUnknownBodiesFirstNeverTwoUnknowns) {
    const std::vector<Body> bodies{BodyOf(Jupiter), BodyOf(Sun), BodyOf(Vertex), BodyOf(Asc),
                                   Body{2000, "X", "X", BodyType::Undefined, false}};
    const auto pairs = BodyPairsFactory::GetValidBodyPairs(Geo(), bodies, bodies);
    std::vector<std::pair<int, int>> numbers;
    for (const auto& pair : pairs) numbers.emplace_back(pair.First.Nbr, pair.Second.Nbr);
    // The expected list rests on these ranks; if they change, the test stops here and not at a
    // puzzling list difference.
    ASSERT_LT(Geo().AspectRank(Asc), Geo().AspectRank(Sun));
    ASSERT_LT(Geo().AspectRank(Sun), Geo().AspectRank(Jupiter));
    EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{Sun, Jupiter},
                                                         {Vertex, Jupiter}, {Vertex, Sun}, {Vertex, Asc},
                                                         {Asc, Jupiter}, {Asc, Sun},
                                                         {2000, Jupiter}, {2000, Sun}, {2000, Asc}}));
}

TEST(BodyPairsFactoryTest, EveryDistinctCataloguePairOnceInBothCatalogues) {
    const HelioEphemerisBodies helio;
    for (const EphemerisBodies* catalogue : std::vector<const EphemerisBodies*>{&Geo(), &helio}) {
        const auto& bodies = catalogue->Bodies();
        const auto pairs = BodyPairsFactory::GetValidBodyPairs(*catalogue, bodies, bodies);
        // A list of n bodies has n(n-1)/2 unordered pairs, 45 for 10 bodies. Self-pairs or pairs
        // taken in both orders would raise the count.
        EXPECT_EQ(pairs.size(), bodies.size() * (bodies.size() - 1) / 2);
    }
}

struct MotionCase {
    const char* Name;
    ChartAspectKind Kind;
    double SpeedA, SpeedB;
    ChartPointGroup GroupB;
    // The offset is held against the rate at which it changes: with opposite signs it shrinks
    // towards zero and the aspect applies, with equal signs it separates. The rate is speed A
    // minus speed B, or their sum for a contraparallel.
    double Offset;
    AspectMotion Expected;
};

class MotionClassification : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionClassification, FromRelativeSpeedAndOffset) {
    const auto& c = GetParam();
    AspectHit hit;
    hit.Kind = c.Kind;
    // The one speed is passed as both longitude and latitude speed, so it counts whichever of them
    // the kind reads.
    hit.A = Point(Sun, 0, 0, ChartPointGroup::Primary, c.SpeedA, c.SpeedA);
    hit.B = Point(Moon, 0, 0, c.GroupB, c.SpeedB, c.SpeedB);
    hit.OrbOffset = c.Offset;
    EXPECT_EQ(AspectMotionClassifier::Classify(hit), c.Expected);
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

// In the first two cases the natal speed 13 must be ignored: the rate is then 1, so offset -2
// shrinks and 2 grows. Counting it would give -12 and swap both answers. Speeds 0.2 and 0.3 give a
// parallel rate of -0.1 but a contraparallel rate of 0.5, hence opposite results for the same
// offset. A rate of 0.00004 counts as standing still, which gives Exact even 2 away from the
// angle.
INSTANTIATE_TEST_SUITE_P(
    Table, MotionClassification,
    ::testing::Values(
        MotionCase{"TransitApplying", ChartAspectKind::Longitude, 1, 13, ChartPointGroup::Natal, -2, AspectMotion::Applying},
        MotionCase{"TransitSeparating", ChartAspectKind::Longitude, 1, 13, ChartPointGroup::Natal, 2, AspectMotion::Separating},
        MotionCase{"TransitNearlyStill", ChartAspectKind::Longitude, 0.00004, 13, ChartPointGroup::Natal, -2, AspectMotion::Exact},
        MotionCase{"ZeroOffsetExact", ChartAspectKind::Longitude, 1, 0.5, ChartPointGroup::Primary, 0, AspectMotion::Exact},
        MotionCase{"FasterBApplies", ChartAspectKind::Longitude, 1, 13, ChartPointGroup::Primary, 2, AspectMotion::Applying},
        MotionCase{"NaNOffsetSeparates", ChartAspectKind::Longitude, 1, 0, ChartPointGroup::Primary, NaN, AspectMotion::Separating},
        MotionCase{"ParallelUsesLatitudeDifference", ChartAspectKind::Parallel, 0.2, 0.3, ChartPointGroup::Primary, 0.1, AspectMotion::Applying},
        MotionCase{"ContraparallelUsesLatitudeSum", ChartAspectKind::Contraparallel, 0.2, 0.3, ChartPointGroup::Primary, 0.1, AspectMotion::Separating}),
    [](const auto& info) { return std::string(info.param.Name); });

// The stored speeds stay the same throughout; only the group changes, so the zeros come from the
// group.
TEST(AspectMotionClassifierTest, NatalPointsStandStill) {
    ChartPoint natal = Point(Sun, 0, 0, ChartPointGroup::Natal, 1.0, 0.3);
    EXPECT_EQ(AspectMotionClassifier::EffectiveLongitudeSpeed(natal), 0.0);
    EXPECT_EQ(AspectMotionClassifier::EffectiveLatitudeSpeed(natal), 0.0);
    natal.Group = ChartPointGroup::Primary;
    EXPECT_EQ(AspectMotionClassifier::EffectiveLongitudeSpeed(natal), 1.0);
    EXPECT_EQ(AspectMotionClassifier::EffectiveLatitudeSpeed(natal), 0.3);
}

// Two NaN values count as equal here, unlike plain doubles, and a changed body name does not make
// points differ. An optional value that is set differs from an empty one.
TEST(ChartRecordsTest, PointAndHitEquality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ChartPoint a = Point(Sun, nan);
    ChartPoint b = a;
    b.Body.Name = "Sol";
    EXPECT_TRUE(a == b);
    b.Distance.reset();
    EXPECT_FALSE(a == b);
    AspectHit hit{a, a, 90.0, 1, 2, ChartAspectKind::Longitude, 91.0};
    AspectHit other = hit;
    EXPECT_TRUE(hit == other);
    other.AspectAngle.reset();
    EXPECT_FALSE(hit == other);
    EXPECT_TRUE((AspectDefinition{nan, 1}) == (AspectDefinition{nan, 1}));
    EXPECT_FALSE((ParallelAspectDefinition{ChartAspectKind::Parallel, 1, 1}) ==
                 (ParallelAspectDefinition{ChartAspectKind::Contraparallel, 1, 1}));
    EXPECT_EQ((AspectDefinition{120, 7.5}).ToString(), "AspectDefinition { Angle = 120, Orb = 7.5 }");
}
