// The heliocentric body catalogue: its table as data, its scan-step rule and the operations whose
// answers depend on its rows.
#include "SharedTestValues.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"

#include "BodyCatalogueChecks.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;

// The heliocentric counterpart of the row lookup for the Earth-centred table. Find gives a null
// pointer for a body without a row here, such as the Sun or the Moon, and the throw reports its
// number as a test failure. The caller gets a reference into the table and must not expect a copy.
const BodyStatistics& HelioRow(int nbr) {
    const BodyStatistics* row = HelioEphemerisBodies::Table().Find(nbr);
    if (row == nullptr) throw std::runtime_error("no heliocentric row " + std::to_string(nbr));
    return *row;
}

// Compared with the geocentric list, the angles, the Sun, the Moon and the four lunar points 10 to
// 13 are gone and the Earth (14) is added between Venus and Mars: 33 - 10 + 1 = 24 rows. The
// remaining bodies keep their relative order.
TEST(HelioEphemerisBodiesTableTest, HoldsTwentyFourRowsInCatalogueOrder) {
    const std::vector<int> expected{2,  3,  14, 4,  5,  6,  7,  8,  9,  55, 20, 19,
                                    17, 18, 15, 16, 40, 41, 42, 43, 44, 45, 46, 47};
    BodyCatalogueChecks::ExpectRowsInCatalogueOrder<HelioEphemerisBodies>(expected);
}

// The ranks are numbered afresh for this catalogue and cannot be copied from the geocentric one.
// Pallas has rank 8 here and 13 there, and here too the rank is independent of the row position,
// which is fourteenth for Pallas.
TEST(HelioEphemerisBodiesTableTest, AspectRanksAreOneToTwentyFourEachOnce) {
    BodyCatalogueChecks::ExpectAspectRanksOneTo<HelioEphemerisBodies>(24);
}

// Seen from the Sun the motion is forwards throughout, so the signs can be tested as well as the
// order of the bounds. Checking only the minimum against zero is enough, because the next
// comparison puts the maximum at or above it.
TEST(HelioEphemerisBodiesTableTest, NoBodyGoesRetrogradeAndEverySpeedBoundIsPositive) {
    for (const BodyStatistics& row : HelioEphemerisBodies::Table().Rows()) {
        // This includes bodies whose geocentric rows have the flag set, such as Tenet, Pallas and
        // Poseidon, so a row copied from there without changing the flag fails here.
        EXPECT_FALSE(row.GoesRetrograde) << row.Name;
        for (ReferencePlane plane : {ReferencePlane::Ecliptic, ReferencePlane::Equatorial}) {
            EXPECT_GT(row.MinSpeed.For(plane), 0.0) << row.Name;
            EXPECT_LE(row.MinSpeed.For(plane), row.MaxSpeed.For(plane)) << row.Name;
            EXPECT_LE(row.MinLatitude.For(plane), row.MaxLatitude.For(plane)) << row.Name;
        }
        // Seen from the Sun the speed cycle is the orbit itself.
        EXPECT_EQ(row.SpeedCyclePeriod, row.ZodiacCyclePeriod) << row.Name;
        // Equality is allowed, though nearly circular orbits still differ slightly: Poseidon's
        // distances are 83.669065 and 83.669075, so rounding the table to fewer digits would wipe
        // out the difference.
        EXPECT_LE(row.MinDistance, row.MaxDistance) << row.Name;
    }
}

class HelioEphemerisBodiesRowTest : public ::testing::TestWithParam<BodyStatistics> {};

// Exact equality over the whole row, against values typed separately from the table. A deliberate
// change to one of these rows has to be made in both places.
TEST_P(HelioEphemerisBodiesRowTest, RowHoldsTheHandCheckedFigures) {
    EXPECT_EQ(HelioRow(GetParam().Nbr), GetParam()) << HelioRow(GetParam().Nbr).ToString();
}

INSTANTIATE_TEST_SUITE_P(SpotRows, HelioEphemerisBodiesRowTest,
                         ::testing::Values(BodyStatistics{2,
                                                          "Mercury",
                                                          "Mer",
                                                          BodyType::Planet,
                                                          false,
                                                          6.33072,
                                                          87.969,
                                                          87.969,
                                                          {60.3, 14.1},
                                                          {-29.034, -7.014},
                                                          {29.035, 7.014},
                                                          {2.74898, 2.74341},
                                                          {7.13386, 6.32747},
                                                          1,
                                                          0.307454,
                                                          0.466741,
                                                          1},
                                           BodyStatistics{14,
                                                          "Earth",
                                                          "Ear",
                                                          BodyType::Planet,
                                                          false,
                                                          1.02063,
                                                          365.256,
                                                          365.256,
                                                          {47.4, 0.1},
                                                          {-23.507, -0.001},
                                                          {23.507, 0.001},
                                                          {0.89248, 0.95263},
                                                          {1.11243, 1.02021},
                                                          1,
                                                          0.983024,
                                                          1.016972,
                                                          3},
                                           BodyStatistics{55,
                                                          "Tenet",
                                                          "Ten",
                                                          BodyType::Barycenter,
                                                          false,
                                                          0.11337,
                                                          4459.51,
                                                          4459.51,
                                                          {49, 5.5},
                                                          {-23.836, -2.221},
                                                          {23.753, 3.014},
                                                          {0.02803, 0.03125},
                                                          {0.21705, 0.21393},
                                                          Inf,
                                                          0.032457,
                                                          7.455187,
                                                          10},
                                           BodyStatistics{18,
                                                          "Pallas",
                                                          "Pal",
                                                          BodyType::Asteroid,
                                                          false,
                                                          0.46057,
                                                          1684.97,
                                                          1684.97,
                                                          {23.9, 70},
                                                          {-12.266, -35.41},
                                                          {12.27, 35.417},
                                                          {0.12943, 0.12367},
                                                          {0.37525, 0.43019},
                                                          1,
                                                          2.049925,
                                                          3.488335,
                                                          8},
                                           BodyStatistics{47,
                                                          "Poseidon",
                                                          "Pos",
                                                          BodyType::Uranian,
                                                          false,
                                                          0.0014,
                                                          271512.5,
                                                          271512.5,
                                                          {47, 0.4},
                                                          {-23.455, -0.031},
                                                          {23.455, 0.078},
                                                          {0.00117, 0.00128},
                                                          {0.00152, 0.0014},
                                                          1,
                                                          83.669065,
                                                          83.669075,
                                                          24}),
                         [](const auto& info) { return "Nbr" + std::to_string(info.param.Nbr); });

// The margin multiplies the rate bound, so copying 1.25 from the other catalogue would raise the
// bound of 40 from 0.0039 to 0.004875. The loop relies on the numbers 40 to 47 being consecutive
// and present; a gap would make HelioRow throw.
TEST(HelioEphemerisBodiesTableTest, UranianPointsKeepAPlainMarginHere) {
    // Unlike the geocentric catalogue, where the Uranian points carry a margin of 1.25.
    for (int nbr = 40; nbr <= 47; ++nbr)
        EXPECT_EQ(HelioRow(nbr).MotionMargin, 1.0) << nbr;
}

// Sidereal periods in days (NASA planetary fact sheets).
struct OrbitCase {
    int Nbr;
    double Sidereal;
    // Relative to the sidereal period. The Earth has the tightest value, 1e-5, which is about
    // 0.0037 days; its row stores 365.256, only 0.000363 away from the expected figure.
    double RelTolerance;
};

class HelioEphemerisBodiesOrbitTest : public ::testing::TestWithParam<OrbitCase> {};

// Asks the catalogue object and not the table, so the accessor is tested along with the figure.
// Inner planets need no special case here: from the Sun, Mercury circles the zodiac in its own
// 87.969 days and not in a year.
TEST_P(HelioEphemerisBodiesOrbitTest, ZodiacCycleIsTheSiderealPeriod) {
    const HelioEphemerisBodies catalogue;
    EXPECT_NEAR(catalogue.ZodiacCyclePeriod(GetParam().Nbr), GetParam().Sidereal,
                GetParam().Sidereal * GetParam().RelTolerance);
}

INSTANTIATE_TEST_SUITE_P(Planets, HelioEphemerisBodiesOrbitTest,
                         ::testing::Values(OrbitCase{2, 87.969, 1e-4}, OrbitCase{3, 224.701, 1e-4},
                                           OrbitCase{14, 365.256363, 1e-5}, OrbitCase{4, 686.980, 1e-4},
                                           OrbitCase{5, 4332.589, 1e-4}, OrbitCase{6, 10759.22, 1e-4},
                                           OrbitCase{7, 30685.4, 1e-4}, OrbitCase{8, 60189.0, 1e-4},
                                           OrbitCase{9, 90560.0, 2e-3}));

// Tenet is the exception although its row has the retrograde flag false and positive speed bounds
// from 0.02803 upwards. The answer therefore cannot be taken from the signs of the bounds alone.
// What sets its row apart from the other spot rows is the infinite motion margin.
TEST(HelioEphemerisBodiesTest, NeverTurnsForEveryBodyButTenet) {
    const HelioEphemerisBodies catalogue;
    for (const Body& body : catalogue.Bodies()) {
        for (ReferencePlane plane : {ReferencePlane::Ecliptic, ReferencePlane::Equatorial}) {
            EXPECT_EQ(catalogue.NeverTurns(body.Nbr, plane), body.Nbr != 55) << body.Name;
        }
    }
}

// With positive speeds and a margin of 1 the bound is simply the maximum speed in the chosen
// plane. Mercury is asked for in both planes to catch a swapped pair.
TEST(HelioEphemerisBodiesTest, RateBoundIsTheLargerSpeedBoundAndZeroForTenet) {
    const HelioEphemerisBodies catalogue;
    EXPECT_DOUBLE_EQ(catalogue.AzimuthalRateBound(2, ReferencePlane::Equatorial), 7.13386);
    EXPECT_DOUBLE_EQ(catalogue.AzimuthalRateBound(2, ReferencePlane::Ecliptic), 6.32747);
    EXPECT_DOUBLE_EQ(catalogue.AzimuthalRateBound(40, ReferencePlane::Ecliptic), 0.0039);
    // Compared exactly with zero because the answer is a fixed value and not a product: the
    // maximum speed times Tenet's infinite margin would be infinity. Zero means that no bound is
    // given, and a body without a row gets the same answer.
    EXPECT_EQ(catalogue.AzimuthalRateBound(55, ReferencePlane::Ecliptic), 0.0);
    EXPECT_EQ(catalogue.AzimuthalRateBound(55, ReferencePlane::Equatorial), 0.0);
    EXPECT_EQ(catalogue.AzimuthalRateBound(0, ReferencePlane::Ecliptic), 0.0); // no Sun seen from the Sun
}

struct HelioStepCase {
    std::vector<int> Numbers;
    double Expected;
};

class HelioEphemerisBodiesStepSizeTest : public ::testing::TestWithParam<HelioStepCase> {};

TEST_P(HelioEphemerisBodiesStepSizeTest, MercuryThenVenusDecideTheStep) {
    const HelioEphemerisBodies catalogue;
    std::vector<Body> bodies;
    for (int nbr : GetParam().Numbers)
        bodies.push_back(catalogue.GetBody(nbr));
    EXPECT_EQ(catalogue.StepSize(bodies), GetParam().Expected);
}

// Both steps are finer than the geocentric 0.5 and 0.75, in keeping with Mercury's higher top
// speed seen from the Sun, 7.13 against 2.42 degrees a day. {3, 2} lists Venus first to prove that
// Mercury wins whatever the order, and {14, 3, 47} that Venus is found between slower bodies.
// Tenet's infinite margin does not affect the step, and an empty set gives 1.0.
INSTANTIATE_TEST_SUITE_P(Sets, HelioEphemerisBodiesStepSizeTest,
                         ::testing::Values(HelioStepCase{{2}, 0.25}, HelioStepCase{{3, 2}, 0.25},
                                           HelioStepCase{{3}, 0.5}, HelioStepCase{{14, 3, 47}, 0.5},
                                           HelioStepCase{{14}, 1.0}, HelioStepCase{{}, 1.0},
                                           HelioStepCase{{55, 5, 9}, 1.0}));

// In the geocentric catalogue an angle asks for 0.01 and the Moon for 0.125. This test keeps those
// rules from being carried over, for instance by moving the step rule into shared code.
TEST(HelioEphemerisBodiesStepSizeTest, AnglesAndTheMoonAskForNothingFinerHere) {
    const HelioEphemerisBodies catalogue;
    // Built by hand because neither number has a row in this catalogue. StepSize is expected to
    // accept such bodies and fall back to the coarsest step.
    const std::vector<Body> bodies{Body{1000, "Ascendant", "Asc", BodyType::DiurnalAngle, false},
                                   Body{1, "Moon", "Moo", BodyType::Planet, false}};
    EXPECT_EQ(catalogue.StepSize(bodies), 1.0);
}

} // namespace
