// The geocentric body catalogue: its table as data, its scan-step rule and the operations whose
// answers depend on its rows.
#include "SharedTestValues.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"

#include "BodyCatalogueChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;

// Looks a row up by body number for the tests below. Find gives a null pointer for a number the
// table lacks, so the throw turns a missing row into a failure that names the number, where a
// plain dereference would crash the whole test run. The result is a reference into the table, not
// a copy, so it relies on Table() handing out an object that outlives this call.
const BodyStatistics& GeoRow(int nbr) {
    const BodyStatistics* row = GeoEphemerisBodies::Table().Find(nbr);
    if (row == nullptr) throw std::runtime_error("no geocentric row " + std::to_string(nbr));
    return *row;
}

TEST(GeoEphemerisBodiesTableTest, HoldsThirtyThreeRowsInCatalogueOrder) {
    // The order is the catalogue's own and not numeric: the four angles come first, the Sun (0)
    // stands between Venus and Mars, and 13 to 10 run downwards. Sorting this list would break the
    // test. A row added to the table has to be entered here at its exact place, and the count in
    // the next test raised with it.
    const std::vector<int> expected{1000, 1001, 1002, 1003, 1,  2,  3,  0,  4,  5,  6,  7,  8,  9,  55, 13, 12,
                                    11,   10,   20,   19,   17, 18, 15, 16, 40, 41, 42, 43, 44, 45, 46, 47};
    BodyCatalogueChecks::ExpectRowsInCatalogueOrder<GeoEphemerisBodies>(expected);
}

// Ranks are a separate ordering from the row order, so both need their own test. Pallas, for
// example, is the twenty-third row but has rank 13, and Mean Node is the nineteenth row with rank
// 24. Inserting a body in the middle of the ranking means renumbering the ones after it, or a rank
// appears twice.
TEST(GeoEphemerisBodiesTableTest, AspectRanksAreOneToThirtyThreeEachOnce) {
    BodyCatalogueChecks::ExpectAspectRanksOneTo<GeoEphemerisBodies>(33);
}

// Guards against a minimum and a maximum typed in the wrong order. The comparisons allow equality
// because some rows have no spread at all: the Ascendant has 0 for both ecliptic latitude bounds
// and for both distances, so a strict comparison would fail there.
TEST(GeoEphemerisBodiesTableTest, SpeedAndLatitudeBoundsAreOrdered) {
    for (const BodyStatistics& row : GeoEphemerisBodies::Table().Rows()) {
        for (ReferencePlane plane : {ReferencePlane::Ecliptic, ReferencePlane::Equatorial}) {
            // The comparison is signed, not by magnitude. Mean Node runs from -0.05779 to -0.0485
            // in the equatorial plane, which is in order although the minimum has the larger
            // absolute value.
            EXPECT_LE(row.MinSpeed.For(plane), row.MaxSpeed.For(plane)) << row.Name;
            EXPECT_LE(row.MinLatitude.For(plane), row.MaxLatitude.For(plane)) << row.Name;
        }
        EXPECT_LE(row.MinDistance, row.MaxDistance) << row.Name;
    }
}

// Whole rows typed by hand, independently of the table in the source: the first and last rows, the only row with an
// infinite margin, the only row moving backwards throughout, and rows with unusual values.
class GeoEphemerisBodiesRowTest : public ::testing::TestWithParam<BodyStatistics> {};

// Compares the complete row with one equality, so a slip in any field that the equality covers
// shows up. The figures must match exactly, with no tolerance, which works because both sides are
// typed as the same decimal literals. ToString is there to show the table's row when the
// comparison fails.
TEST_P(GeoEphemerisBodiesRowTest, RowHoldsTheHandCheckedFigures) {
    EXPECT_EQ(GeoRow(GetParam().Nbr), GetParam()) << GeoRow(GetParam().Nbr).ToString();
}

// The values are positional, so they must follow the field order of BodyStatistics. In the braced
// pairs the equatorial figure comes first and the ecliptic one second: Mean Node's {-0.05779,
// -0.053} gives the rate bounds 0.05779 for the equator and 0.053 for the ecliptic further down.
// Swapping a pair still compiles. The lambda at the end names each case after its body number, so
// a number may be listed only once, since test names have to be unique.
INSTANTIATE_TEST_SUITE_P(SpotRows, GeoEphemerisBodiesRowTest,
                         ::testing::Values(BodyStatistics{1000,
                                                          "Ascendant",
                                                          "Asc",
                                                          BodyType::DiurnalAngle,
                                                          false,
                                                          360,
                                                          1,
                                                          1,
                                                          {47.4, 0},
                                                          {-23.507, 0},
                                                          {23.507, 0},
                                                          {200, 200},
                                                          {1600, 1600},
                                                          1,
                                                          0,
                                                          0,
                                                          1},
                                           BodyStatistics{1003,
                                                          "Imum Coeli",
                                                          "IC",
                                                          BodyType::DiurnalAngle,
                                                          false,
                                                          360,
                                                          1,
                                                          1,
                                                          {47.4, 0},
                                                          {-23.507, 0},
                                                          {23.507, 0},
                                                          {330, 330},
                                                          {400, 400},
                                                          1,
                                                          0,
                                                          0,
                                                          4},
                                           BodyStatistics{1,
                                                          "Moon",
                                                          "Moo",
                                                          BodyType::Planet,
                                                          false,
                                                          15.3909,
                                                          27.321,
                                                          27.321,
                                                          {58, 10.7},
                                                          {-29.85, -6.35},
                                                          {29.85, 6.35},
                                                          {3.5, 5.4},
                                                          {24.3, 21.8},
                                                          1,
                                                          0.002339,
                                                          0.002762,
                                                          5},
                                           BodyStatistics{55,
                                                          "Tenet",
                                                          "Ten",
                                                          BodyType::Barycenter,
                                                          true,
                                                          0.37367,
                                                          397.882,
                                                          4459.51,
                                                          {47.665, 5.562},
                                                          {-23.836, -2.574},
                                                          {23.829, 2.988},
                                                          {-0.60756, -0.6061},
                                                          {0.83748, 0.83692},
                                                          Inf,
                                                          0.017977,
                                                          8.417341,
                                                          16},
                                           BodyStatistics{10,
                                                          "Mean Node",
                                                          "MN",
                                                          BodyType::MeanLunarAxis,
                                                          false,
                                                          0.053,
                                                          346.63,
                                                          6798.36,
                                                          {47.4, 0},
                                                          {-23.504, 0},
                                                          {23.502, 0},
                                                          {-0.05779, -0.053},
                                                          {-0.0485, -0.05288},
                                                          1,
                                                          0.002569,
                                                          0.00257,
                                                          24},
                                           BodyStatistics{13,
                                                          "Lunar Apogee",
                                                          "LA",
                                                          BodyType::LunarAxis,
                                                          false,
                                                          6.33556,
                                                          411.78,
                                                          3232.61,
                                                          {58, 10.6},
                                                          {-28.766, -5.288},
                                                          {28.741, 5.287},
                                                          {-4.06215, -3.62293},
                                                          {7.10231, 6.38255},
                                                          1,
                                                          0.002605,
                                                          0.002783,
                                                          14},
                                           BodyStatistics{18,
                                                          "Pallas",
                                                          "Pal",
                                                          BodyType::Asteroid,
                                                          true,
                                                          0.64268,
                                                          466,
                                                          1684.97,
                                                          {61.1, 106.8},
                                                          {-33.59, -57.048},
                                                          {27.286, 49.923},
                                                          {-0.22617, -0.34389},
                                                          {0.58037, 0.62145},
                                                          1,
                                                          1.171293,
                                                          4.394886,
                                                          13},
                                           BodyStatistics{47,
                                                          "Poseidon",
                                                          "Pos",
                                                          BodyType::Uranian,
                                                          true,
                                                          0.01309,
                                                          365.748,
                                                          271512.5,
                                                          {47, 0.5},
                                                          {-23.455, -0.032},
                                                          {23.456, 0.079},
                                                          {-0.01134, -0.01069},
                                                          {0.01389, 0.01309},
                                                          1.25,
                                                          82.65239,
                                                          84.685937,
                                                          33}),
                         [](const auto& info) { return "Nbr" + std::to_string(info.param.Nbr); });

// Goes through GetBody on a catalogue object and not through the table, so it also covers the step
// from a stored row to the Body handed to callers. All thirty-three numbers are listed, in
// catalogue order. Short names are not uniformly three letters: "MC", "IC" and "LA" have two and
// "Desc" has four.
TEST(GeoEphemerisBodiesTableTest, NamesAndShortNamesOfEveryRow) {
    const std::vector<std::tuple<int, const char*, const char*>> expected{
        {1000, "Ascendant", "Asc"},   {1001, "Medium Coeli", "MC"},
        {1002, "Descendant", "Desc"}, {1003, "Imum Coeli", "IC"},
        {1, "Moon", "Moo"},           {2, "Mercury", "Mer"},
        {3, "Venus", "Ven"},          {0, "Sun", "Sun"},
        {4, "Mars", "Mar"},           {5, "Jupiter", "Jup"},
        {6, "Saturn", "Sat"},         {7, "Uranus", "Ura"},
        {8, "Neptune", "Nep"},        {9, "Pluto", "Plu"},
        {55, "Tenet", "Ten"},         {13, "Lunar Apogee", "LA"},
        {12, "Mean Apogee", "MA"},    {11, "North Node", "NN"},
        {10, "Mean Node", "MN"},      {20, "Vesta", "Ves"},
        {19, "Juno", "Jun"},          {17, "Ceres", "Cer"},
        {18, "Pallas", "Pal"},        {15, "Chiron", "Chi"},
        {16, "Pholus", "Pho"},        {40, "Cupido", "Cup"},
        {41, "Hades", "Had"},         {42, "Zeus", "Zeu"},
        {43, "Kronos", "Kro"},        {44, "Apollon", "Apo"},
        {45, "Admetos", "Adm"},       {46, "Vulkanus", "Vul"},
        {47, "Poseidon", "Pos"}};
    const GeoEphemerisBodies catalogue;
    for (const auto& [nbr, name, shortName] : expected) {
        const Body body = catalogue.GetBody(nbr);
        EXPECT_EQ(body.Name, name) << nbr;
        EXPECT_EQ(body.ShortName, shortName) << nbr;
    }
}

// ---- periods against astronomical constants -----------------------------------------------------

// Mean periods in days. Sidereal periods of the planets from the NASA planetary fact sheets; the
// lunar figures from the Explanatory Supplement to the Astronomical Almanac.
constexpr double SiderealYear = 365.256363;
// The Moon's return to the same star, not to the same phase. The table stores 27.321, which is
// 0.000661 days away and so just inside the 0.001 allowed in the lunar test.
constexpr double SiderealMonth = 27.321661;
// Kept positive although the node moves backwards through the zodiac. The direction shows only in
// the sign of the speed bounds: 360 / 6798.383 is about 0.053 degrees a day, and Mean Node's
// ecliptic minimum is -0.053.
constexpr double NodalRegression = 6798.383;   // the Moon's node goes round in 18.61 years
constexpr double ApsidalPrecession = 3232.605; // the Moon's apogee goes round in 8.85 years
// Shorter than the sidereal year because the node moves towards the Sun, so their two rates add
// up: 1/365.256 + 1/6798.383 gives a period of about 346.6 days.
constexpr double EclipseYear = 346.620075;     // Sun back at the same lunar node

struct PeriodCase {
    int Nbr;
    double Sidereal;     // days for one circuit of the zodiac
    // A fraction of the expected period, not a number of days. With 2e-3 Pluto's zodiac cycle may
    // be off by about 181 days, while 1e-4 leaves Mars less than 0.07 days.
    double RelTolerance; // the sources differ most for Pluto
};

double Synodic(double sidereal) {
    return 1.0 / std::abs(1.0 / sidereal - 1.0 / SiderealYear);
}

class GeoEphemerisBodiesPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

// Takes one orbital period per planet and derives both table figures from it, so the two columns
// are checked against the same source. The zodiac cycle depends on whether the orbit lies inside
// the Earth's, while the speed cycle is the synodic period in either case.
TEST_P(GeoEphemerisBodiesPeriodTest, PlanetPeriodsAgreeWithTheirOrbits) {
    const auto [nbr, sidereal, tolerance] = GetParam();
    const BodyStatistics& row = GeoRow(nbr);
    // Seen from the Earth an inner planet circles the zodiac in a year on average.
    const double zodiac = sidereal < SiderealYear ? SiderealYear : sidereal;
    // For Mercury the expected value is 365.256363 and not 87.969, and the tolerance scales with
    // that replaced value, giving about 0.037 days.
    EXPECT_NEAR(row.ZodiacCyclePeriod, zodiac, zodiac * tolerance) << row.Name;
    // The speed cycle repeats when Earth and planet return to the same relative position, which is
    // why it is compared with the synodic period. Its tolerance is scaled separately: for Pluto
    // that is about 0.73 days around 366.7, far tighter than the margin on its zodiac cycle.
    EXPECT_NEAR(row.SpeedCyclePeriod, Synodic(sidereal), Synodic(sidereal) * tolerance) << row.Name;
}

INSTANTIATE_TEST_SUITE_P(Planets, GeoEphemerisBodiesPeriodTest,
                         ::testing::Values(PeriodCase{2, 87.969, 1e-4}, PeriodCase{3, 224.701, 1e-4},
                                           PeriodCase{4, 686.980, 1e-4}, PeriodCase{5, 4332.589, 1e-4},
                                           PeriodCase{6, 10759.22, 1e-4}, PeriodCase{7, 30685.4, 1e-4},
                                           PeriodCase{8, 60189.0, 1e-4}, PeriodCase{9, 90560.0, 2e-3}));

// The Sun, the Moon and the lunar points do not fit the planet rule above, so they have their own
// constants, and their tolerances are absolute, in days.
TEST(GeoEphemerisBodiesPeriodsTest, LunarPeriodsAgreeWithTheMoonsOrbit) {
    EXPECT_NEAR(GeoRow(1).ZodiacCyclePeriod, SiderealMonth, 1e-3);
    EXPECT_NEAR(GeoRow(0).ZodiacCyclePeriod, SiderealYear, 1e-3);
    // The mean node and the North Node share the same average motion, so one pair of figures
    // serves both. Mean Node's row holds 6798.36 and 346.63, which are 0.023 and about 0.010 days
    // from the constants, within the 0.05 and 0.02 allowed.
    for (int node : {10, 11}) {
        EXPECT_NEAR(GeoRow(node).ZodiacCyclePeriod, NodalRegression, 0.05) << node;
        EXPECT_NEAR(GeoRow(node).SpeedCyclePeriod, EclipseYear, 0.02) << node;
    }
    // The apogee moves forwards, in the same direction as the Sun, so the rates are subtracted,
    // where for the node they add up. The result is about 411.784 days, longer than a year,
    // against 411.78 in the Lunar Apogee row.
    for (int apogee : {12, 13}) {
        EXPECT_NEAR(GeoRow(apogee).ZodiacCyclePeriod, ApsidalPrecession, 0.05) << apogee;
        // The Sun meets the advancing apogee again after this many days.
        EXPECT_NEAR(GeoRow(apogee).SpeedCyclePeriod, 1.0 / (1.0 / SiderealYear - 1.0 / ApsidalPrecession), 0.02)
            << apogee;
    }
}

// The period follows from the zodiac cycle Z as s / (1 - s / Z), with s = 0.9972695663, as written
// out in the last check. A body that advances through the zodiac therefore takes a little longer
// than s to come round again, and the faster it advances, the longer it takes.
TEST(GeoEphemerisBodiesPeriodsTest, DiurnalSynodicPeriodIsTheSolarAndTheLunarDay) {
    const GeoEphemerisBodies catalogue;
    EXPECT_NEAR(catalogue.DiurnalSynodicPeriod(0), 1.0, 2e-5);                        // mean solar day
    // With the table's 27.321 days the formula gives about 1.035051, against 1490.47 / 1440 =
    // 1.035049 here. The 1e-4 day tolerance is roughly nine seconds.
    EXPECT_NEAR(catalogue.DiurnalSynodicPeriod(1), (24 * 60 + 50.47) / 1440.0, 1e-4); // 24 h 50.47 min
    // An angle circles the zodiac in a day: its diurnal period is the formula's, however odd.
    EXPECT_DOUBLE_EQ(catalogue.DiurnalSynodicPeriod(1000), 0.9972695663 / (1 - 0.9972695663 / 1.0));
}

// ---- operations whose answers depend on the rows -----------------------------------------------

TEST(GeoEphemerisBodiesTest, NeverTurnsForTheAnglesTheLightsAndTheMeanLunarPoints) {
    // Never turning means never changing direction, not always moving forwards: Mean Node (10) is
    // in the set although it moves backwards throughout. The retrograde flag alone does not settle
    // it either. Lunar Apogee (13) has the flag false, yet its speed runs from about -4 to 7
    // degrees a day, so it does turn and is left out.
    const std::set<int> neverTurn{1000, 1001, 1002, 1003, 0, 1, 10, 12};
    const GeoEphemerisBodies catalogue;
    // Walks the whole catalogue, so bodies missing from the set are checked too and must answer
    // false. A new body that never turns has to be added to the set.
    for (const Body& body : catalogue.Bodies()) {
        for (ReferencePlane plane : {ReferencePlane::Ecliptic, ReferencePlane::Equatorial}) {
            // The expected answer ignores the plane on purpose: a body that turns in one plane is
            // expected to turn in the other as well.
            EXPECT_EQ(catalogue.NeverTurns(body.Nbr, plane), neverTurn.contains(body.Nbr))
                << body.Name << " plane " << static_cast<int>(plane);
        }
    }
}

struct RateBoundCase {
    int Nbr;
    ReferencePlane Plane;
    double Expected; // worked out by hand from the table
};

class GeoEphemerisBodiesRateBoundTest : public ::testing::TestWithParam<RateBoundCase> {};

// The bound is the larger of the absolute minimum and maximum speed in the chosen plane,
// multiplied by the row's motion margin. The comparison allows for rounding in the last digits
// because products such as 1.25 * 0.02749 are not exact in binary.
TEST_P(GeoEphemerisBodiesRateBoundTest, LargerAbsoluteSpeedBoundTimesMargin) {
    const GeoEphemerisBodies catalogue;
    EXPECT_DOUBLE_EQ(catalogue.AzimuthalRateBound(GetParam().Nbr, GetParam().Plane), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, GeoEphemerisBodiesRateBoundTest,
                         ::testing::Values(RateBoundCase{2, ReferencePlane::Ecliptic, 2.20369},
                                           RateBoundCase{2, ReferencePlane::Equatorial, 2.41793},
                                           // Both bounds negative: the slower side's magnitude is the larger one.
                                           RateBoundCase{10, ReferencePlane::Ecliptic, 0.053},
                                           RateBoundCase{10, ReferencePlane::Equatorial, 0.05779},
                                           RateBoundCase{1000, ReferencePlane::Ecliptic, 1600},
                                           RateBoundCase{40, ReferencePlane::Ecliptic, 1.25 * 0.02749},
                                           RateBoundCase{40, ReferencePlane::Equatorial, 1.25 * 0.02895},
                                           RateBoundCase{47, ReferencePlane::Ecliptic, 1.25 * 0.01309},
                                           RateBoundCase{55, ReferencePlane::Ecliptic, 0.0},
                                           RateBoundCase{55, ReferencePlane::Equatorial, 0.0},
                                           RateBoundCase{1004, ReferencePlane::Ecliptic, 0.0},
                                           RateBoundCase{14, ReferencePlane::Ecliptic, 0.0}));

struct GeoStepCase {
    std::vector<int> Numbers;
    double Expected;
};

class GeoEphemerisBodiesStepSizeTest : public ::testing::TestWithParam<GeoStepCase> {};

// Bodies are fetched from the catalogue so that they carry their real types and numbers. The
// result is compared exactly because a step is expected to be one of a few fixed values, not a
// computed figure.
TEST_P(GeoEphemerisBodiesStepSizeTest, SmallestStepAnyBodyAsksFor) {
    const GeoEphemerisBodies catalogue;
    std::vector<Body> bodies;
    for (int nbr : GetParam().Numbers)
        bodies.push_back(catalogue.GetBody(nbr));
    EXPECT_EQ(catalogue.StepSize(bodies), GetParam().Expected);
}

// Read together, the sets give the single steps: angles 0.01, Moon 0.125, Lunar Apogee 0.25,
// Mercury 0.5, Venus 0.75 and 1.0 for the others used here, which is also the answer for an empty
// set. The order inside a set matters to the test: {3, 2} puts Venus first, so code that stopped
// at the first match would give 0.75 where 0.5 is expected, and {2, 1, 3} hides the Moon in the
// middle.
INSTANTIATE_TEST_SUITE_P(Sets, GeoEphemerisBodiesStepSizeTest,
                         ::testing::Values(GeoStepCase{{3, 2}, 0.5}, GeoStepCase{{6, 1000}, 0.01},
                                           GeoStepCase{{1, 13}, 0.125}, GeoStepCase{{}, 1.0},
                                           GeoStepCase{{6, 9, 55, 40}, 1.0}, GeoStepCase{{3}, 0.75},
                                           GeoStepCase{{13, 3}, 0.25}, GeoStepCase{{2, 1, 3}, 0.125},
                                           GeoStepCase{{5, 1003}, 0.01}, GeoStepCase{{1002, 1}, 0.01},
                                           GeoStepCase{{10, 11, 12}, 1.0}));

// Shows that the angle rule looks at the body's type and not at its number. A test for 1000 to
// 1003 alone would miss this body and fall back to 1.0.
TEST(GeoEphemerisBodiesStepSizeTest, AnyBodyTypedAsAnAngleAsksForTheFinestStep) {
    // A body read from a file keeps its stored type even when the catalogue does not know it.
    const GeoEphemerisBodies catalogue;
    // The body is built by hand because 1004 is not among the catalogue's rows, the same number
    // whose rate bound is 0.0 above.
    const std::vector<Body> bodies{Body{1004, "Vertex", "Vx", BodyType::DiurnalAngle, false}};
    EXPECT_EQ(catalogue.StepSize(bodies), 0.01);
}

} // namespace
