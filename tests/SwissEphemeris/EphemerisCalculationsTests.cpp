// The ephemeris' own rules: frame flags, the Midheaven turn and the Porphyry fallback, the station
// rule, the solar-disk test and its Sun cache, the sidereal anchor memo, Tenet's failure messages,
// the thread check and the numerical rates and refinements built on the ephemeris.
#include "SharedTestValues.h"
#include "Common/Exceptions.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisDataCheck.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisNotInitializedException.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/SolarDisk.h"
#include "SwissEphemeris/ZodiacMath.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace Lumo;
using namespace Lumo::SwissEphemeris;
using SwissEphemerisLibrary::Compute;
using SwissEphemerisLibrary::ErrorBuffer;

namespace {
// East longitudes are positive, so New York has a negative one.
const PlaceSnapshot NewYork{"America/New_York", 40.71278, -74.00597, 33.0};

std::unique_ptr<Ephemeris> Build(ZodiacSystem z, CoordinateOrigin o, ReferencePlane p) {
    return EphemerisFactory::Build(z, o, p);
}
// The plain frame that most tests here use. Its body flags are 258, the value passed to
// LibraryValues whenever a result is compared with the library.
std::unique_ptr<Ephemeris> Geocentric() {
    return Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
}

// The library's six values for a body, straight from the library.
std::array<double, 6> LibraryValues(double jd, std::int32_t body, std::int32_t flags) {
    std::array<double, 6> xx{};
    ErrorBuffer error;
    // A failure is recorded but does not stop the helper, which still returns the array. Callers
    // then go on with whatever values it holds.
    EXPECT_GE(Compute::swe_calc_ut(jd, body, flags, xx, error), 0) << error.Text();
    return xx;
}

// A station of Mercury after J2000, found on the library's own speed by bisection.
double MercuryStation() {
    double a = J2000;
    while (LibraryValues(a, 2, 258)[3] * LibraryValues(a + 1, 2, 258)[3] > 0) a += 1;
    double b = a + 1;
    // The sign at the left end is fixed before the loop. Each step moves whichever end has the
    // same sign as the midpoint, so the station stays between a and b.
    const bool positiveAtA = LibraryValues(a, 2, 258)[3] > 0;
    // From one day down to 1e-8 days takes 27 halvings. Near this Julian day neighbouring doubles
    // are about 4.7e-10 apart, so the limit can still be reached.
    while (b - a > 1e-8) {
        const double m = (a + b) / 2;
        ((LibraryValues(m, 2, 258)[3] > 0) == positiveAtA ? a : b) = m;
    }
    return (a + b) / 2;
}

class EphemerisCalculationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
        // Several tests assert that the error text is empty after a failure, which proves
        // something only if it was empty at the start.
        Ephemeris::ErrDesc().Clear();
    }
};
} // namespace

// ---- Frame flags ----

struct FlagCase {
    const char* Name;
    ZodiacSystem Zodiac;
    CoordinateOrigin Origin;
    ReferencePlane Plane;
    // Nodes and apsides have a body flag value of their own, because they are computed without the
    // observer in topocentric frames.
    std::int32_t Frame, Body, NodeBody, House;
    bool SiderealRightAscension;
};

class EphemerisFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(EphemerisFlagsTest, FrameBodyAndHouseFlagsFollowTheFrame) {
    const FlagCase& c = GetParam();
    auto ephemeris = Build(c.Zodiac, c.Origin, c.Plane);
    EXPECT_EQ(ephemeris->FrameFlags(), c.Frame);
    EXPECT_EQ(ephemeris->BodyCalculationFlag(), c.Body);
    EXPECT_EQ(ephemeris->HouseCalculationFlag(), c.House);
    EXPECT_EQ(ephemeris->IsSiderealRightAscensionFrame(), c.SiderealRightAscension);
    // In the topocentric rows the flags for these four differ from the other bodies by 32768, as
    // in 33026 - 258. In the other frames both values are equal.
    for (std::int32_t nbr : {10, 11, 12, 13}) EXPECT_EQ(ephemeris->BodyCalculationFlagFor(nbr), c.NodeBody) << nbr;
    for (std::int32_t nbr : {0, 1, 9, 14, 15, 55}) EXPECT_EQ(ephemeris->BodyCalculationFlagFor(nbr), c.Body) << nbr;
    EXPECT_EQ(ephemeris->ZodiacSystem(), c.Zodiac);
    EXPECT_EQ(ephemeris->CoordinateOrigin(), c.Origin);
    EXPECT_EQ(ephemeris->ReferencePlane(), c.Plane);
    // Building a frame and reading its flags must leave both memos empty, since they are filled
    // only on demand.
    EXPECT_FALSE(ephemeris->SiderealAnchorMemo().has_value());
    EXPECT_FALSE(ephemeris->ObliquityMemo().has_value());
}

// Sidereal equatorial frames keep 65536 in the frame flags but drop it for bodies and houses:
// 67586 - 65536 = 2050 for houses, and 256 more for the speeds gives 2306 for bodies. Sidereal
// ecliptic frames keep it throughout, as in 65538 and 65794.
INSTANTIATE_TEST_SUITE_P(
    Frames, EphemerisFlagsTest,
    ::testing::Values(
        FlagCase{"TropicalEclipticGeocentric", ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 2, 258, 258, 2, false},
        FlagCase{"SiderealEquatorialTopocentric", ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric, ReferencePlane::Equatorial, 100354, 35074, 2306, 34818, true},
        FlagCase{"TropicalEclipticTopocentric", ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic, 32770, 33026, 258, 32770, false},
        FlagCase{"TropicalEclipticHeliocentric", ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic, 10, 266, 266, 10, false},
        FlagCase{"SiderealEclipticGeocentric", ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 65538, 65794, 65794, 65538, false},
        FlagCase{"SiderealEquatorialGeocentric", ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial, 67586, 2306, 2306, 2050, true},
        FlagCase{"TropicalEquatorialHeliocentric", ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Equatorial, 2058, 2314, 2314, 2058, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Thread check ----

TEST_F(EphemerisCalculationsTest, EveryCalculationRefusesAThreadWithoutLibraryState) {
    auto geo = Geocentric();
    // A second frame is needed because the anchor is zero in every other frame tried here, and
    // such a call would not have to reach the library.
    auto sidereal = Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial);
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"GetBodyPos", [&] { geo->GetBodyPos(2, J2000, NewYork); }},
        {"GetBodyPos Tenet", [&] { geo->GetBodyPos(55, J2000, NewYork); }},
        {"GetBodyPos Ascendant", [&] { geo->GetBodyPos(1000, J2000, NewYork); }},
        {"GetBodyMetric", [&] { geo->GetBodyMetric(2, BodyMetric::Longitude, J2000, NewYork); }},
        {"GetHouses", [&] { bool f; geo->GetHouses(J2000, NewYork, 'P', f, true); }},
        {"GetAyanamsa", [&] { geo->GetAyanamsa(J2000); }},
        {"GetSiderealRightAscensionAnchor", [&] { sidereal->GetSiderealRightAscensionAnchor(J2000); }},
        {"SetTopocentricLocation", [&] { geo->SetTopocentricLocation(NewYork); }},
    };
    for (const auto& [name, call] : calls) {
        // The ephemerides were built on the test's own thread, which is set up. The refusal
        // therefore depends on the thread that makes the call and not on the object.
        EXPECT_THROW(OnFreshThread(call), EphemerisNotInitializedException) << name;
    }
}

// ---- Houses ----

TEST_F(EphemerisCalculationsTest, PlacidusAtEightyDegreesFallsBackToPorphyryOnlyWhenAllowed) {
    auto geo = Geocentric();
    // At this latitude, well above the polar circle, some ecliptic degrees never rise or set, so
    // Placidus cusps cannot be constructed.
    const PlaceSnapshot north{"Arctic/Longyearbyen", 80.0, 15.0, 0.0};
    bool fallback = false;
    const HousePositions placidus = geo->GetHouses(J2000, north, 'P', fallback, true);
    EXPECT_TRUE(fallback);
    // It starts as true so that the check below proves the call writes false, and does not merely
    // leave the variable alone.
    bool porphyryFallback = true;
    const HousePositions porphyry = geo->GetHouses(J2000, north, 'O', porphyryFallback, true);
    EXPECT_FALSE(porphyryFallback);
    EXPECT_EQ(placidus.Cusps(), porphyry.Cusps());
    EXPECT_TRUE(Ephemeris::ErrDesc().IsEmpty());

    // Not allowed: the library's own text.
    std::array<double, 14> cusps{};
    std::array<double, 10> ascmc{};
    std::array<double, 14> cuspSpeeds{};
    std::array<double, 10> ascmcSpeeds{};
    ErrorBuffer error;
    // The library is asked directly first, which confirms that it rejects this case and supplies
    // the text that the exception must carry.
    ASSERT_LT(Compute::swe_houses_ex2(J2000, 2, 80.0, 15.0, 'P', cusps, ascmc, cuspSpeeds, ascmcSpeeds, error), 0);
    try {
        geo->GetHouses(J2000, north, 'P', fallback, false);
        ADD_FAILURE() << "Placidus at 80 degrees was accepted without the fallback";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), error.Text());
        EXPECT_NE(e.Message().find("Porphyry"), std::string::npos);
    }
    // The first call left this variable true, so the method must have reset it before it threw.
    EXPECT_FALSE(fallback);
    EXPECT_TRUE(Ephemeris::ErrDesc().IsEmpty());
}

// Above the polar circle Regiomontanus gives such Ascendants for part of each day.
TEST_F(EphemerisCalculationsTest, MidheavenIsTurnedWhenTheAscendantLiesHalfACircleOrMoreAheadOfIt) {
    auto geo = Geocentric();
    const PlaceSnapshot polar{"Arctic/Longyearbyen", 75.0, 15.0, 0.0};
    // The counters make sure that the day really contains both cases. Without them the test could
    // pass without ever seeing a turned Midheaven.
    int turned = 0;
    int kept = 0;
    for (double jd = J2000; jd < J2000 + 1; jd += 0.01) {
        std::array<double, 14> cusps{};
        std::array<double, 10> ascmc{};
        std::array<double, 14> cuspSpeeds{};
        std::array<double, 10> ascmcSpeeds{};
        ErrorBuffer error;
        Compute::swe_houses_ex2(jd, 2, polar.Latitude, polar.Longitude, 'R', cusps, ascmc, cuspSpeeds, ascmcSpeeds,
                                error);
        bool fallback = false;
        const HousePositions houses = geo->GetHouses(jd, polar, 'R', fallback, true);
        // The library puts the Ascendant in ascmc[0] and the Midheaven in ascmc[1]. With 10 and
        // 100 degrees the difference wraps to 270, so the Midheaven turns to 280 and the Ascendant
        // is then 90 degrees ahead of it.
        const bool ahead = ZodiacMath::Norm360(ascmc[0] - ascmc[1]) >= 180;
        const double expected = ahead ? ZodiacMath::Norm360(ascmc[1] + 180) : ascmc[1];
        EXPECT_EQ(houses.Midheaven(), expected) << jd;
        // The lower point follows the Midheaven after the turn, not the library's original one.
        EXPECT_DOUBLE_EQ(houses.ImumCoeli(), std::fmod(expected + 180, 360)) << jd;
        EXPECT_EQ(houses.Ascendant(), ascmc[0]);
        (ahead ? turned : kept)++;
    }
    EXPECT_GT(turned, 0) << "no moment of this day shows the turn";
    EXPECT_GT(kept, 0);
}

// ---- Station rule ----

TEST_F(EphemerisCalculationsTest, NearAStationTheSpeedIsTheSampledRateWithAMotionState) {
    auto geo = Geocentric();
    const double station = MercuryStation();
    // The change of speed per day, taken as a central difference over 0.02 days. Its sign tells
    // whether Mercury turns direct or retrograde at this station.
    const double acceleration = (LibraryValues(station + 0.01, 2, 258)[3] - LibraryValues(station - 0.01, 2, 258)[3]) / 0.02;
    // This is 1/256 of a day, about 5.6 minutes, and exact in binary. It has to equal the half
    // interval that RateHalfIntervalFor gives for Mercury, or the rates below would differ.
    constexpr double h = 0.00390625;
    struct Row {
        double Jd;
        MotionState Expected;
    };
    // This is the time in which the speed grows from zero to about 3e-5 degrees a day, which is
    // still inside the band of 5e-5. With an acceleration of 0.1 it is 0.0003 days, about 26
    // seconds.
    const double aside = 3e-5 / std::fabs(acceleration);
    // With positive acceleration the speed is negative before the station and positive after it.
    // With negative acceleration the order is reversed, so the direct and retrograde moments swap
    // sides.
    const Row rows[] = {
        {station, MotionState::Stationary},
        {station + (acceleration > 0 ? aside : -aside), MotionState::Direct},
        {station + (acceleration > 0 ? -aside : aside), MotionState::Retrograde},
    };
    for (const Row& row : rows) {
        const auto library = LibraryValues(row.Jd, 2, 258);
        ASSERT_LE(std::fabs(library[3]), 5e-5) << "the library speed must be inside the station band";
        const BodyPosition p = geo->GetBodyPos(2, row.Jd, NewYork);
        EXPECT_TRUE(p.HasMotionState);
        EXPECT_EQ(p.MotionState, row.Expected) << row.Jd;
        // Travel takes the two longitudes on the circle, and dividing by the full interval 2h
        // gives degrees per day. The ephemeris must reach the same rate from its own samples.
        const double rate = ZodiacMath::Travel(LibraryValues(row.Jd - h, 2, 258)[0], LibraryValues(row.Jd + h, 2, 258)[0]) / (2 * h);
        EXPECT_DOUBLE_EQ(p.LongitudeSpeed, rate);
        // Only the longitude speed is replaced near a station. The longitude and the latitude
        // speed still come from the library unchanged.
        EXPECT_EQ(p.Longitude, library[0]);
        EXPECT_EQ(p.LatitudeSpeed, library[4]);
    }
    // Away from the station the library's speed stands, without a motion state.
    const BodyPosition moving = geo->GetBodyPos(2, station + 5, NewYork);
    EXPECT_FALSE(moving.HasMotionState);
    EXPECT_EQ(moving.LongitudeSpeed, LibraryValues(station + 5, 2, 258)[3]);
}

TEST_F(EphemerisCalculationsTest, ClassifyMotionTrustsASpeedAboveTheStationBand) {
    // The speeds given below are twice the band limit of 5e-5 and were not computed for this
    // moment. Getting exactly the same number back in rate shows that nothing was sampled again.
    auto geo = Geocentric();
    double rate = 0;
    EXPECT_EQ(EventTimeMath::ClassifyMotion(*geo, 2, J2000, 10.0, 1e-4, NewYork, rate), MotionState::Direct);
    EXPECT_EQ(rate, 1e-4);
    EXPECT_EQ(EventTimeMath::ClassifyMotion(*geo, 2, J2000, 10.0, -1e-4, NewYork, rate), MotionState::Retrograde);
    EXPECT_EQ(rate, -1e-4);
}

// ---- Solar disk ----

TEST(SolarDiskTest, DeflectedBodiesAreThoseWhoseLightPassesTheSun) {
    for (std::int32_t nbr : {0, 1, 10, 11, 12, 13, 14, 55, 1000, 1001, 1002, 1003, 1004}) {
        // The excluded numbers include the Sun, the Moon, the lunar points 10 to 13, Tenet (55)
        // and the angles. For them the disk test is skipped and the speeds are not replaced.
        EXPECT_FALSE(SolarDisk::IsDeflected(nbr)) << nbr;
    }
    for (std::int32_t nbr : {2, 3, 4, 5, 9, 15, 16, 17, 20, 40, 47}) EXPECT_TRUE(SolarDisk::IsDeflected(nbr)) << nbr;
}

TEST(SolarDiskTest, ContainsOnlyPointsWithinTheSunsRadius) {
    // At 1 AU the Sun's radius is asin(0.00465...) = 0.26656 degrees.
    EXPECT_TRUE(SolarDisk::Contains(100.2, 0.0, 100.0, 0.0, 1.0));
    // The limit falls between 0.266 and 0.267, so this pair pins the radius to a thousandth of a
    // degree.
    EXPECT_TRUE(SolarDisk::Contains(100.0, 0.266, 100.0, 0.0, 1.0));
    EXPECT_FALSE(SolarDisk::Contains(100.0, 0.267, 100.0, 0.0, 1.0));
    // The Sun looks smaller from farther away. At 0.5 / 0.3 = 1.667 AU its radius is about 0.16
    // degrees, so a point 0.2 degrees off is now outside.
    EXPECT_FALSE(SolarDisk::Contains(100.2, 0.0, 100.0, 0.0, 0.5 / 0.3));
    // Ninety degrees or more away never counts, even where the sine is small again.
    EXPECT_FALSE(SolarDisk::Contains(280.0, 0.0, 100.0, 0.0, 1.0));
    // So close to the Sun the ratio of radius to distance is far above 1 and has no arcsine. The
    // point is 100 degrees away, so the ninety-degree rule must settle it.
    EXPECT_FALSE(SolarDisk::Contains(200.0, 0.0, 100.0, 0.0, 1e-6));
    // At 179.9 degrees the sine is about 0.0017, below the 0.00465 of the radius. A test on the
    // sine alone would accept this point.
    EXPECT_FALSE(SolarDisk::Contains(279.9, 0.0, 100.0, 0.0, 1.0));
}

TEST(SolarDiskTest, IsClearOfAllowsForTheSunsTravelSinceTheCachedMoment) {
    // 2 days: 2.04 + 0.2711 + 0.01 = 2.3211 degrees.
    EXPECT_TRUE(SolarDisk::IsClearOf(102.33, 0.0, 100.0, 0.0, 2.0));
    // The age of the cached Sun counts by its size, so -2 days gives the same margin as 2. A
    // distance of 2.32 degrees is just short of 2.3211.
    EXPECT_FALSE(SolarDisk::IsClearOf(102.32, 0.0, 100.0, 0.0, -2.0));
    // With no time passed the margin is 0.2711 + 0.01 = 0.2811 degrees, which lies between the
    // 0.28 tested here and the 0.29 tested next.
    EXPECT_FALSE(SolarDisk::IsClearOf(100.28, 0.0, 100.0, 0.0, 0.0));
    EXPECT_TRUE(SolarDisk::IsClearOf(100.29, 0.0, 100.0, 0.0, 0.0));
}

// Mercury crossed the Sun's disk on 2019-11-11 (mid-transit about 15:20 UT).
TEST_F(EphemerisCalculationsTest, OnTheSolarDiskTheSpeedsAreUndeflected) {
    auto geo = Geocentric();
    const double transit = 2458799.1389;
    ASSERT_TRUE(SolarDisk::Contains(*geo, 2, transit, NewYork));
    const auto deflected = LibraryValues(transit, 2, 258);
    // Adding 512 asks the library to leave out the bending of light by the Sun's gravity.
    const auto undeflected = LibraryValues(transit, 2, 258 | 512);
    // If both speeds were equal, the checks below would pass whichever one the ephemeris used.
    ASSERT_GT(std::fabs(deflected[3] - undeflected[3]), 1e-9) << "the case cannot tell the two apart";
    const BodyPosition p = geo->GetBodyPos(2, transit, NewYork);
    // Position and distance keep the deflected values. Only the three speeds are exchanged, so the
    // two groups come from different library calls.
    EXPECT_EQ(p.Longitude, deflected[0]);
    EXPECT_EQ(p.Latitude, deflected[1]);
    EXPECT_EQ(p.Distance, deflected[2]);
    EXPECT_EQ(p.LongitudeSpeed, undeflected[3]);
    EXPECT_EQ(p.LatitudeSpeed, undeflected[4]);
    EXPECT_EQ(p.DistanceSpeed, undeflected[5]);
    EXPECT_FALSE(p.HasMotionState);
    // A week later Mercury is clear of the disk and keeps the library's deflected speeds.
    const BodyPosition later = geo->GetBodyPos(2, transit + 7, NewYork);
    EXPECT_EQ(later.LongitudeSpeed, LibraryValues(transit + 7, 2, 258)[3]);
}

TEST_F(EphemerisCalculationsTest, TheSunCacheIsPerThreadKeyedByFlagsAndUnusedInHeliocentricFrames) {
    // The look-up counter and the cache belong to a thread, so a new thread starts with a count of
    // zero and no cached Sun, whatever other tests did before.
    OnFreshThread([] {
        Ephemeris::InitializeThread();
        auto geo = Geocentric();
        auto equatorial = Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial);
        auto helio = Build(ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic);
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 0u);

        // Going through the whole heliocentric catalogue shows that no body in it triggers a
        // look-up, not even one that counts as deflected.
        for (const Body& body : helio->Bodies().Bodies()) helio->GetBodyPos(body.Nbr, J2000, NewYork);
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 0u) << "a heliocentric chart looked up the Sun";
        EXPECT_FALSE(SolarDisk::Contains(*helio, 2, 2458799.1389, NewYork));

        geo->GetBodyPos(5, J2000, NewYork); // Jupiter, far from the Sun at J2000
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 1u);
        // Half a day adds 0.51 degrees to the margin, which comes to about 0.79. Saturn is farther
        // from the cached Sun than that, so no new Sun is needed.
        geo->GetBodyPos(6, J2000 + 0.5, NewYork); // Saturn, far too: the cached Sun answers
        geo->GetBodyPos(0, J2000, NewYork);        // the Sun itself is never tested
        geo->GetBodyPos(1, J2000, NewYork);        // nor the Moon
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 1u);
        geo->GetBodyPos(2, J2000, NewYork); // Mercury, 8.5 degrees from the cached Sun of the same day
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 1u);
        // The margin grows by 1.02 degrees a day, so 200 days give 204. No two points on a sphere
        // are more than 180 degrees apart, so the cached Sun cannot clear any body now.
        geo->GetBodyPos(5, J2000 + 200, NewYork); // 200 days on, the Sun may have reached Jupiter
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 2u);
        equatorial->GetBodyPos(5, J2000 + 200, NewYork); // other flags: the cache does not serve them
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 3u);
        // The cache holds one Sun only. Switching between two frames on one thread therefore costs
        // a look-up at each switch, even for the same moment.
        geo->GetBodyPos(5, J2000 + 200, NewYork); // the cache now holds the equatorial Sun
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 4u);
        // The cached Sun is thousands of days old here, so it has to be fetched again before the
        // disk test can decide.
        geo->GetBodyPos(2, 2458799.1389, NewYork); // Mercury on the disk
        EXPECT_EQ(Ephemeris::SolarDiskSunLookUps(), 5u);
        Ephemeris::CloseThread();
    });
}

// ---- Sidereal anchor and obliquity memos ----

TEST_F(EphemerisCalculationsTest, TheAnchorIsComputedOncePerJulianDay) {
    auto sidereal = Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial);
    const double anchor = sidereal->GetSiderealRightAscensionAnchor(J2000);
    ASSERT_TRUE(sidereal->SiderealAnchorMemo().has_value());
    EXPECT_EQ(sidereal->SiderealAnchorMemo()->JulDayNbr, J2000);
    EXPECT_EQ(sidereal->SiderealAnchorMemo()->Anchor, anchor);
    // A thread without library state can still read the remembered day, proving no library call;
    // another day needs the library and is refused there.
    OnFreshThread([&] {
        // The memo belongs to the ephemeris object and not to the thread, unlike the Sun cache, so
        // this thread can read what the other one stored.
        EXPECT_EQ(sidereal->GetSiderealRightAscensionAnchor(J2000), anchor);
        EXPECT_THROW(sidereal->GetSiderealRightAscensionAnchor(J2000 + 1), EphemerisNotInitializedException);
    });
    const double next = sidereal->GetSiderealRightAscensionAnchor(J2000 + 1);
    // The memo has room for one day, so the new day replaces J2000. A refused call, like the one
    // on the fresh thread, does not get this far.
    EXPECT_EQ(sidereal->SiderealAnchorMemo()->JulDayNbr, J2000 + 1);
    EXPECT_NE(next, anchor);
    // The daily rate is the anchor's travel over the day around the moment (the ayanamsa's ~50"/year).
    EXPECT_NEAR(sidereal->SiderealAnchorMemo()->DailyRate, 0.0, 1e-3);
    // Other frames have no anchor.
    EXPECT_EQ(Geocentric()->GetSiderealRightAscensionAnchor(J2000), 0.0);
    EXPECT_EQ(Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic)
                  ->GetSiderealRightAscensionAnchor(J2000),
              0.0);
}

TEST_F(EphemerisCalculationsTest, TheObliquityMemoHoldsTheLastJulianDay) {
    auto geo = Geocentric();
    const double eps = geo->GetMemoizedTrueObliquity(J2000);
    // The remembered value must be exactly the one the direct method computes, so both can be used
    // side by side.
    EXPECT_EQ(eps, geo->GetTrueObliquity(J2000));
    EXPECT_EQ(geo->ObliquityMemo(), (TrueObliquityMemo{J2000, eps}));
    geo->GetMemoizedTrueObliquity(J2000 + 1);
    // Only the last day is kept. Going back to J2000 after this would mean computing it again.
    EXPECT_EQ(geo->ObliquityMemo()->JulDayNbr, J2000 + 1);
}

TEST(EphemerisMemoTest, MemosCompareByValueWithNaNEqualAndPrintAsRecords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Plain comparison of doubles says that NaN differs from itself, so the memos need an equality
    // of their own to make these two equal.
    EXPECT_EQ((TrueObliquityMemo{nan, 23.5}), (TrueObliquityMemo{nan, 23.5}));
    EXPECT_NE((TrueObliquityMemo{1, 23.5}), (TrueObliquityMemo{1, 23.25}));
    EXPECT_EQ((SiderealRaAnchorMemo{1, nan, 2}), (SiderealRaAnchorMemo{1, nan, 2}));
    // Whole numbers print without a decimal point, and the fields appear in the order in which
    // they are declared.
    EXPECT_EQ((TrueObliquityMemo{2451545, 23.4375}).ToString(),
              "TrueObliquityMemo { JulDayNbr = 2451545, Obliquity = 23.4375 }");
    EXPECT_EQ((SiderealRaAnchorMemo{2451545.5, 26.75, -0.5}).ToString(),
              "SiderealRaAnchorMemo { JulDayNbr = 2451545.5, Anchor = 26.75, DailyRate = -0.5 }");
}

// ---- Failures ----

TEST_F(EphemerisCalculationsTest, TenetFailuresNameWhatFailedWithTheLibrarysText) {
    // Far outside every ephemeris the first planet fails.
    const double farAway = 1e9;
    ErrorBuffer expected;
    std::array<double, 6> xx{};
    // The direct call uses the same body, moment and flags as the Tenet calculation, so its error
    // text is the one expected after the prefix.
    ASSERT_LT(Compute::swe_calc_ut(farAway, 2, 2 | 16384 | 4096 | 256, xx, expected), 0);
    try {
        Geocentric()->GetBodyPos(55, farAway, NewYork);
        ADD_FAILURE() << "Tenet far outside the ephemeris";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error calculating Tenet: barycentric position for body 2 failed: " + expected.Text());
    }
    // The failure travels in the exception alone and leaves nothing behind in the shared error
    // text.
    EXPECT_TRUE(Ephemeris::ErrDesc().IsEmpty());

    // A topocentric Tenet on a thread whose observer was never set.
    OnFreshThread([] {
        // This gives the thread its library state, so the thread check passes and the failure
        // comes from the missing observer instead.
        Ephemeris::InitializeThread();
        ErrorBuffer observerError;
        std::array<double, 6> sun{};
        // The flags include 32768, which asks for a position seen from an observer. None was set
        // on this thread, so the library has to refuse.
        ASSERT_LT(Compute::swe_calc_ut(J2000, 0, 2 | 4096 | 16 | 1024 | 512 | 256 | 32768, sun, observerError), 0);
        auto topo = Build(ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic);
        try {
            topo->GetBodyPos(55, J2000, NewYork);
            ADD_FAILURE() << "Tenet without an observer";
        } catch (const Exception& e) {
            // The prefix differs from the one for a failed planet, so the message tells which
            // stage of the calculation went wrong.
            EXPECT_EQ(e.Message(), "Error calculating Tenet: the observer's place failed: " + observerError.Text());
        }
        Ephemeris::CloseThread();
    });
}

TEST_F(EphemerisCalculationsTest, ChironBeforeItsEphemerisIsARangeError) {
    try {
        Geocentric()->GetBodyPos(15, 1900000.5, NewYork);
        // Accepting the moment would have to be reported here, since the block below runs only
        // when something is thrown.
        ADD_FAILURE() << "Chiron in the year 489 was accepted";
    } catch (const EphemerisRangeException& e) {
        EXPECT_EQ(e.Message(), "Chiron's ephemeris begins on Jan 4, 675.");
    }
    EXPECT_TRUE(Ephemeris::ErrDesc().IsEmpty());
    // The single-value method applies the same range check, so callers get the same exception type
    // from both.
    EXPECT_THROW(Geocentric()->GetBodyMetric(15, BodyMetric::Longitude, 1900000.5, NewYork), EphemerisRangeException);
}

TEST_F(EphemerisCalculationsTest, UnusableObserverIsRefusedWithoutTheCause) {
    auto topo = Build(ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is tried in each of the three numbers in turn, followed by a latitude beyond the pole
    // and an infinite longitude.
    for (const PlaceSnapshot& place : {PlaceSnapshot{"", nan, 0, 0}, PlaceSnapshot{"", 0, nan, 0},
                                       PlaceSnapshot{"", 0, 0, nan}, PlaceSnapshot{"", 91, 0, 0},
                                       PlaceSnapshot{"", 0, std::numeric_limits<double>::infinity(), 0}}) {
        try {
            topo->SetTopocentricLocation(place);
            ADD_FAILURE() << "accepted latitude " << place.Latitude << ", longitude " << place.Longitude;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "An error occurred while setting the topocentric location.");
            // The exception carries no inner one, so callers learn that the place was refused but
            // not which number caused it.
            EXPECT_EQ(e.InnerException(), nullptr);
        }
    }
    // A refused place must not block the next one, so a good observer is set on the same object
    // afterwards.
    EXPECT_NO_THROW(topo->SetTopocentricLocation(NewYork));
}

namespace {
// A place whose numbers cannot be read.
class UnreadablePlace final : public ILocation {
public:
    std::string TimeZoneId() const override { return "UTC"; }
    // This exception differs from the one the test expects, so the test can tell whether the
    // ephemeris turns it into its own message.
    double Latitude() const override { throw InvalidOperationException("the place is gone"); }
    double Longitude() const override { return 0; }
    double Height() const override { return 0; }
};
} // namespace

TEST_F(EphemerisCalculationsTest, ObserverFromALocationAndFromAnUnreadablePlace) {
    auto topo = Build(ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic);
    const Location london("London", "Europe/London", 51.5, -0.12, 115.0);
    topo->SetTopocentricLocation(london);
    std::array<double, 6> expected{};
    ErrorBuffer error;
    // The library takes longitude before latitude and the height in metres. The location gives its
    // height in feet, so 115 becomes 35.052.
    Compute::swe_set_topo(-0.12, 51.5, 115.0 * 0.3048);
    // The Moon is near enough for the observer's place to shift it visibly, so a wrong observer
    // would change the longitude.
    ASSERT_GE(Compute::swe_calc_ut(J2000, 1, 33026, expected, error), 0);
    topo->SetTopocentricLocation(NewYork); // another observer in between
    topo->SetTopocentricLocation(london);
    // New York is passed here, yet the result must match London. The place argument does not
    // replace the observer that was set before.
    EXPECT_EQ(topo->GetBodyPos(1, J2000, NewYork).Longitude, expected[0]);
    try {
        topo->SetTopocentricLocation(UnreadablePlace{});
        ADD_FAILURE() << "an unreadable place was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "An error occurred while setting the topocentric location.");
        EXPECT_EQ(e.InnerException(), nullptr);
    }
    // The thread check keeps its own exception type and is not folded into the general message
    // about the location.
    EXPECT_THROW(OnFreshThread([&] { topo->SetTopocentricLocation(london); }), EphemerisNotInitializedException);
}

TEST_F(EphemerisCalculationsTest, MetricsOutsideTheSixValues) {
    auto geo = Geocentric();
    // The six metrics are numbered 0 to 5, so 6 is the first value past the end.
    const auto outside = static_cast<BodyMetric>(6);
    EXPECT_EQ(geo->GetBodyMetric(55, outside, J2000, NewYork), 0.0);
    EXPECT_EQ(geo->GetBodyMetric(1000, outside, J2000, NewYork), 0.0);
    // The computed points answer zero for an unknown metric, but a body that comes from the
    // library throws. Callers cannot count on one behaviour for both.
    EXPECT_THROW(geo->GetBodyMetric(2, outside, J2000, NewYork), ArgumentOutOfRangeException);
    // Every metric of a library body is the library's value.
    const auto library = LibraryValues(J2000, 4, 258);
    for (int m = 0; m < 6; ++m) {
        // The metric's number serves as the index into the library's six values, so the order of
        // BodyMetric has to match that array.
        EXPECT_EQ(geo->GetBodyMetric(4, static_cast<BodyMetric>(m), J2000, NewYork), library[static_cast<std::size_t>(m)]);
    }
    // The computed points give the same values as their positions.
    const BodyPosition tenet = geo->GetBodyPos(55, J2000, NewYork);
    EXPECT_EQ(geo->GetBodyMetric(55, BodyMetric::Distance, J2000, NewYork), tenet.Distance);
    const BodyPosition mc = geo->GetBodyPos(1001, J2000, NewYork);
    EXPECT_EQ(geo->GetBodyMetric(1001, BodyMetric::LongitudeSpeed, J2000, NewYork), mc.LongitudeSpeed);
}

// ---- Rates and refinements built on the ephemeris ----

TEST_F(EphemerisCalculationsTest, RateHalfIntervalsDependOnTheBodyAndTheOrigin) {
    auto geo = Geocentric();
    auto topo = Build(ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic);
    auto helio = Build(ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic);
    // Body 11 gets 0.0001 days, about 9 seconds. In topocentric frames other bodies get 0.001,
    // about 86 seconds, but the check for body 13 shows that the shorter interval for such points
    // wins.
    EXPECT_EQ(EventTimeMath::RateHalfIntervalFor(*geo, 11), 0.0001);
    EXPECT_EQ(EventTimeMath::RateHalfIntervalFor(*topo, 13), 0.0001);
    EXPECT_EQ(EventTimeMath::RateHalfIntervalFor(*topo, 2), 0.001);
    EXPECT_EQ(EventTimeMath::RateHalfIntervalFor(*geo, 2), 0.00390625);
    // A lunar point in a heliocentric frame falls back to the ordinary 1/256 of a day.
    EXPECT_EQ(EventTimeMath::RateHalfIntervalFor(*helio, 10), 0.00390625);
}

TEST_F(EphemerisCalculationsTest, CoordinateRateIsTakenOfLongitudeOrLatitudeOnly) {
    auto geo = Geocentric();
    for (BodyMetric m : {BodyMetric::Distance, BodyMetric::LongitudeSpeed, BodyMetric::DistanceSpeed}) {
        try {
            // The returned rate is ignored because the call is expected to throw before it
            // produces one.
            EventTimeMath::CoordinateRate(*geo, 2, m, J2000, NewYork);
            ADD_FAILURE() << "metric " << static_cast<int>(m);
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.Message(), "A rate is taken of a longitude or a latitude.");
            EXPECT_EQ(e.ParamName(), "coordinate");
        }
    }
    // The Moon crossing 0/360 keeps a sensible longitude rate; the rates match the library's speeds.
    const auto moon = LibraryValues(J2000, 1, 258);
    EXPECT_NEAR(EventTimeMath::CoordinateRate(*geo, 1, BodyMetric::Longitude, J2000, NewYork), moon[3], 1e-4);
    EXPECT_NEAR(EventTimeMath::CoordinateRate(*geo, 1, BodyMetric::Latitude, J2000, NewYork), moon[4], 1e-4);
    // The Moon moves less than 4 degrees in a quarter of a day, so the first loop cannot jump over
    // the last 10 degrees before 360. The second loop then stops within one step of 0.01 days
    // after the wrap.
    double crossing = J2000;
    while (LibraryValues(crossing, 1, 258)[0] < 350) crossing += 0.25;
    while (LibraryValues(crossing, 1, 258)[0] > 10) crossing += 0.01;
    // Subtracting longitudes such as 0.05 and 359.95 directly would give a huge negative rate. The
    // difference has to be taken the short way round the circle.
    EXPECT_NEAR(EventTimeMath::CoordinateRate(*geo, 1, BodyMetric::Longitude, crossing, NewYork),
                LibraryValues(crossing, 1, 258)[3], 1e-4);
}

TEST_F(EphemerisCalculationsTest, RefinementsFindTheStationAndTheThresholdCrossing) {
    auto geo = Geocentric();
    const double station = MercuryStation();
    const double a = station - 0.5;
    const double b = station + 0.5;
    // The interval reaches half a day to each side of the station, so the rates at its ends have
    // opposite signs. The rate at the right end is handed over as the reference.
    const double reference = EventTimeMath::CoordinateRate(*geo, 2, BodyMetric::Longitude, b, NewYork);
    const double found = EventTimeMath::RefineCoordinateRateZero(*geo, 2, BodyMetric::Longitude, a, b, reference, NewYork);
    // The tolerance is just under a second. The refinement works on sampled longitudes while the
    // station came from the library's speed, so an exact match is not expected.
    EXPECT_NEAR(found, station, 1e-5);

    // The Sun reaching 0 degrees: the March equinox of 2000 (March 20, 07:35 UT).
    EventTimeMath::MetricThresholdState state{geo.get(), &NewYork, 0.0, 0, BodyMetric::Longitude, true};
    const double from = 2451623.5;
    const double to = 2451625.5;
    // The errors at both ends come from the same state as the search itself. The equinox lies
    // between them, so they must differ in sign.
    const double t = EventTimeMath::RefineMetricThresholdCrossing(state, from, to,
                                                                  EventTimeMath::MetricThresholdError(state, from),
                                                                  EventTimeMath::MetricThresholdError(state, to));
    // A longitude just below 360 counts as a tiny negative distance from 0, so it does not matter
    // on which side of the wrap the result lands.
    EXPECT_NEAR(ZodiacMath::SignedSeparation(LibraryValues(t, 0, 258)[0], 0.0), 0.0, 1e-8);
    EXPECT_NEAR(t, 2451623.816, 0.001);
}

// A missing planet file is not an error: positions come from the library's Moshier ephemeris, and
// the data check, not the calculation, is what reports it.
TEST_F(EphemerisCalculationsTest, WithAMissingFileCalculationsUseMoshierAndTheDataCheckSaysSo) {
    TestSupport::TempDir temp;
    for (const std::string& name : EphemerisDataCheck::CoreFileNames()) {
        // Links to all core files but one make a folder that lacks exactly sepl_18.se1, without
        // copying the data.
        if (name != "sepl_18.se1") std::filesystem::create_symlink(TestSupport::EphemeridesDir() / name, temp.Path() / name);
    }
    const EphemerisDataCheck check = EphemerisDataCheck::Of(temp.Path().string());
    EXPECT_FALSE(check.IsComplete());
    EXPECT_EQ(*check.MissingCoreFiles(), std::vector<std::string>{"sepl_18.se1"});
    OnFreshThread([&] {
        Ephemeris::Initialize(temp.Path().string());
        std::array<double, 6> xx{};
        ErrorBuffer error;
        // The flags ask for the data files, but the call still succeeds. The only sign of the
        // switch is in the flags it returns, so a caller who ignores them would not notice.
        const std::int32_t flags = Compute::swe_calc_ut(J2000, 5, 258, xx, error);
        ASSERT_GE(flags, 0);
        EXPECT_TRUE(Ephemeris::CameFromMoshier(flags));
        const BodyPosition p = Geocentric()->GetBodyPos(5, J2000, NewYork);
        // The ephemeris passes the substitute position on unchanged and raises no exception of its
        // own.
        EXPECT_EQ(p.Longitude, xx[0]);
        Ephemeris::CloseThread();
    });
    // This points the ephemeris back at the complete folder before the temporary one goes out of
    // scope.
    Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
}
