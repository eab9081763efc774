// The catalogues' speed, latitude and distance bounds against the motion of the bodies themselves:
// positions sampled once a day from the Swiss Ephemeris over four centuries (1800 to 2200) must stay
// inside the bounds, and where the extremes recur within that span they must come close to them.
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"
#include "SwissEphemerisLibrary/Compute.h"

#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <thread>

namespace {

using namespace Lumo::SwissEphemeris;
namespace Swe = Lumo::SwissEphemerisLibrary;

// The two limits are 146097 days apart, which is exactly 400 Gregorian years. Both end in .5 and
// the step is one whole day, so the sampled moments carry no rounding error.
constexpr double Jd1800 = 2378496.5; // 1800-01-01 0h UT
constexpr double Jd2200 = 2524593.5; // 2200-01-01 0h UT

// Each minimum starts at plus infinity and each maximum at minus infinity, so the first sample
// replaces both. A non-empty Error means sampling stopped early and the extremes cover only part
// of the span.
struct Extremes {
    double MinSpeed = std::numeric_limits<double>::infinity();
    double MaxSpeed = -std::numeric_limits<double>::infinity();
    double MinLatitude = std::numeric_limits<double>::infinity();
    double MaxLatitude = -std::numeric_limits<double>::infinity();
    double MinDistance = std::numeric_limits<double>::infinity();
    double MaxDistance = -std::numeric_limits<double>::infinity();
    std::string Error;
};

// Samples one body on a thread of its own: the library keeps its data path per thread.
Extremes Sample(int nbr, int flags) {
    Extremes extremes;
    // The lambda writes to extremes by reference without a lock. That works because the caller
    // touches extremes again only after join.
    std::thread worker([&] {
        Swe::Compute::swe_set_ephe_path(TestSupport::EphemeridesDir().string());
        std::array<double, 6> xx{};
        Swe::ErrorBuffer error;
        for (double jd = Jd1800; jd < Jd2200; jd += 1.0) {
            const int returned = Swe::Compute::swe_calc_ut(jd, nbr, flags, xx, error);
            // The library returns the flags it really used, or a negative number on failure. It
            // can fall back to another ephemeris without failing, so a missing SEFLG_SWIEPH bit
            // also ends the run.
            if (returned < 0 || (returned & Swe::Flags::SEFLG_SWIEPH) == 0) {
                extremes.Error = "body " + std::to_string(nbr) + " at JD " + std::to_string(jd) +
                                 " not computed from the data files: " + error.Text();
                break;
            }
            // The library fills xx with longitude, latitude, distance and then their three speeds.
            // With the equatorial flag the first two are right ascension and declination, so
            // MinLatitude and MaxLatitude then hold declinations.
            extremes.MinSpeed = std::min(extremes.MinSpeed, xx[3]);
            extremes.MaxSpeed = std::max(extremes.MaxSpeed, xx[3]);
            extremes.MinLatitude = std::min(extremes.MinLatitude, xx[1]);
            extremes.MaxLatitude = std::max(extremes.MaxLatitude, xx[1]);
            extremes.MinDistance = std::min(extremes.MinDistance, xx[2]);
            extremes.MaxDistance = std::max(extremes.MaxDistance, xx[2]);
        }
        // This is reached after a failed day too, since the loop ends with break and not with
        // return. It must run on the worker, whose library state it releases.
        Swe::Compute::swe_close();
    });
    worker.join();
    return extremes;
}

struct MotionCase {
    const char* Label;
    bool Heliocentric;
    int Nbr;
    ReferencePlane Plane;
    bool ReachesBounds; // whether the speed extremes recur within four centuries
};

class EphemerisBodiesSampledMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(EphemerisBodiesSampledMotionTest, SampledMotionStaysWithinTheCatalogueBounds) {
    const MotionCase& c = GetParam();
    const EphemerisBodies::StatisticsTable& table =
        c.Heliocentric ? HelioEphemerisBodies::Table() : GeoEphemerisBodies::Table();
    const BodyStatistics* row = table.Find(c.Nbr);
    // Find gives null for a number the table does not list, and the row is dereferenced below, so
    // the test has to stop here.
    ASSERT_NE(row, nullptr);

    int flags = Swe::Flags::SEFLG_SWIEPH | Swe::Flags::SEFLG_SPEED;
    // The samples must be taken in the same origin and plane as the bounds they are compared with,
    // so both flags follow the case.
    if (c.Heliocentric) flags |= Swe::Flags::SEFLG_HELCTR;
    if (c.Plane == ReferencePlane::Equatorial) flags |= Swe::Flags::SEFLG_EQUATORIAL;
    const Extremes seen = Sample(c.Nbr, flags);
    ASSERT_EQ(seen.Error, "");

    const double minSpeed = row->MinSpeed.For(c.Plane);
    const double maxSpeed = row->MaxSpeed.For(c.Plane);
    // The bounds are given to five decimals.
    const double slack = 1e-5;
    EXPECT_GE(seen.MinSpeed, minSpeed - slack) << row->Name;
    EXPECT_LE(seen.MaxSpeed, maxSpeed + slack) << row->Name;
    EXPECT_GE(seen.MinLatitude, row->MinLatitude.For(c.Plane) - 1e-3) << row->Name;
    EXPECT_LE(seen.MaxLatitude, row->MaxLatitude.For(c.Plane) + 1e-3) << row->Name;
    EXPECT_GE(seen.MinDistance, row->MinDistance - 1e-6) << row->Name;
    EXPECT_LE(seen.MaxDistance, row->MaxDistance + 1e-6) << row->Name;
    if (c.ReachesBounds) {
        // The tolerance scales with the width of the speed range. For bounds of -1 and 2 the span
        // is 3, and a sampled extreme may miss its bound by 0.09.
        const double span = maxSpeed - minSpeed;
        EXPECT_NEAR(seen.MinSpeed, minSpeed, 0.03 * span) << row->Name << ": the lower bound is loose";
        EXPECT_NEAR(seen.MaxSpeed, maxSpeed, 0.03 * span) << row->Name << ": the upper bound is loose";
    }
    // A body that never turns in the catalogue never turned in the samples either.
    const auto catalogue = c.Heliocentric ? std::unique_ptr<EphemerisBodies>(new HelioEphemerisBodies)
                                          : std::unique_ptr<EphemerisBodies>(new GeoEphemerisBodies);
    if (catalogue->NeverTurns(c.Nbr, c.Plane)) {
        // The product is positive only when both extremes have the same sign, so the check serves
        // bodies that always move forward and bodies that always move backward.
        EXPECT_GT(seen.MinSpeed * seen.MaxSpeed, 0.0) << row->Name;
    }
    // And the rate bound covers every sampled speed.
    EXPECT_LE(std::max(-seen.MinSpeed, seen.MaxSpeed), catalogue->AzimuthalRateBound(c.Nbr, c.Plane) + slack)
        << row->Name;
}

constexpr auto Ecl = ReferencePlane::Ecliptic;
constexpr auto Equ = ReferencePlane::Equatorial;

// The Moon, mean node and Ceres cases pass false, so for them the bounds may be wider than the
// samples. Labels become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EphemerisBodiesSampledMotionTest,
    ::testing::Values(
        MotionCase{"GeoSunEcliptic", false, 0, Ecl, true}, MotionCase{"GeoSunEquatorial", false, 0, Equ, true},
        MotionCase{"GeoMoonEcliptic", false, 1, Ecl, false}, MotionCase{"GeoMercuryEcliptic", false, 2, Ecl, true},
        MotionCase{"GeoMercuryEquatorial", false, 2, Equ, true}, MotionCase{"GeoVenusEcliptic", false, 3, Ecl, true},
        MotionCase{"GeoMarsEcliptic", false, 4, Ecl, true}, MotionCase{"GeoMarsEquatorial", false, 4, Equ, true},
        MotionCase{"GeoJupiterEcliptic", false, 5, Ecl, true}, MotionCase{"GeoMeanNodeEcliptic", false, 10, Ecl, false},
        MotionCase{"GeoMeanNodeEquatorial", false, 10, Equ, false},
        MotionCase{"GeoCeresEcliptic", false, 17, Ecl, false}, MotionCase{"HelioMercuryEcliptic", true, 2, Ecl, true},
        MotionCase{"HelioEarthEcliptic", true, 14, Ecl, true}, MotionCase{"HelioMarsEquatorial", true, 4, Equ, true}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
