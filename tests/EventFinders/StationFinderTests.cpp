// The station and return finder: stations are sign changes of the rate, the requested-turn rule,
// bodies that never turn, travel, returns and cancellation.
#include "FinderTestSupport.h"

#include "Common/Exceptions.h"
#include "EventFinders/StationFinder.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <string>

using namespace Lumo;
using namespace Lumo::EventFinders;
using namespace Lumo::SwissEphemeris;
using namespace FinderTesting;
using TestSupport::Await;

namespace {

// Checks the finder's answers against positions and speeds read separately from the ephemeris. The
// helpers run their ephemeris reads as pool tasks and hand back plain values, so a test body can
// compare them with an awaited result. Most tests share one geocentric frame; those that count
// calls or observe from elsewhere make their own.
class StationFinderTest : public ::testing::Test {
protected:
    // Runs once, before the first test, because the helpers hand their work to the pool.
    static void SetUpTestSuite() { EnsurePool(); }

    std::shared_ptr<const IEphemeris> m_geo = Frame();
    Body Of(int nbr) const { return BodyOf(*m_geo, nbr); }

    // The library's own speed of the first coordinate (not the finder's sampled rate).
    double SpeedAt(const std::shared_ptr<const IEphemeris>& frame, int body, double jd) const {
        // The lambda copies its captures, so the task holds its own reference to the frame.
        return OnPool<double>([=] {
            return frame->GetBodyMetric(body, BodyMetric::LongitudeSpeed, jd, Greenwich().Snapshot());
        });
    }
    double LongitudeAt(int body, double jd) const {
        return OnPool<double>([=, this] {
            return m_geo->GetBodyMetric(body, BodyMetric::Longitude, jd, Greenwich().Snapshot());
        });
    }
    // The signed arc moved between two moments, summed over small steps (independent of the finder).
    double UnwrappedTravel(int body, double from, double to) const {
        return OnPool<double>([=, this] {
            // Steps last at most half a day, so that the body moves far less than half a circle in
            // one and the direction of each small arc is unambiguous. Equal moments give no steps
            // and a travel of 0.
            const int steps = static_cast<int>(std::ceil(std::fabs(to - from) / 0.5));
            double total = 0.0;
            double previous = m_geo->GetBodyMetric(body, BodyMetric::Longitude, from, Greenwich().Snapshot());
            for (int i = 1; i <= steps; ++i) {
                // The last step uses the end moment itself, so rounding in the fraction cannot
                // leave the sum slightly short. When `to` lies before `from` the steps run
                // backward and forward motion counts as negative.
                const double t = i == steps ? to : from + (to - from) * i / steps;
                const double lon = m_geo->GetBodyMetric(body, BodyMetric::Longitude, t, Greenwich().Snapshot());
                total += ZodiacMath::Travel(previous, lon);
                previous = lon;
            }
            return total;
        });
    }

    // A station is a sign change of the speed: the turn's sign a little after, the other a little before.
    void ExpectStation(const std::shared_ptr<const IEphemeris>& frame, int body, const StationInstant& station,
                       const std::string& what) const {
        const double jd = station.Instant().JulianDayNbr();
        // The probes stand 0.02 day, about 29 minutes, on either side. That is wide enough for the
        // speed to show a clear sign and narrow enough to hold no second station for the bodies
        // checked.
        const double after = SpeedAt(frame, body, jd + 0.02);
        const double before = SpeedAt(frame, body, jd - 0.02);
        EXPECT_LT(before * after, 0.0) << what << " " << station.ToString();
        EXPECT_EQ(station.Turn(), after < 0 ? MotionState::Retrograde : MotionState::Direct) << what;
        // The signed separation is compared with 0, because a plain difference of longitudes would
        // be near 360 for a station close to 0 degrees.
        EXPECT_NEAR(ZodiacMath::SignedSeparation(station.Degree(), LongitudeAt(body, jd)), 0.0, 1e-9) << what;
        EXPECT_EQ(station.LocalDateTime(), station.Instant().ToDateTime("Europe/London"));
    }
};

TEST_F(StationFinderTest, CardinalPointsAndUnknownTurnsAreRefusedOnTheCallersThread) {
    auto counting = Counting();
    const StationFinder finder(counting, Greenwich(), Utc(2024, 1, 1));
    const Body ascendant{1000, "Ascendant", "Asc", BodyType::Undefined, false};
    const std::string message = "Cardinal-point stations are not supported by the station finder (Ascendant).";
    // The calls are not awaited: the exception has to come from the call itself. One that was only
    // stored in the returned task would end as "not refused".
    for (auto call : std::vector<std::function<void()>>{
             [&] { (void)finder.GetNextStationAsync(ascendant); },
             [&] { (void)finder.GetPreviousStationAsync(ascendant, MotionState::Direct); },
             [&] { (void)finder.GetNextReturnAsync(ascendant); },
             [&] { (void)finder.GetPreviousReturnAsync(ascendant); }}) {
        try {
            call();
            ADD_FAILURE() << "not refused";
        } catch (const NotSupportedException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    // Stationary is a real state but not a direction to turn to, and 7 is no state that the finder
    // accepts; both get the same refusal.
    for (auto turn : {MotionState::Stationary, static_cast<MotionState>(7)}) {
        try {
            (void)finder.GetNextStationAsync(Of(2), turn);
            ADD_FAILURE() << "not refused";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.Message(), "A station turns a body retrograde or direct.");
            EXPECT_EQ(e.ParamName(), "turn");
            // The refused value is reported as the number behind the enum, so the cast value
            // appears as "7".
            EXPECT_EQ(e.ActualValue(), std::optional<std::string>(std::to_string(static_cast<int>(turn))));
        }
    }
    // Reading no position at all shows that the arguments are checked before any search begins.
    EXPECT_EQ(counting->Calls(), 0u);
}

TEST_F(StationFinderTest, BodiesThatNeverTurnAreAnsweredWithoutTheEphemeris) {
    auto geo = Counting();
    const StationFinder finder(geo, Greenwich(), Utc(2024, 1, 1));
    // In the ephemeris library's numbering these are the Sun, the Moon, the mean node and the mean
    // apogee, whose geocentric longitude never reverses.
    for (int body : {0, 1, 10, 12}) {
        EXPECT_FALSE(Await(finder.GetNextStationAsync(Of(body)))) << body;
        EXPECT_FALSE(Await(finder.GetPreviousStationAsync(Of(body), MotionState::Retrograde))) << body;
        EXPECT_FALSE(Await(finder.GetNextReturnAsync(Of(body)))) << body;
    }
    auto helio = Counting(CoordinateOrigin::Heliocentric);
    const StationFinder fromSun(helio, Greenwich(), Utc(2024, 1, 1));
    // Planets do not turn back when seen from the Sun, so the frame decides the answer as well as
    // the body: Mercury, number 2, does have stations in the geocentric tests.
    for (int body : {2, 4, 5, 9}) {
        EXPECT_FALSE(Await(fromSun.GetNextStationAsync(BodyOf(*helio, body)))) << body;
        EXPECT_FALSE(Await(fromSun.GetPreviousReturnAsync(BodyOf(*helio, body)))) << body;
    }
    // Zero calls in both frames tells an immediate answer from a search that ran and found
    // nothing.
    EXPECT_EQ(geo->Calls() + helio->Calls(), 0u);
}

TEST_F(StationFinderTest, StationsAreSignChangesOfTheSpeedInBothDirections) {
    for (int body : {2, 3, 4, 5, 6, 7, 8, 9, 15, 11, 13}) {
        for (double year : {1850.0, 2024.3, 2210.7}) {
            // Turns a decimal year into a Julian day counted from 2000: 1850 gives 2451545 - 150 *
            // 365.25 = 2396757.5.
            const DateTimeUTC anchor(2451545.0 + (year - 2000.0) * 365.25);
            const StationFinder finder(m_geo, Greenwich(), anchor);
            const auto next = Await(finder.GetNextStationAsync(Of(body)));
            const auto previous = Await(finder.GetPreviousStationAsync(Of(body)));
            const std::string what = std::to_string(body) + " around " + std::to_string(year);
            ASSERT_TRUE(next && previous) << what;
            EXPECT_GT(next->Instant().JulianDayNbr(), anchor.JulianDayNbr()) << what;
            EXPECT_LT(previous->Instant().JulianDayNbr(), anchor.JulianDayNbr()) << what;
            if (body != 13) {
                // The osculating apogee flickers too fast for a fixed probe.
                ExpectStation(m_geo, body, *next, what + " next");
                ExpectStation(m_geo, body, *previous, what + " previous");
            }
            for (auto turn : {MotionState::Retrograde, MotionState::Direct}) {
                const auto requested = Await(finder.GetNextStationAsync(Of(body), turn));
                ASSERT_TRUE(requested) << what;
                EXPECT_EQ(requested->Turn(), turn) << what;
                // A station of a given turn cannot come before the next station of any turn. One
                // of the two requests normally finds that very station again, so 1e-6 day, about
                // 0.09 seconds, is allowed for the difference between two searches.
                EXPECT_GE(requested->Instant().JulianDayNbr(), next->Instant().JulianDayNbr() - 1e-6) << what;
                if (body != 13) ExpectStation(m_geo, body, *requested, what + " requested");
            }
        }
    }
}

TEST_F(StationFinderTest, MercurysStationsAgreeWithAnIndependentSearchOfTheLibrarySpeed) {
    const StationFinder finder(m_geo, Greenwich(), Utc(2024, 3, 1));
    const auto found = Await(finder.GetNextStationAsync(Of(2)));
    ASSERT_TRUE(found);
    // Bisection on the library's speed between two days that bracket the station.
    const double jd = found->Instant().JulianDayNbr();
    // The bracket is centred on the finder's answer, so the search can only confirm a sign change
    // within a day of it. The almanac time below is the check that does not start from the answer.
    double a = jd - 1.0;
    double b = jd + 1.0;
    const double speedA = SpeedAt(m_geo, 2, a);
    // `a` keeps the sign of the speed at the start of the bracket, so both ends close in on the
    // change. Forty halvings of two days leave about 2e-12 day, finer than a double can hold for a
    // Julian day.
    for (int i = 0; i < 40; ++i) {
        const double m = (a + b) / 2;
        if ((SpeedAt(m_geo, 2, m) < 0) == (speedA < 0)) a = m; else b = m;
    }
    EXPECT_NEAR(jd, a, 1e-4); // about 9 s
    // 2024-04-01 22:14 UT, the retrograde station of the published almanacs.
    EXPECT_NEAR(jd, Utc(2024, 4, 1, 22, 14).JulianDayNbr(), 2.0 / 1440);
}

TEST_F(StationFinderTest, ARequestedTurnSkipsAStationLessThanAMinuteAhead) {
    const StationFinder first(m_geo, Greenwich(), Utc(2024, 3, 1));
    const auto station = Await(first.GetNextStationAsync(Of(2)));
    ASSERT_TRUE(station);
    const double jd = station->Instant().JulianDayNbr();
    const MotionState turn = station->Turn();

    // Half a minute before the station. Without a requested turn the station is still found; with
    // its own turn requested it is passed over, so the two calls give different answers from one
    // anchor.
    const StationFinder halfMinute(m_geo, Greenwich(), DateTimeUTC(jd - 0.5 / 1440));
    const auto anyTurn = Await(halfMinute.GetNextStationAsync(Of(2)));
    ASSERT_TRUE(anyTurn);
    EXPECT_NEAR(anyTurn->Instant().JulianDayNbr(), jd, 1e-6);
    const auto sameTurn = Await(halfMinute.GetNextStationAsync(Of(2), turn));
    ASSERT_TRUE(sameTurn);
    // Mercury's stations of the same kind lie roughly 116 days apart, so 60 days separates the
    // following one from the one just ahead.
    EXPECT_GT(sameTurn->Instant().JulianDayNbr() - jd, 60.0) << "the next station of that turn, months later";

    // Two minutes ahead the same station counts again, which places the limit between half a
    // minute and two minutes.
    const StationFinder twoMinutes(m_geo, Greenwich(), DateTimeUTC(jd - 2.0 / 1440));
    const auto near = Await(twoMinutes.GetNextStationAsync(Of(2), turn));
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->Instant().JulianDayNbr(), jd, 1e-6);

    // The same rule holds backward: from half a minute after the station, a search for that turn
    // goes on to the one before.
    const StationFinder after(m_geo, Greenwich(), DateTimeUTC(jd + 0.5 / 1440));
    const auto back = Await(after.GetPreviousStationAsync(Of(2), turn));
    ASSERT_TRUE(back);
    EXPECT_GT(jd - back->Instant().JulianDayNbr(), 60.0) << "not the station just passed";
}

TEST_F(StationFinderTest, TravelIsSummedBeyondAFullCircle) {
    // Venus moves about one and a half circles between its direct and its next retrograde station.
    const StationFinder finder(m_geo, Greenwich(), Utc(2022, 2, 1));
    const auto station = Await(finder.GetNextStationAsync(Of(3)));
    ASSERT_TRUE(station);
    EXPECT_EQ(station->Turn(), MotionState::Retrograde);
    const double travel = UnwrappedTravel(3, Utc(2022, 2, 1).JulianDayNbr(), station->Instant().JulianDayNbr());
    // A value reduced to one circle could not exceed 360, so this alone shows that whole turns are
    // kept.
    EXPECT_GT(station->Travel(), 400.0);
    EXPECT_NEAR(station->Travel(), travel, 1e-6);

    const StationFinder back(m_geo, Greenwich(), Utc(2023, 6, 1));
    const auto previous = Await(back.GetPreviousStationAsync(Of(3)));
    ASSERT_TRUE(previous);
    EXPECT_NEAR(previous->Travel(),
                UnwrappedTravel(3, Utc(2023, 6, 1).JulianDayNbr(), previous->Instant().JulianDayNbr()), 1e-6);
    // Travel runs from the anchor to the station, so going back in time over mostly direct motion
    // makes it negative.
    EXPECT_LT(previous->Travel(), 0.0);
}

TEST_F(StationFinderTest, HeliocentricTenetStations) {
    const auto helio = Frame(CoordinateOrigin::Heliocentric);
    const StationFinder finder(helio, Greenwich(), Utc(2000, 1, 1));
    // Body 55 does have a heliocentric station, unlike the planets tested above, so the finder
    // cannot rule out the whole frame.
    const auto next = Await(finder.GetNextStationAsync(BodyOf(*helio, 55)));
    ASSERT_TRUE(next);
    {
        const double jd = next->Instant().JulianDayNbr();
        // OnPool returns the value itself, so the work is finished before the captured locals go
        // out of scope.
        const double before = OnPool<double>([&] {
            return EventTimeMath::CoordinateRate(*helio, 55, BodyMetric::Longitude, jd - 1, Greenwich().Snapshot());
        });
        const double after = OnPool<double>([&] {
            return EventTimeMath::CoordinateRate(*helio, 55, BodyMetric::Longitude, jd + 1, Greenwich().Snapshot());
        });
        EXPECT_LT(before * after, 0.0);
    }
}

TEST_F(StationFinderTest, AReturnComesBackToTheAnchorDegreeByTurningBack) {
    // Mercury a week before its retrograde station of 2024-04-01: it goes on, turns and comes back.
    const DateTimeUTC anchor = Utc(2024, 3, 25);
    const StationFinder finder(m_geo, Greenwich(), anchor);
    const auto found = Await(finder.GetNextReturnAsync(Of(2)));
    ASSERT_TRUE(found);
    const double jd = found->Instant().JulianDayNbr();
    EXPECT_GT(jd, Utc(2024, 4, 2).JulianDayNbr());
    EXPECT_LT(jd, Utc(2024, 4, 25).JulianDayNbr());
    // The tolerance here is in degrees: the body must stand on the anchor's longitude again, while
    // the two dates above place that on the way back after the turn.
    EXPECT_NEAR(ZodiacMath::SignedSeparation(LongitudeAt(2, jd), LongitudeAt(2, anchor.JulianDayNbr())), 0.0, 1e-7);

    // From the return, the previous return goes back to the anchor's side of the loop.
    const StationFinder back(m_geo, Greenwich(), DateTimeUTC(Utc(2024, 4, 20).JulianDayNbr()));
    const auto previous = Await(back.GetPreviousReturnAsync(Of(2)));
    ASSERT_TRUE(previous);
    // On 20 April Mercury is moving backward, so it last stood at that degree before the station
    // of 1 April, while still moving forward.
    EXPECT_LT(previous->Instant().JulianDayNbr(), Utc(2024, 4, 1).JulianDayNbr());
}

TEST_F(StationFinderTest, AReturnSearchThatPassesTheOppositePointFindsNothing) {
    // Venus just after its direct station of 2022-01-29 runs round more than half the circle.
    const StationFinder finder(m_geo, Greenwich(), Utc(2022, 2, 5));
    // Venus would reach its starting degree again by completing the circle, but that does not
    // count as a return. Once the body has passed the point 180 degrees from the anchor, the
    // answer is empty.
    EXPECT_FALSE(Await(finder.GetNextReturnAsync(Of(3))));
}

TEST_F(StationFinderTest, CancellationEndsTheWalkWithinOneStep) {
    auto counting = Counting();
    std::stop_source source;
    // The hook receives the running number of calls and fires on exactly the 300th. The search
    // must therefore need at least that many calls, or it would finish normally and the expected
    // exception would not come.
    counting->SetHook([&](std::uint64_t n) {
        if (n == 300) source.request_stop();
    });
    const StationFinder finder(counting, Greenwich(), Utc(2024, 1, 1));
    // Pluto's station lies months away: the walk is still stepping when the token fires.
    EXPECT_THROW(Await(finder.GetNextStationAsync(Of(9), MotionState::Direct, source.get_token())),
                 OperationCanceledException);
    // One step samples a position and a rate (three calls); a subdivided one up to 256 samples more.
    EXPECT_LE(counting->Calls(), 300u + 3u * 257u);
}

TEST_F(StationFinderTest, ATopocentricWalkObservesFromTheLocation) {
    const auto topo = Frame(CoordinateOrigin::Topocentric);
    const StationFinder finder(topo, Greenwich(), Utc(2024, 3, 25));
    const auto found = Await(finder.GetNextStationAsync(Of(2)));
    ASSERT_TRUE(found);
    // The observer's parallax shifts the slow motion near the station by a few hours.
    const double jd = found->Instant().JulianDayNbr();
    // Half a day is allowed, against two minutes for the geocentric station, because the
    // observer's own motion shifts the moment.
    EXPECT_NEAR(jd, Utc(2024, 4, 1, 22, 14).JulianDayNbr(), 0.5);
    // The observer's location is set first, in the same pool task as the two samples, so that both
    // rates are topocentric for Greenwich.
    const auto rates = OnPool<std::pair<double, double>>([&] {
        topo->SetTopocentricLocation(Greenwich().Snapshot());
        const PlaceSnapshot place = Greenwich().Snapshot();
        return std::pair{EventTimeMath::CoordinateRate(*topo, 2, BodyMetric::Longitude, jd - 0.01, place),
                         EventTimeMath::CoordinateRate(*topo, 2, BodyMetric::Longitude, jd + 0.01, place)};
    });
    // Forward before and backward after, 0.01 day or about 14 minutes on either side: a turn to
    // retrograde as seen from the location.
    EXPECT_GT(rates.first, 0.0);
    EXPECT_LT(rates.second, 0.0);
}

} // namespace
