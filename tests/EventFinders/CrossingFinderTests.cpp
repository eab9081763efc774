// The transit and aspect finders: argument checks, the anchor rule, DateBounds, exactness of what
// they report, no crossing skipped, stations inside a step, cancellation and topocentric frames.
#include "FinderTestSupport.h"

#include "Common/Exceptions.h"
#include "EventFinders/AspectFinder.h"
#include "EventFinders/MonotonicityGuard.h"
#include "EventFinders/TransitFinder.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

using namespace Lumo;
using namespace Lumo::EventFinders;
using namespace Lumo::SwissEphemeris;
using namespace FinderTesting;
using TestSupport::Await;

namespace {

// NaN makes both degree < 0 and degree >= 360 false, so a plain range comparison would let it
// through. The argument tests include it for that reason.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// ---- The cubic guard ----

struct GuardCase {
    double H, Travel, R0, R1;
    bool Expected;
};

class MonotonicityGuardTest : public ::testing::TestWithParam<GuardCase> {};

// Runs once for each GuardCase below and compares the guard's answer with the expected flag.
TEST_P(MonotonicityGuardTest, DetectsATurnTheEndRatesHide) {
    const auto& c = GetParam();
    EXPECT_EQ(MonotonicityGuard::HasInteriorExtremum(c.H, c.Travel, c.R0, c.R1), c.Expected);
}

// Read each row as interval length, distance travelled, then the rates at both ends. A cubic
// through these has the middle rate 1.5 * travel / length - (first + last) / 4. For {2, 0.5, 1, 1}
// that is 0.375 - 0.5 = -0.125, so the motion turns back although both ends move forward. For {1,
// 1.2, 1, 1} it is 1.8 - 0.5 = 1.3, so there is no turn. In the last row the rate falls evenly
// from 1 to 0 and reaches zero only at the end, which does not count as interior.
INSTANTIATE_TEST_SUITE_P(Cases, MonotonicityGuardTest,
                         ::testing::Values(GuardCase{1, 0, 1, 1, true},      // out and back
                                           GuardCase{0, 0, 1, 1, false},     // empty interval
                                           GuardCase{-1, 0, 1, 1, false},    // reversed interval
                                           GuardCase{1, 1, 1, 1, false},     // straight line
                                           GuardCase{1, 1.2, 1, 1, false},   // bulges, keeps its sign
                                           GuardCase{2, 0.5, 1, 1, true},    // slow middle turns back
                                           GuardCase{1, 0, -1, -1, true},    // the same backwards
                                           GuardCase{1, 0.5, 1, 0, false})); // slows to a stop at the end

// ---- Argument checks, on the caller's thread, before anything is queued ----

class CrossingFinderTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the tests and the helpers below put
    // their work on the pool.
    static void SetUpTestSuite() { EnsurePool(); }

    std::shared_ptr<const IEphemeris> m_geo = Frame();
    Body Of(int nbr) const { return BodyOf(*m_geo, nbr); }

    // Phase (inner minus outer) at a moment, measured on a pool work item.
    double PhaseAt(const std::shared_ptr<const IEphemeris>& frame, int inner, int outer, double jd,
                   const PlaceSnapshot& place = Greenwich().Snapshot(), bool topocentric = false) const {
        // The location is set in the same work item as the two readings, so all three calls run on
        // one thread and both readings use that location. Splitting them into separate items would
        // lose this.
        return OnPool<double>([=] {
            if (topocentric) frame->SetTopocentricLocation(place);
            // The difference is wrapped into one turn: an inner body at 10 degrees and an outer
            // one at 350 give -340, which becomes 20.
            return ZodiacMath::Norm360(frame->GetBodyMetric(inner, BodyMetric::Longitude, jd, place) -
                                       frame->GetBodyMetric(outer, BodyMetric::Longitude, jd, place));
        });
    }
    double Longitude(int body, double jd) const {
        return OnPool<double>([=, this] {
            return m_geo->GetBodyMetric(body, BodyMetric::Longitude, jd, Greenwich().Snapshot());
        });
    }
};

// Checks that the call itself throws. The returned result is never awaited, so an error delivered
// only through that result would end in the "nothing was thrown" failure. An exception that is not
// an E is not caught here and fails the test by escaping.
template <class E, class F>
void ExpectRefused(F&& call, const std::string& message, const std::string& param = {}) {
    try {
        call();
        ADD_FAILURE() << "nothing was thrown, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
        // Decided at compile time, so ParamName is only required of types derived from
        // ArgumentException. For other types the param argument is ignored.
        if constexpr (std::is_base_of_v<ArgumentException, E>) {
            EXPECT_EQ(e.ParamName(), param);
        }
    }
}

TEST_F(CrossingFinderTest, TransitArgumentsAreRefusedBeforeAnythingIsQueued) {
    auto counting = Counting();
    const TransitFinder finder(counting, Greenwich(), Utc(2024, 1, 1));
    // The accepted range is half open, so 360.0 itself must be refused, as must values on either
    // side of the range and the non-finite ones.
    for (double degree : {NaN, Inf, -Inf, -0.5, 360.0, 400.0}) {
        ExpectRefused<ArgumentOutOfRangeException>(
            [&] { (void)finder.GetNextTransitAsync(Of(4), degree); },
            "The target degree must be a finite value in [0, 360).", "degree");
        ExpectRefused<ArgumentOutOfRangeException>(
            [&] { (void)finder.GetPreviousTransitAsync(Of(4), degree); },
            "The target degree must be a finite value in [0, 360).", "degree");
    }
    // The loop above has already shown that 360.0 throws, so this block only inspects the
    // exception. The offending value is carried as text and must read "360", without trailing
    // zeros.
    try {
        (void)finder.GetNextTransitAsync(Of(4), 360.0);
    } catch (const ArgumentOutOfRangeException& e) {
        ASSERT_TRUE(e.ActualValue().has_value());
        EXPECT_EQ(*e.ActualValue(), "360");
    }
    // These bodies are built by hand instead of through Of. Their names matter because the
    // expected message ends with the name in brackets.
    const Body ascendant{1000, "Ascendant", "Asc", BodyType::Undefined, false};
    const Body vertex{1004, "Vertex", "Vx", BodyType::Undefined, false};
    for (const Body& angle : {ascendant, vertex})
        ExpectRefused<NotSupportedException>([&] { (void)finder.GetNextTransitAsync(angle, 10.0); },
                                             "Cardinal-point transits are not supported by the transit finder (" +
                                                 angle.Name + ").");
    // The degree is checked first.
    ExpectRefused<ArgumentOutOfRangeException>([&] { (void)finder.GetNextTransitAsync(ascendant, NaN); },
                                               "The target degree must be a finite value in [0, 360).", "degree");
    // No body calculation was made for any refused call, in either direction.
    EXPECT_EQ(counting->Calls(), 0u);
}

TEST_F(CrossingFinderTest, AspectArgumentsAreRefusedInOrderBeforeAnythingIsQueued) {
    auto counting = Counting();
    const AspectFinder finder(counting, Greenwich(), Utc(2024, 1, 1));
    const Body midheaven{1001, "Medium Coeli", "MC", BodyType::Undefined, false};
    for (double angle : {NaN, Inf, -1.0, 360.0})
        ExpectRefused<ArgumentOutOfRangeException>(
            [&] { (void)finder.GetNextAspectAsync(Of(1), Of(0), angle); },
            "The cycle angle must be a finite value in [0, 360).", "cycleAngle");
    // This call breaks three rules at once: the angle is out of range, both bodies are cardinal
    // points, and they are the same body. The angle must be the one reported.
    ExpectRefused<ArgumentOutOfRangeException>([&] { (void)finder.GetPreviousAspectAsync(midheaven, midheaven, 360.0); },
                                               "The cycle angle must be a finite value in [0, 360).", "cycleAngle");
    ExpectRefused<NotSupportedException>(
        [&] { (void)finder.GetNextAspectAsync(midheaven, Of(0), 90.0); },
        "Cardinal-point cycle angles are not supported by the aspect finder (Medium Coeli).");
    ExpectRefused<NotSupportedException>(
        [&] { (void)finder.GetPreviousAspectAsync(Of(0), midheaven, 90.0); },
        "Cardinal-point cycle angles are not supported by the aspect finder (Medium Coeli).");
    // With a valid angle two rules are still broken, and the cardinal-point check must win over
    // the identical-body check.
    ExpectRefused<NotSupportedException>(
        [&] { (void)finder.GetNextAspectAsync(midheaven, midheaven, 90.0); },
        "Cardinal-point cycle angles are not supported by the aspect finder (Medium Coeli).");
    // Angle 0.0 is valid and Jupiter is an ordinary body, so only the identical-body rule is left
    // to refuse the call.
    ExpectRefused<ArgumentException>(
        [&] { (void)finder.GetNextAspectAsync(Of(5), Of(5), 0.0); },
        "A body forms no cycle angle with itself; the inner and outer bodies must differ (Jupiter).", "innerBody");
    EXPECT_EQ(counting->Calls(), 0u);
}

// ---- The anchor and DateBounds ----

TEST_F(CrossingFinderTest, ASearchStartingExactlyAtAnEventDoesNotReportIt) {
    // The first search supplies an instant that is known to be an event. It then serves as the
    // anchor for searches in both directions.
    const TransitFinder first(m_geo, Greenwich(), Utc(2024, 3, 1));
    const auto equinox = Await(first.GetNextTransitAsync(Of(0), 0.0));
    ASSERT_TRUE(equinox);
    const double at = equinox->Instant().JulianDayNbr();
    // A precondition for the rest: the Sun must really stand at 0 degrees at this instant,
    // otherwise the anchor would not lie on an event and the test would prove nothing.
    ASSERT_NEAR(ZodiacMath::SignedSeparation(Longitude(0, at), 0.0), 0.0, 1e-7);

    const TransitFinder onIt(m_geo, Greenwich(), equinox->Instant());
    const auto next = Await(onIt.GetNextTransitAsync(Of(0), 0.0));
    const auto previous = Await(onIt.GetPreviousTransitAsync(Of(0), 0.0));
    ASSERT_TRUE(next && previous);
    // The Sun returns to the same degree after about 365.24 days. Reporting the anchor's own event
    // again would give a difference near 0.
    EXPECT_NEAR(next->Instant().JulianDayNbr() - at, 365.24, 0.1);
    EXPECT_NEAR(at - previous->Instant().JulianDayNbr(), 365.24, 0.1);

    const AspectFinder pair(m_geo, Greenwich(), Utc(2024, 1, 1));
    const auto newMoon = Await(pair.GetNextAspectAsync(Of(1), Of(0), 0.0));
    ASSERT_TRUE(newMoon);
    const AspectFinder onNewMoon(m_geo, Greenwich(), newMoon->Instant());
    const auto nextNew = Await(onNewMoon.GetNextAspectAsync(Of(1), Of(0), 0.0));
    const auto previousNew = Await(onNewMoon.GetPreviousAspectAsync(Of(1), Of(0), 0.0));
    ASSERT_TRUE(nextNew && previousNew);
    // The interval between new moons varies around 29.5 days, so half a day of tolerance is
    // allowed. A repeated event would again give about 0.
    EXPECT_NEAR(nextNew->Instant().JulianDayNbr() - newMoon->Instant().JulianDayNbr(), 29.5, 0.5);
    EXPECT_NEAR(newMoon->Instant().JulianDayNbr() - previousNew->Instant().JulianDayNbr(), 29.5, 0.5);
}

TEST_F(CrossingFinderTest, SearchesFromTheEdgeOfDateBoundsOutwardFindNothing) {
    const TransitFinder atMax(m_geo, Greenwich(), DateBounds::Max());
    // Running out of range is a normal outcome: the result is empty and no exception is thrown.
    EXPECT_FALSE(Await(atMax.GetNextTransitAsync(Of(0), 10.0)));
    const AspectFinder atMin(m_geo, Greenwich(), DateBounds::Min());
    EXPECT_FALSE(Await(atMin.GetPreviousAspectAsync(Of(1), Of(0), 0.0)));
    // An anchor beyond the bounds is clamped to them.
    const TransitFinder beyond(m_geo, Greenwich(), WallClockDateTime(3600, 1, 1));
    // The clamping is visible as soon as the finder is constructed, so no search is needed.
    EXPECT_EQ(beyond.Anchor(), DateBounds::Max());
}

TEST_F(CrossingFinderTest, AnAspectThatIsNeverReachedEndsWithNothing) {
    // Mercury never stands more than about 28 degrees from the Sun.
    const AspectFinder finder(m_geo, Greenwich(), Utc(3450, 1, 1));
    // The anchor is late, and the one below is early, to keep the scan to the edge of the range
    // short. With no crossing on the way, the search must end there with an empty result.
    EXPECT_FALSE(Await(finder.GetNextAspectAsync(Of(2), Of(0), 90.0)));
    const AspectFinder early(m_geo, Greenwich(), Utc(60, 1, 1));
    // Swapping the bodies mirrors the angle: Sun minus Mercury at 270 is the same arrangement as
    // Mercury minus Sun at 90, so this is just as unreachable.
    EXPECT_FALSE(Await(early.GetPreviousAspectAsync(Of(0), Of(2), 270.0)));
}

TEST_F(CrossingFinderTest, WallClockAnchorIsReadInTheLocationsZone) {
    const Location tokyo("Tokyo", "Asia/Tokyo", 35.68, 139.69, 100);
    const TransitFinder finder(m_geo, tokyo, WallClockDateTime(2024, 3, 20, 9, 0, 0));
    // Nine in the morning in Tokyo is midnight UT, as the zone is nine hours ahead. Reading the
    // anchor as UT would start the search after the 03:06 event and miss it.
    EXPECT_EQ(finder.Anchor(), Utc(2024, 3, 20, 0, 0, 0));
    const auto found = Await(finder.GetNextTransitAsync(Of(0), 0.0));
    ASSERT_TRUE(found);
    // 2024-03-20 03:06 UT is 12:06 in Tokyo.
    EXPECT_EQ(found->LocalDateTime(), found->Instant().ToDateTime("Asia/Tokyo"));
    EXPECT_EQ(found->LocalDateTime().Hour(), 12);
}

// ---- What is reported is exact, in order, and nothing earlier is skipped ----

// Independent check: walks the phase in small steps from the anchor and reports the first moment
// at which it crosses the target (sign change of the separation away from the far side).
std::optional<double> FirstCrossingBySampling(const IEphemeris& frame, int inner, int outer, double target,
                                              double from, double to, double step) {
    const PlaceSnapshot place = Greenwich().Snapshot();
    auto error = [&](double t) {
        // The error is the signed distance of the phase from the target, so it passes through zero
        // at a crossing and jumps between about +180 and -180 on the opposite side of the circle.
        return ZodiacMath::SignedSeparation(frame.GetBodyMetric(inner, BodyMetric::Longitude, t, place) -
                                                frame.GetBodyMetric(outer, BodyMetric::Longitude, t, place),
                                            target);
    };
    const double sign = to > from ? 1.0 : -1.0;
    double t = from;
    double e = error(t);
    while (sign * (to - t) > 0) {
        // The last step is cut short so that sampling never runs past the end of the window, in
        // either direction.
        const double next = sign > 0 ? std::min(t + step, to) : std::max(t - step, to);
        const double f = error(next);
        // The 90 degree limit separates real crossings from the jump on the far side. Going from
        // 0.3 to -0.2 counts, while 179 to -179 also changes sign but is ignored. The return value
        // is the end of the step, so it can be up to one step later than the crossing in the
        // search direction. Two crossings within one step leave the sign unchanged and go unseen,
        // so the step must be small.
        if (std::fabs(e) < 90 && std::fabs(f) < 90 && ((e < 0) != (f < 0) || f == 0)) return next;
        t = next;
        e = f;
    }
    return std::nullopt;
}

TEST_F(CrossingFinderTest, ReportedAspectsAreExactAndNoEarlierOneIsSkipped) {
    // Pairs whose phase goes all the way round within a few years, so that sampling can follow it.
    const std::vector<std::pair<int, int>> pairs = {{1, 0}, {2, 5}, {3, 5}, {6, 0}, {4, 0}, {1, 5},
                                                    {0, 5}, {2, 4}, {4, 5}, {15, 0}, {1, 11}, {3, 1}};
    // A fixed seed keeps the drawn cases the same from run to run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> years(1700.0, 2300.0);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(pairs.size()) - 1);
    std::uniform_int_distribution<int> angle(0, 11);
    for (int i = 0; i < 40; ++i) {
        const auto [inner, outer] = pairs[pick(random)];
        const double cycle = 30.0 * angle(random);
        // Turns a fractional year into a Julian day, counted from the year 2000: 2010.0 gives
        // 2451545 + 10 * 365.25 = 2455197.5.
        const double anchor = 2451545.0 + (years(random) - 2000.0) * 365.25;
        const bool forward = i % 2 == 0;
        const AspectFinder finder(m_geo, Greenwich(), DateTimeUTC(anchor));
        const auto found = Await(forward ? finder.GetNextAspectAsync(Of(inner), Of(outer), cycle)
                                         : finder.GetPreviousAspectAsync(Of(inner), Of(outer), cycle));
        const std::string what = std::to_string(inner) + "-" + std::to_string(outer) + " at " +
                                 std::to_string(cycle) + (forward ? " after " : " before ") + std::to_string(anchor);
        ASSERT_TRUE(found) << what;
        const double jd = found->Instant().JulianDayNbr();
        EXPECT_TRUE(forward ? jd > anchor : jd < anchor) << what;
        EXPECT_NEAR(ZodiacMath::SignedSeparation(PhaseAt(m_geo, inner, outer, jd), cycle), 0.0, 1e-6) << what;
        // An instant must survive the trip to a Julian day and back, since the tests pass moments
        // around in both forms.
        EXPECT_EQ(found->Instant(), DateTimeUTC(jd));
        // Sampling a gap of more than 1500 days would be slow, so such cases keep only the
        // direction and exactness checks above.
        if (std::fabs(jd - anchor) > 1500) continue;
        // The Moon moves roughly 13 degrees a day, so pairs with it need a finer step: 0.05 days
        // is about 0.65 degrees.
        const double step = inner == 1 || outer == 1 ? 0.05 : 0.25;
        const auto sampled = OnPool<std::optional<double>>([&, inner = inner, outer = outer] {
            // The window reaches two steps past the reported moment, so that the sample which
            // closes the crossing still falls inside it.
            return FirstCrossingBySampling(*m_geo, inner, outer, cycle, anchor, jd + (forward ? 1 : -1) * 2 * step,
                                           step);
        });
        ASSERT_TRUE(sampled) << what;
        // Sampling stops at the first crossing it meets. Had the finder skipped an earlier one,
        // the two moments would lie further apart than the one step that sampling can lag.
        EXPECT_LE(std::fabs(*sampled - jd), step + 1e-9) << what << ": sampling found " << *sampled;
    }
}

TEST_F(CrossingFinderTest, AnOppositionSearchFindsOppositionsNotConjunctions) {
    for (int planet : {4, 5, 6, 7}) {
        const AspectFinder finder(m_geo, Greenwich(), Utc(2010, 1, 1));
        const auto found = Await(finder.GetNextAspectAsync(Of(planet), Of(0), 180.0));
        ASSERT_TRUE(found);
        // The separation from 180 also changes sign where the phase passes 0, by jumping round the
        // circle. A finder that took this jump for a crossing would return a conjunction, with a
        // phase near 0.
        EXPECT_NEAR(PhaseAt(m_geo, planet, 0, found->Instant().JulianDayNbr()), 180.0, 1e-6) << planet;
        // An opposition comes with retrograde motion.
        const double speed = OnPool<double>([&, planet] {
            return m_geo->GetBodyPos(planet, found->Instant().JulianDayNbr(), Greenwich().Snapshot()).LongitudeSpeed;
        });
        // A second sign that the right event was found: these planets move forward at their
        // conjunction with the Sun.
        EXPECT_LT(speed, 0.0) << planet;
    }
}

TEST_F(CrossingFinderTest, RetrogradeTriplePassesAreFoundInOrder) {
    // Jupiter's retrograde loop of 2023/2024 (stations 2023-09-04 near 15.6 Taurus and 2023-12-31
    // near 5.6 Taurus): the middle degree is crossed three times.
    const double degree = 30.0 + 0.5 * (15.6 + 5.6);
    // The degree above works out as 30 + 0.5 * 21.2 = 40.6, where 30 is the start of Taurus.
    const Body jupiter = Of(5);
    std::vector<double> forwardPasses;
    DateTimeUTC anchor = Utc(2023, 3, 1);
    for (int i = 0; i < 3; ++i) {
        const TransitFinder finder(m_geo, Greenwich(), anchor);
        const auto found = Await(finder.GetNextTransitAsync(jupiter, degree));
        ASSERT_TRUE(found);
        forwardPasses.push_back(found->Instant().JulianDayNbr());
        // Each pass becomes the next anchor. This moves on only because an event exactly at the
        // anchor is not reported, otherwise all three rounds would return the first pass.
        anchor = found->Instant();
    }
    // Jupiter needs about twelve years to go round, so three passes within a year must belong to
    // one loop. A skipped pass would push the last one years away.
    ASSERT_LT(forwardPasses[2] - forwardPasses[0], 366.0);
    std::vector<double> backwardPasses;
    anchor = Utc(2024, 8, 1);
    for (int i = 0; i < 3; ++i) {
        const TransitFinder finder(m_geo, Greenwich(), anchor);
        const auto found = Await(finder.GetPreviousTransitAsync(jupiter, degree));
        ASSERT_TRUE(found);
        // The backward search finds the latest pass first. Inserting at the front puts the list in
        // time order, so index i means the same pass in both lists.
        backwardPasses.insert(backwardPasses.begin(), found->Instant().JulianDayNbr());
        anchor = found->Instant();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(forwardPasses[i], backwardPasses[i], 1e-6) << i;
        EXPECT_NEAR(ZodiacMath::SignedSeparation(Longitude(5, forwardPasses[i]), degree), 0.0, 1e-7) << i;
    }
    // Independent: daily samples show the same three sign changes.
    const auto days = OnPool<std::vector<double>>([&] {
        std::vector<double> changes;
        double previous = ZodiacMath::SignedSeparation(
            m_geo->GetBodyMetric(5, BodyMetric::Longitude, forwardPasses[0] - 30, Greenwich().Snapshot()), degree);
        // The window starts 29 days before the first pass, one day after the initial sample, and
        // runs to about 30 days after the last, so every sign change has a sample on both sides.
        for (double t = forwardPasses[0] - 29; t < forwardPasses[2] + 30; t += 1) {
            const double e = ZodiacMath::SignedSeparation(
                m_geo->GetBodyMetric(5, BodyMetric::Longitude, t, Greenwich().Snapshot()), degree);
            if ((e < 0) != (previous < 0)) changes.push_back(t);
            previous = e;
        }
        return changes;
    });
    ASSERT_EQ(days.size(), 3u);
    // A change is recorded at the first daily sample after the pass, so it may lag by up to a day.
    for (int i = 0; i < 3; ++i) EXPECT_LE(days[i] - forwardPasses[i], 1.0 + 1e-9);
}

TEST_F(CrossingFinderTest, AStationInsideOneStepSplitsTheSegment) {
    // Mercury near its retrograde station of 2024-04-01: a degree just short of the station's
    // longitude is crossed shortly before and shortly after it, inside one scan step.
    const double station = Utc(2024, 4, 1, 22, 14).JulianDayNbr();
    // The target lies 0.0002 degrees below the turning point, so Mercury reaches it on the way up
    // and again on the way down.
    const double degree = Longitude(2, station) - 0.0002;
    // The two searches start 0.2 days on either side of the station and run towards each other.
    // Both ends of that stretch lie on the same side of the degree, so comparing only their signs
    // would show no crossing at all.
    const TransitFinder before(m_geo, Greenwich(), DateTimeUTC(station - 0.2));
    const TransitFinder after(m_geo, Greenwich(), DateTimeUTC(station + 0.2));
    const auto first = Await(before.GetNextTransitAsync(Of(2), degree));
    const auto second = Await(after.GetPreviousTransitAsync(Of(2), degree));
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->Instant().JulianDayNbr(), station);
    EXPECT_GT(second->Instant().JulianDayNbr(), station);
    // Both passes must lie between the two anchors, which are 0.4 days apart. A search that jumped
    // over the station would return a pass outside this stretch.
    EXPECT_LT(second->Instant().JulianDayNbr() - first->Instant().JulianDayNbr(), 0.4);
}

TEST_F(CrossingFinderTest, TenetAndUnknownBodiesAreFoundByPlainStepping) {
    const TransitFinder finder(m_geo, Greenwich(), Utc(2024, 1, 1));
    const auto tenet = Await(finder.GetNextTransitAsync(Of(55), 0.0));
    ASSERT_TRUE(tenet);
    // This checks only that the reported moment is exact, not that it is the earliest one.
    EXPECT_NEAR(ZodiacMath::SignedSeparation(Longitude(55, tenet->Instant().JulianDayNbr()), 0.0), 0.0, 1e-6);
}

// ---- Cancellation and threads ----

TEST_F(CrossingFinderTest, CancellationEndsTheScanWithinOneStep) {
    auto counting = Counting();
    std::stop_source source;
    std::uint64_t cancelledAt = 0;
    // The hook captures locals by reference and runs inside the search. That works because Await
    // returns only when the search has ended, while those locals still exist.
    counting->SetHook([&](std::uint64_t n) {
        // Testing for equality requests the stop once and keeps cancelledAt at 200, however many
        // calculations follow.
        if (n == 200) {
            cancelledAt = n;
            source.request_stop();
        }
    });
    // Mercury never reaches 90 degrees from the Sun, so no result can end this search before the
    // 200th calculation.
    const AspectFinder finder(counting, Greenwich(), Utc(100, 1, 1));
    EXPECT_THROW(Await(finder.GetNextAspectAsync(Of(2), Of(0), 90.0, source.get_token())), OperationCanceledException);
    ASSERT_EQ(cancelledAt, 200u);
    // A skipping step takes the two bodies' positions once.
    EXPECT_LE(counting->Calls(), cancelledAt + 2);
}

TEST_F(CrossingFinderTest, ATopocentricSearchObservesFromTheSearchLocation) {
    const Location sydney("Sydney", "Australia/Sydney", -33.87, 151.21, 100);
    const auto topo = Frame(CoordinateOrigin::Topocentric);
    // Both searches share location and anchor, so any difference in the result comes from the
    // frame alone.
    const AspectFinder topocentric(topo, sydney, Utc(2024, 6, 1));
    const AspectFinder geocentric(m_geo, sydney, Utc(2024, 6, 1));
    const auto here = Await(topocentric.GetNextAspectAsync(Of(1), Of(0), 0.0));
    const auto centre = Await(geocentric.GetNextAspectAsync(Of(1), Of(0), 0.0));
    ASSERT_TRUE(here && centre);
    const double jd = here->Instant().JulianDayNbr();
    // The phase is measured again as seen from Sydney. Measured from the centre of the Earth, it
    // would not be zero at this moment.
    EXPECT_NEAR(ZodiacMath::SignedSeparation(PhaseAt(topo, 1, 0, jd, sydney.Snapshot(), true), 0.0), 0.0, 1e-6);
    // The Moon's parallax moves the topocentric new moon by many minutes.
    EXPECT_GT(std::fabs(jd - centre->Instant().JulianDayNbr()) * 1440.0, 5.0);
    EXPECT_EQ(here->LocalDateTime(), here->Instant().ToDateTime("Australia/Sydney"));
}

TEST_F(CrossingFinderTest, EphemerisErrorsPassThroughUnchanged) {
    // Chiron's ephemeris begins in the year 675; a quarter circle back lies before it.
    const DateTimeUTC anchor = Utc(680, 1, 1);
    // Norm360 keeps the target inside the accepted range when adding 90 passes the full circle:
    // 300 + 90 becomes 30.
    const double degree = ZodiacMath::Norm360(Longitude(15, anchor.JulianDayNbr()) + 90.0);
    const TransitFinder finder(m_geo, Greenwich(), anchor);
    // The exception must arrive through Await with its own type, neither wrapped in another one
    // nor turned into an empty result as at the edge of DateBounds.
    EXPECT_THROW(Await(finder.GetPreviousTransitAsync(Of(15), degree)), EphemerisRangeException);
}

} // namespace
