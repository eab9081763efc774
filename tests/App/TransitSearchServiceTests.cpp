// The transit search service: its finder choice, anchoring and direction, the target and pair
// rules, and the moments it finds, checked against the US Naval Observatory's equinoxes,
// solstices and Moon phases and re-measured with the ephemeris.
#include "ServiceTestSupport.h"

#include "App/Services/TransitSearchService.h"
#include "Common/Exceptions.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/ZodiacMath.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using namespace Lumo;
using namespace Lumo::SwissEphemeris;
using Lumo::Controls::Charts::AspectSearchRequest;
using Lumo::Controls::Charts::MotionSearchRequest;
using Lumo::Controls::Charts::SearchRequestBase;
using Lumo::Controls::Charts::TransitSearchRequest;
using Lumo::Controls::Charts::TransitSearchResult;
using Lumo::Controls::Charts::Interaction::TransitSearchDirection;
using Orrivel::Services::TransitSearchService;
using ServiceTesting::OnPool;
using TestSupport::Await;

// Runs the transit search service on real ephemeris data and checks the moments it finds in two
// independent ways: against published tables, and by measuring the body again at the found moment.
// Requests are built from a shared anchor helper, awaited through the service, and compared in
// minutes or degrees. The fixture's measuring helpers send their ephemeris calls to the worker
// pool, which is why the pool is set up before the first test. Other tests pin the pure rules for
// mirroring angles and ordering pairs, and how bad input, cancellation and an empty result are
// told apart.
constexpr double MinutesPerDay = 1440.0;

// Fills in just the number and the name. Several tests pass the same dummy name for different
// bodies, so the number is what selects the body.
Body MakeBody(int nbr, const char* name) {
    Body body;
    body.Nbr = nbr;
    body.Name = name;
    return body;
}

// A moment of a reference table: "YYYY-MM-DDTHH:MM" in UT.
DateTimeUTC ParseMinute(const std::string& text) {
    // Reads fixed columns and ignores whatever follows the minute, so a whole table line can be
    // passed. A line too short for a column throws from substr or stoi.
    return DateTimeUTC(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)),
                       std::stoi(text.substr(11, 2)), std::stoi(text.substr(14, 2)), 0.0);
}

class TransitSearchServiceTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any test body, because the measuring helpers below need the
    // pool.
    static void SetUpTestSuite() { ServiceTesting::EnsurePool(); }

    TransitSearchService m_service;
    // Tokyo is nine hours ahead of UTC without daylight saving in the years tested against the
    // clock, so expected instants are easy to work out by hand.
    std::shared_ptr<Location> m_tokyo = std::make_shared<Location>("Tokyo", "Asia/Tokyo", 35.6762, 139.6503, 130);

    // The clock time of 1900 is a decoy: a service that preferred it to the instant would search
    // from the wrong century and miss the expected moments.
    SearchRequestBase AnchoredAt(const DateTimeUTC& instant, ChartEngine::ChartFrame frame = {}) const {
        return SearchRequestBase{frame, m_tokyo, WallClockDateTime(1900, 1, 1), instant};
    }

    // The first coordinate of a body in the frame, measured by the library on a worker.
    double Coordinate(const ChartEngine::ChartFrame& frame, int body, double julianDay) const {
        auto ephemeris = ServiceTesting::FrameEphemeris(frame.ZodiacSystem, frame.CoordinateOrigin, frame.ReferencePlane);
        // The snapshot is taken on the calling thread and captured by value, so the worker does
        // not reach into the shared location.
        const PlaceSnapshot place = m_tokyo->Snapshot();
        return OnPool<double>([=] {
            // The observer's place is set in the same job as the measurement that depends on it,
            // so no other job's place can be in force by accident of order.
            if (frame.CoordinateOrigin == CoordinateOrigin::Topocentric) ephemeris->SetTopocentricLocation(place);
            return ephemeris->GetBodyMetric(body, BodyMetric::Longitude, julianDay, place);
        });
    }
    // The sign is what the station tests use: negative means retrograde motion, positive means
    // direct.
    double Speed(int body, double julianDay) const {
        auto ephemeris = ServiceTesting::FrameEphemeris(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                        ReferencePlane::Ecliptic);
        const PlaceSnapshot place = m_tokyo->Snapshot();
        return OnPool<double>(
            [=] { return ephemeris->GetBodyMetric(body, BodyMetric::LongitudeSpeed, julianDay, place); });
    }

    // The signed arc a body moved between two moments, summed over half-day steps.
    double UnwrappedTravel(int body, double from, double to) const {
        auto ephemeris = ServiceTesting::FrameEphemeris(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                        ReferencePlane::Ecliptic);
        const PlaceSnapshot place = m_tokyo->Snapshot();
        return OnPool<double>([=] {
            // Rounds up so that a step is at most half a day: 10.2 days become 21 steps. Equal
            // moments give zero steps, which skips the loop and its division and returns 0.
            const int steps = static_cast<int>(std::ceil(std::fabs(to - from) / 0.5));
            double travel = 0.0;
            double previous = ephemeris->GetBodyMetric(body, BodyMetric::Longitude, from, place);
            for (int i = 1; i <= steps; ++i) {
                const double lon =
                    ephemeris->GetBodyMetric(body, BodyMetric::Longitude, from + (to - from) * i / steps, place);
                // Short arcs are added because subtracting the end longitudes would lose crossings
                // of 0 degrees and whole turns. With an end before the start, the steps run
                // backward and direct motion sums to a negative travel.
                travel += ZodiacMath::Travel(previous, lon);
                previous = lon;
            }
            return travel;
        });
    }

    void ExpectLocalTimeInTokyo(const TransitSearchResult& result) const {
        EXPECT_EQ(result.LocalDateTime, result.Instant.ToDateTime("Asia/Tokyo")) << result.ToString();
    }
};

TEST_F(TransitSearchServiceTest, MirrorCycleAngleGivesTheSameConfigurationFromTheSwappedPair) {
    // The mirror is 360 minus the angle, with 0 kept at 0: 90 gives 270. For 1e-20 the subtraction
    // rounds to exactly 360 in a double, so the result must be folded back to 0 to stay below a
    // full circle.
    const std::pair<double, double> cases[] = {{0, 0}, {90, 270}, {359, 1}, {180, 180}, {270, 90}, {1e-20, 0}};
    for (const auto& [angle, mirrored] : cases)
        EXPECT_EQ(TransitSearchService::MirrorCycleAngle(angle), mirrored) << angle;
}

TEST_F(TransitSearchServiceTest, ThePairIsOrderedByAspectRankWithUnrankedBodiesLast) {
    const auto ephemeris =
        ServiceTesting::FrameEphemeris(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    const EphemerisBodies& bodies = ephemeris->Bodies();
    const Body sun = MakeBody(0, "Sun"), moon = MakeBody(1, "Moon"), vertex = MakeBody(1004, "Vertex"),
               earth = MakeBody(14, "Earth");
    // Preconditions of the table below. The Moon has to rank ahead of the Sun for the swap cases
    // to mean anything, and rank 0 marks a body without a rank although it is numerically the
    // smallest.
    ASSERT_LT(bodies.AspectRank(moon.Nbr), bodies.AspectRank(sun.Nbr));
    ASSERT_EQ(bodies.AspectRank(vertex.Nbr), 0); // no catalogue row
    ASSERT_EQ(bodies.AspectRank(earth.Nbr), 0);  // not a body of the geocentric catalogue

    struct Case {
        const char* Name;
        Body A, B;
        double Angle;
        int Inner, Outer;
        double Searched;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For Sun, Moon and 270, the Moon has the smaller rank, so the pair is swapped and the angle
    // becomes 360 - 270 = 90. The two out-of-range angles still swap the bodies but keep their
    // value: mirroring would turn 360 into a valid 0 and hide the bad input from the finder.
    const Case cases[] = {
        {"smaller rank second is swapped", sun, moon, 270, 1, 0, 90},
        {"smaller rank first is kept", moon, sun, 90, 1, 0, 90},
        {"conjunction stays 0", sun, moon, 0, 1, 0, 0},
        {"unranked first is swapped", vertex, sun, 30, 0, 1004, 330},
        {"unranked second is kept", sun, vertex, 30, 0, 1004, 30},
        {"both unranked are kept", vertex, earth, 30, 1004, 14, 30},
        {"equal ranks are kept", sun, sun, 45, 0, 0, 45},
        {"negative angle is handed on unmirrored", sun, moon, -10, 1, 0, -10},
        {"full circle is handed on unmirrored", sun, moon, 360, 1, 0, 360},
    };
    for (const auto& c : cases) {
        const auto pair = TransitSearchService::OrderAspectPair(bodies, c.A, c.B, c.Angle);
        EXPECT_EQ(pair.Inner.Nbr, c.Inner) << c.Name;
        EXPECT_EQ(pair.Outer.Nbr, c.Outer) << c.Name;
        EXPECT_EQ(pair.CycleAngle, c.Searched) << c.Name;
    }
    // NaN equals nothing, itself included, so it cannot sit in the table with its exact
    // comparisons.
    EXPECT_TRUE(std::isnan(TransitSearchService::OrderAspectPair(bodies, sun, moon, nan).CycleAngle));
}

// USNO equinoxes and solstices 2000-2030: the Sun reaching 0, 90, 180 and 270 degrees.
TEST_F(TransitSearchServiceTest, SunTransitsMatchThePublishedSeasons) {
    std::ifstream file(TestSupport::RefDataDir() / "usno-seasons-1800-2100.txt");
    ASSERT_TRUE(file) << "reference table missing";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        const int year = std::stoi(line.substr(0, 4));
        // The table also lists the Earth's nearest and farthest points from the Sun, which are not
        // transits of a fixed degree.
        if (year < 2000 || year > 2030 || line.find("Perihelion") != std::string::npos ||
            line.find("Aphelion") != std::string::npos)
            continue;
        const DateTimeUTC published = ParseMinute(line);
        // The integer division comes first: June gives (6 - 3) / 3 = 1 and so 90, December gives 3
        // and so 270.
        const double degree = (published.Month() - 3) / 3 * 90.0; // March 0, June 90, September 180, December 270
        for (auto direction : {TransitSearchDirection::Next, TransitSearchDirection::Previous}) {
            // Starts 20 days on the near side of the event for the chosen direction. The seasons
            // lie about three months apart, so the published one is the first match.
            const double offset = direction == TransitSearchDirection::Next ? -20.0 : 20.0;
            auto request = TransitSearchRequest{AnchoredAt(DateTimeUTC(published.JulianDayNbr() + offset)),
                                                MakeBody(0, "Sun"), degree, direction};
            const auto found = Await(m_service.FindTransitAsync(request));
            ASSERT_TRUE(found) << line;
            // The table gives whole minutes, so part of the 1.5 minute tolerance is taken up by
            // its rounding.
            EXPECT_NEAR((found->Instant.JulianDayNbr() - published.JulianDayNbr()) * MinutesPerDay, 0.0, 1.5) << line;
            ExpectLocalTimeInTokyo(*found);
        }
        ++checked;
    }
    // The years 2000 to 2030 are 31 with both ends counted, four events in each, so 124. A table
    // with missing lines would otherwise pass unnoticed.
    EXPECT_EQ(checked, 31 * 4);
}

TEST_F(TransitSearchServiceTest, ATargetOf360SearchesZeroAndANegativeTargetFailsInTheFinder) {
    const DateTimeUTC anchor(2024, 1, 1, 0, 0, 0.0);
    const auto at = [&](double degree) {
        return TransitSearchRequest{AnchoredAt(anchor), MakeBody(0, "Sun"), degree, TransitSearchDirection::Next};
    };
    const auto zero = Await(m_service.FindTransitAsync(at(0.0)));
    const auto full = Await(m_service.FindTransitAsync(at(360.0)));
    ASSERT_TRUE(zero && full);
    // Compares the whole results exactly, not within a tolerance: 360 must lead to the very same
    // search as 0.
    EXPECT_EQ(*full, *zero);
    EXPECT_NEAR((full->Instant.JulianDayNbr() - ParseMinute("2024-03-20T03:06").JulianDayNbr()) * MinutesPerDay, 0, 1.5);

    // A target of -0.5 is not wrapped to 359.5. The error names the finder's parameter and reaches
    // the test through the awaited task.
    for (double bad : {-0.5, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            Await(m_service.FindTransitAsync(at(bad)));
            ADD_FAILURE() << "not refused: " << bad;
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "degree");
        }
    }
}

// The found moment has the body on the target when measured again, in other frames too.
TEST_F(TransitSearchServiceTest, AFoundTransitPutsTheBodyOnTheTargetInItsFrame) {
    using ChartEngine::ChartFrame;
    // These frames depart from the tropical, geocentric, ecliptic one in a single part each, so a
    // failure points at the part that was not passed on.
    const ChartFrame frames[] = {
        {ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial},
        {ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic},
        {ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic},
        {ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic},
    };
    const DateTimeUTC anchor(2031, 7, 9, 6, 0, 0.0);
    for (const auto& frame : frames) {
        for (int body : {1, 4}) {
            if (body == 1 && frame.IsHeliocentric()) continue; // no Moon seen from the Sun
            for (auto direction : {TransitSearchDirection::Next, TransitSearchDirection::Previous}) {
                auto request = TransitSearchRequest{AnchoredAt(anchor, frame), MakeBody(body, "b"), 123.5, direction};
                const auto found = Await(m_service.FindTransitAsync(request));
                ASSERT_TRUE(found) << frame.ToString() << " " << body;
                const double jd = found->Instant.JulianDayNbr();
                // The separation is taken around the circle, and the measurement uses the
                // request's own frame; measuring in another frame would give a different
                // coordinate.
                EXPECT_NEAR(ZodiacMath::SignedSeparation(Coordinate(frame, body, jd), 123.5), 0.0, 1e-5)
                    << frame.ToString() << " " << body;
                // One comparison serves both directions: a Next result must lie after the anchor,
                // a Previous result must not.
                EXPECT_EQ(jd > anchor.JulianDayNbr(), direction == TransitSearchDirection::Next);
            }
        }
    }
}

TEST_F(TransitSearchServiceTest, TheAnchorIsTheInstantWhenPresentElseTheClockTimeInTheLocationsZone) {
    // Nine in the morning in Tokyo is midnight UTC of the same day, the anchor expected below when
    // no instant is given.
    const MotionSearchRequest byClock{SearchRequestBase{{}, m_tokyo, WallClockDateTime(2024, 6, 1, 9, 0), std::nullopt},
                                      MakeBody(2, "Mercury"), TransitSearchDirection::Next};
    // The finder exposes its anchor, so the choice and the clamping can be checked without running
    // a search.
    EXPECT_EQ(TransitSearchService::BuildStationFinder(byClock).Anchor(), DateTimeUTC(2024, 6, 1, 0, 0, 0.0));

    auto byInstant = byClock;
    byInstant.AnchorInstant = DateTimeUTC(2010, 2, 3, 4, 5, 6.0);
    EXPECT_EQ(TransitSearchService::BuildStationFinder(byInstant).Anchor(), *byInstant.AnchorInstant);

    // An instant 20000 days before the supported range is moved to its lower bound instead of
    // being refused; the late case does the same at the upper bound.
    auto early = byClock;
    early.AnchorInstant = DateTimeUTC(DateBounds::Min().JulianDayNbr() - 20000.0);
    EXPECT_EQ(TransitSearchService::BuildStationFinder(early).Anchor(), DateBounds::Min());
    auto late = byClock;
    late.AnchorInstant = DateTimeUTC(DateBounds::Max().JulianDayNbr() + 1000.0);
    EXPECT_EQ(TransitSearchService::BuildStationFinder(late).Anchor(), DateBounds::Max());

    // The same wall-clock anchor gives the same transit as the instant it stands for.
    const TransitSearchRequest clockTransit{byClock, MakeBody(1, "Moon"), 0.0, TransitSearchDirection::Next};
    auto instantTransit = clockTransit;
    instantTransit.AnchorInstant = DateTimeUTC(2024, 6, 1, 0, 0, 0.0);
    // With an instant present this clock time has to be ignored, so it is set far away to make any
    // use of it visible.
    instantTransit.AnchorLocalDateTime = WallClockDateTime(1800, 1, 1);
    EXPECT_EQ(Await(m_service.FindTransitAsync(clockTransit)), Await(m_service.FindTransitAsync(instantTransit)));
}

TEST_F(TransitSearchServiceTest, AnAnchorBeforeYearOneStartsAtTheLowerBound) {
    // The anchor lies 50 years, or 18262.5 days, before the lower bound, so the search depends on
    // the clamping checked above.
    const DateTimeUTC beforeYearOne(DateBounds::Min().JulianDayNbr() - 50 * 365.25);
    auto request = TransitSearchRequest{AnchoredAt(beforeYearOne), MakeBody(0, "Sun"), 0.0, TransitSearchDirection::Next};
    const auto found = Await(m_service.FindTransitAsync(request));
    ASSERT_TRUE(found);
    // The first March equinox of year 1, found from 0001-01-01.
    EXPECT_EQ(found->Instant.Year(), 1);
    EXPECT_EQ(found->Instant.Month(), 3);
    EXPECT_NEAR(Coordinate({}, 0, found->Instant.JulianDayNbr()), 0.0, 1e-5);

    // Backward from the lower bound there is no time left to search, which gives an empty result
    // and not an exception.
    request.Direction = TransitSearchDirection::Previous;
    EXPECT_FALSE(Await(m_service.FindTransitAsync(request)));
}

TEST_F(TransitSearchServiceTest, EveryDirectionOtherThanNextSearchesBackward) {
    const DateTimeUTC anchor(2024, 1, 1, 0, 0, 0.0);
    // The values 7 and -1 stand for directions the enumeration does not name; they must act like
    // Previous and must not be rejected.
    for (auto direction : {TransitSearchDirection::Previous, static_cast<TransitSearchDirection>(7),
                           static_cast<TransitSearchDirection>(-1)}) {
        auto request = TransitSearchRequest{AnchoredAt(anchor), MakeBody(0, "Sun"), 0.0, direction};
        const auto found = Await(m_service.FindTransitAsync(request));
        ASSERT_TRUE(found);
        // The anchor is 1 January 2024, so the equinox of March 2023 proves a backward search; a
        // forward one would land in March 2024.
        EXPECT_NEAR((found->Instant.JulianDayNbr() - ParseMinute("2023-03-20T21:24").JulianDayNbr()) * MinutesPerDay,
                    0.0, 1.5);
    }
}

// USNO Moon phases of 1990-2030 from either order of the pair: the service orders Sun and Moon by
// rank and mirrors the angle, and the phase must still be the one asked for.
TEST_F(TransitSearchServiceTest, AspectSearchesMatchThePublishedMoonPhasesFromEitherOrderOfThePair) {
    std::ifstream file(TestSupport::RefDataDir() / "usno-moonphases-1800-2100-decadal.txt");
    ASSERT_TRUE(file) << "reference table missing";
    std::string line;
    int index = 0, checked = 0;
    const Body sun = MakeBody(0, "Sun"), moon = MakeBody(1, "Moon");
    while (std::getline(file, line)) {
        // A usable line needs 18 characters: the phase digit, a separator and the 16 characters of
        // the moment.
        if (line.size() < 18) continue;
        const int year = std::stoi(line.substr(2, 4));
        // The counter moves only for lines inside the year range, because the earlier conditions
        // end the test first. Taking one line in five keeps the run short, and since 5 and 4 share
        // no factor, a table that steps through the four phases in turn still has them all
        // sampled.
        if (year < 1990 || year > 2030 || index++ % 5 != 0) continue;
        // The digit counts quarter turns of the Moon ahead of the Sun: 0 gives 0 degrees, 1 gives
        // 90, 2 gives 180 and 3 gives 270.
        const int quarter = line[0] - '0';
        const double moonMinusSun = quarter * 90.0;
        const DateTimeUTC published = ParseMinute(line.substr(2));
        // Phases follow one another about a week apart and the same phase returns after about 29.5
        // days, so three days leave the published moment as the first match.
        const DateTimeUTC anchor(published.JulianDayNbr() - 3.0);
        const AspectSearchRequest moonFirst{AnchoredAt(anchor), moon, sun, moonMinusSun, TransitSearchDirection::Next};
        // Seen from the other body the angle runs the other way: a first quarter of 90 becomes
        // 270. Norm360 matters for the angle 0, where 360 - 0 would give 360, which the service
        // refuses.
        const AspectSearchRequest sunFirst{AnchoredAt(anchor), sun, moon,
                                           ZodiacMath::Norm360(360.0 - moonMinusSun), TransitSearchDirection::Next};
        for (const auto& request : {moonFirst, sunFirst}) {
            const auto found = Await(m_service.FindAspectAsync(request));
            ASSERT_TRUE(found) << line;
            EXPECT_NEAR((found->Instant.JulianDayNbr() - published.JulianDayNbr()) * MinutesPerDay, 0.0, 1.5)
                << line << " " << request.BodyA.Name << " first";
            ExpectLocalTimeInTokyo(*found);
        }
        auto backward = sunFirst;
        // The same published moment is approached from three days after it, so the backward search
        // must agree with the forward ones.
        backward.AnchorInstant = DateTimeUTC(published.JulianDayNbr() + 3.0);
        backward.Direction = TransitSearchDirection::Previous;
        const auto found = Await(m_service.FindAspectAsync(backward));
        ASSERT_TRUE(found) << line;
        EXPECT_NEAR((found->Instant.JulianDayNbr() - published.JulianDayNbr()) * MinutesPerDay, 0.0, 1.5) << line;
        ++checked;
    }
    // Guards against a table whose lines were all skipped, where the loop would pass without
    // checking anything.
    EXPECT_GT(checked, 20);
}

TEST_F(TransitSearchServiceTest, AnUnsearchableCycleAngleFailsEvenWhenThePairIsSwapped) {
    // The Sun comes first in the request, so the pair is swapped before the angle is used. The
    // error must still name the angle, which holds because values outside the range are not
    // mirrored.
    for (double bad : {360.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
        const AspectSearchRequest request{AnchoredAt(DateTimeUTC(2024, 1, 1, 0, 0, 0.0)), MakeBody(0, "Sun"),
                                          MakeBody(1, "Moon"), bad, TransitSearchDirection::Next};
        try {
            Await(m_service.FindAspectAsync(request));
            ADD_FAILURE() << "not refused: " << bad;
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "cycleAngle") << bad;
        }
    }
    // Here the angle is valid and the body is the obstacle, so a different exception type is
    // expected from the one for a bad angle.
    const AspectSearchRequest cardinal{AnchoredAt(DateTimeUTC(2024, 1, 1, 0, 0, 0.0)), MakeBody(1004, "Vertex"),
                                       MakeBody(0, "Sun"), 90.0, TransitSearchDirection::Next};
    EXPECT_THROW(Await(m_service.FindAspectAsync(cardinal)), NotSupportedException);
}

// A station is a sign change of the library's speed; the result carries the finder's degree,
// travel and turn.
TEST_F(TransitSearchServiceTest, StationsAreSignChangesOfTheSpeed) {
    const DateTimeUTC anchor(2024, 1, 10, 0, 0, 0.0);
    for (int body : {2, 4, 6}) {
        for (auto direction : {TransitSearchDirection::Next, TransitSearchDirection::Previous}) {
            const MotionSearchRequest request{AnchoredAt(anchor), MakeBody(body, "b"), direction};
            const auto station = Await(m_service.FindStationAsync(request));
            ASSERT_TRUE(station) << body;
            const double jd = station->Instant.JulianDayNbr();
            // Samples the speed 0.05 days, or 72 minutes, on either side of the found moment,
            // where the sign has already settled.
            const double before = Speed(body, jd - 0.05), after = Speed(body, jd + 0.05);
            // The product is negative exactly when the two speeds have opposite signs, so a moment
            // that merely has a low speed fails.
            EXPECT_LT(before * after, 0.0) << station->ToString();
            EXPECT_EQ(station->Turn, after < 0 ? MotionState::Retrograde : MotionState::Direct) << body;
            // The reported degree is compared with a fresh measurement in the default frame, which
            // is also the frame of the request.
            EXPECT_NEAR(ZodiacMath::SignedSeparation(station->Degree, Coordinate({}, body, jd)), 0.0, 1e-6);
            EXPECT_EQ(station->LocalDateTime, station->Instant.ToDateTime("Asia/Tokyo"));
            EXPECT_EQ(jd > anchor.JulianDayNbr(), direction == TransitSearchDirection::Next);
            // Travel is signed and counted from the anchor to the station, so the fixture's summed
            // arc must match it in both directions.
            EXPECT_NEAR(station->Travel, UnwrappedTravel(body, anchor.JulianDayNbr(), jd), 1e-6) << body;
        }
    }
}

TEST_F(TransitSearchServiceTest, ATurnSearchFindsOnlyThatTurn) {
    const DateTimeUTC anchor(2024, 4, 10, 0, 0, 0.0); // Mercury retrograde
    const MotionSearchRequest next{AnchoredAt(anchor), MakeBody(2, "Mercury"), TransitSearchDirection::Next};
    auto previous = next;
    previous.Direction = TransitSearchDirection::Previous;
    struct Case {
        // Points at the two requests above, which outlive the loop.
        const MotionSearchRequest* Request;
        MotionState Turn;
    };
    // From inside a retrograde stretch, the nearest station ahead turns direct and the nearest
    // behind turned retrograde. The other two cases must pass over that nearest station and go on
    // to the next one of the wanted kind.
    for (const Case& c : {Case{&next, MotionState::Direct}, Case{&next, MotionState::Retrograde},
                          Case{&previous, MotionState::Direct}, Case{&previous, MotionState::Retrograde}}) {
        const auto found = Await(m_service.FindStationTurnAsync(*c.Request, c.Turn));
        ASSERT_TRUE(found);
        const double jd = found->Instant.JulianDayNbr();
        const double after = Speed(2, jd + 0.05);
        EXPECT_LT(Speed(2, jd - 0.05) * after, 0.0);
        EXPECT_EQ(after < 0, c.Turn == MotionState::Retrograde);
        EXPECT_EQ(jd > anchor.JulianDayNbr(), c.Request->Direction == TransitSearchDirection::Next);
        ExpectLocalTimeInTokyo(*found);
    }
    try {
        // Stationary is a state but not a turn, so it is refused by the name of the parameter and
        // does not just find nothing.
        Await(m_service.FindStationTurnAsync(next, MotionState::Stationary));
        ADD_FAILURE() << "not refused";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "turn");
    }
    // The Sun never turns: none, not a failure.
    const MotionSearchRequest sun{AnchoredAt(anchor), MakeBody(0, "Sun"), TransitSearchDirection::Next};
    EXPECT_FALSE(Await(m_service.FindStationAsync(sun)));
    EXPECT_FALSE(Await(m_service.FindStationTurnAsync(sun, MotionState::Direct)));
}

TEST_F(TransitSearchServiceTest, AReturnBringsTheBodyBackToItsDegreeAtTheAnchor) {
    const DateTimeUTC anchor(2024, 4, 10, 0, 0, 0.0); // Mercury retrograde: it comes back over this degree
    // Measured independently of the service, in the default frame that the requests below use as
    // well.
    const double degree = Coordinate({}, 2, anchor.JulianDayNbr());
    for (auto direction : {TransitSearchDirection::Next, TransitSearchDirection::Previous}) {
        const MotionSearchRequest request{AnchoredAt(anchor), MakeBody(2, "Mercury"), direction};
        const auto found = Await(m_service.FindReturnAsync(request));
        ASSERT_TRUE(found);
        const double jd = found->Instant.JulianDayNbr();
        EXPECT_NEAR(ZodiacMath::SignedSeparation(Coordinate({}, 2, jd), degree), 0.0, 1e-5);
        // The body stands on its degree at the anchor itself, so a search could wrongly report its
        // own starting point. The margin of one day on either side rules that out.
        EXPECT_EQ(jd > anchor.JulianDayNbr() + 1.0, direction == TransitSearchDirection::Next);
        EXPECT_EQ(jd < anchor.JulianDayNbr() - 1.0, direction == TransitSearchDirection::Previous);
    }
}

TEST_F(TransitSearchServiceTest, ARequestWithoutALocationAndACancelledSearchFail) {
    // Neither a location nor an instant is present, so the clock time has no zone to be read in.
    // The failure has to name the missing location.
    SearchRequestBase noPlace{{}, nullptr, WallClockDateTime(2024, 1, 1), std::nullopt};
    try {
        Await(m_service.FindReturnAsync(MotionSearchRequest{noPlace, MakeBody(2, "Mercury"), TransitSearchDirection::Next}));
        ADD_FAILURE() << "not refused";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "Location");
    }
    std::stop_source source;
    // The stop is requested before the search begins, so the outcome does not depend on timing:
    // the awaited task must end with the cancellation exception and not with a result.
    source.request_stop();
    const TransitSearchRequest request{AnchoredAt(DateTimeUTC(2024, 1, 1, 0, 0, 0.0)), MakeBody(0, "Sun"), 10.0,
                                       TransitSearchDirection::Next};
    EXPECT_THROW(Await(m_service.FindTransitAsync(request, source.get_token())), OperationCanceledException);
}

} // namespace
