// The natal frame and points against the ephemeris library called directly.
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "NatalFixtures.h"

#include "SwissEphemerisLibrary/Compute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lumo::EventFinders {
namespace {

using namespace TestFixtures;
namespace Lib = SwissEphemerisLibrary;
using M = PrimaryDirectionMath;

// The parameter comes in through WithParamInterface because EphemerisTest already derives from
// testing::Test; TestWithParam would bring in a second Test base. SetUpTestSuite is inherited, so
// the pool exists before the first case.
class NatalChartFrameTest : public EphemerisTest, public ::testing::WithParamInterface<Birth> {};

TEST_P(NatalChartFrameTest, FrameMatchesTheLibrary) {
    const Birth& birth = GetParam();
    auto ephemeris = MakeEphemeris();
    const auto place = RecordOf(birth)->Snapshot();
    // InstantOf takes the birth's clock fields as UTC, while the record takes them as wall clock
    // time in its zone. For NewYork, jd is therefore 14:30 UTC. Both sides of the comparisons are
    // computed for this jd, so they still belong to one instant.
    const double jd = InstantOf(birth).JulianDayNbr();
    const auto frame = NatalChartFrame::Build(*ephemeris, place, jd);

    std::array<double, 6> nutation{};
    Lib::ErrorBuffer error{};
    // A negative return is the library's error signal. For SE_ECL_NUT the first slot of the result
    // is the true obliquity, nutation included.
    ASSERT_GE(Lib::Compute::swe_calc_ut(jd, Lib::Bodies::SE_ECL_NUT, 0, nutation, error), 0);
    EXPECT_NEAR(frame.Obliquity, nutation[0], 1e-12);
    // Day and latitude must arrive unchanged and a tropical frame has no ayanamsa, so these are
    // exact comparisons.
    EXPECT_EQ(frame.JulianDay, jd);
    EXPECT_EQ(frame.Latitude, birth.Latitude);
    EXPECT_EQ(frame.Ayanamsa, 0.0);

    // The Midheaven is where the meridian meets the ecliptic: its right ascension is the ARMC.
    const auto mc = ephemeris->GetBodyPos(1001, jd, place);
    // Norm180 folds the difference, so 359.999999999 against 0 counts as a billionth of a degree
    // and not as a full circle.
    EXPECT_NEAR(M::Norm180(M::ToEquatorial(mc.Longitude, 0, frame.Obliquity).RightAscension - frame.Armc), 0, 1e-8);
}

TEST_P(NatalChartFrameTest, PointsCarryTheLibrarysEquatorialPositions) {
    const Birth& birth = GetParam();
    auto ephemeris = MakeEphemeris();
    const auto place = RecordOf(birth)->Snapshot();
    const double jd = InstantOf(birth).JulianDayNbr();
    const auto frame = NatalChartFrame::Build(*ephemeris, place, jd);
    auto bodies = Points();
    bodies.push_back(bodies[1]); // the Moon twice gives two points
    const auto points = NatalChartFrame::BuildPoints(*ephemeris, bodies, frame, place);
    ASSERT_EQ(points.size(), bodies.size());
    // Input order and repeats are kept: the thirteenth point is the second Moon and equals the one
    // at index 1.
    EXPECT_EQ(points.back(), points[1]);
    // Only the first ten entries are planets whose numbers the library's swe_calc_ut also uses;
    // 1000 and 1001 after them are the angles.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(points[i].Body.Nbr, bodies[i].Nbr);
        std::array<double, 6> eq{};
        Lib::ErrorBuffer error{};
        // With SEFLG_EQUATORIAL the first two slots hold right ascension and declination instead
        // of longitude and latitude.
        ASSERT_GE(Lib::Compute::swe_calc_ut(jd, bodies[i].Nbr, Lib::Flags::SEFLG_SWIEPH | Lib::Flags::SEFLG_EQUATORIAL, eq, error),
                  0);
        EXPECT_NEAR(M::Norm180(points[i].Equatorial.RightAscension - eq[0]), 0, 1e-7) << bodies[i].Name;
        EXPECT_NEAR(points[i].Equatorial.Declination, eq[1], 1e-7) << bodies[i].Name;
        EXPECT_EQ(points[i].TropicalLongitude, points[i].Position.Longitude);
    }
}

TEST_P(NatalChartFrameTest, SiderealPointsAreTropicalAgain) {
    const Birth& birth = GetParam();
    auto tropical = MakeEphemeris();
    auto sidereal = MakeEphemeris(SwissEphemeris::ZodiacSystem::Sidereal);
    const auto place = RecordOf(birth)->Snapshot();
    const double jd = InstantOf(birth).JulianDayNbr();
    const auto tropicalFrame = NatalChartFrame::Build(*tropical, place, jd);
    const auto siderealFrame = NatalChartFrame::Build(*sidereal, place, jd);
    double ayanamsa = 0;
    Lib::ErrorBuffer error{};
    Lib::Compute::swe_get_ayanamsa_ex_ut(jd, Lib::Flags::SEFLG_SWIEPH, ayanamsa, error);
    EXPECT_NEAR(siderealFrame.Ayanamsa, ayanamsa, 1e-9);
    EXPECT_NEAR(siderealFrame.Armc, tropicalFrame.Armc, 1e-9);
    const auto a = NatalChartFrame::BuildPoints(*tropical, Points(), tropicalFrame, place);
    const auto b = NatalChartFrame::BuildPoints(*sidereal, Points(), siderealFrame, place);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(M::Norm180(a[i].TropicalLongitude - b[i].TropicalLongitude), 0, 1e-6) << a[i].Body.Name;
        EXPECT_NEAR(M::Norm180(a[i].Equatorial.RightAscension - b[i].Equatorial.RightAscension), 0, 1e-6);
    }
}

// The name becomes part of the test's name, where GoogleTest allows no spaces, hence NewYork in
// one word.
INSTANTIATE_TEST_SUITE_P(Births, NatalChartFrameTest, ::testing::ValuesIn(Births()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(NatalRecordsTest, TextFormsAndEquality) {
    NatalChartFrame a{2451545.0, 23.4, 100.5, 51.5, 0.0};
    NatalChartFrame b = a;
    EXPECT_EQ(a, b);
    // A NaN on one side makes the records differ, a NaN in the same field on both sides does not.
    // Comparing the doubles with the built-in operator would fail the second check.
    b.Armc = std::nan("");
    EXPECT_NE(a, b);
    a.Armc = std::nan("");
    EXPECT_EQ(a, b) << "NaN equals NaN";
    EXPECT_EQ(NatalChartFrame({2451545.0, 23.5, 100.25, 51.5, 0.0}).ToString(),
              "NatalChartFrame { JulianDay = 2451545, Obliquity = 23.5, Armc = 100.25, Latitude = 51.5, Ayanamsa = 0 }");
    EXPECT_EQ(EquatorialPosition({12.5, -3}).ToString(), "EquatorialPosition { RightAscension = 12.5, Declination = -3 }");
}

} // namespace
} // namespace Lumo::EventFinders
