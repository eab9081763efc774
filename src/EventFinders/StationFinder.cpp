/*
 * Searches from the anchor, forward or back, for the moment a body changes direction or comes back
 * to its starting degree. The public calls check their arguments, then hand FindStation or
 * FindReturn to RunFindAsync. Both searches drive a Walker, which samples the body step by step
 * and passes pairs of neighbouring samples to an examiner; the first answer ends the walk. The
 * examiners keep running state (travel so far, the side of the anchor degree), so they rely on
 * receiving the stretches in walk order, without gaps or overlaps.
 */
#include "EventFinders/StationFinder.h"

#include "Common/Exceptions.h"
#include "EventFinders/FinderChecks.h"
#include "EventFinders/MonotonicityGuard.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"
#include "SwissEphemeris/SolarDisk.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Lumo::EventFinders {

using namespace Lumo::SwissEphemeris;

namespace {

using Sample = StationFinder::Sample;
using Turning = StationFinder::Turning;

constexpr std::int32_t TenetNbr = 55;
// Tenet's step in heliocentric frames, in days: its components move slowly seen from the Sun.
constexpr double HelioTenetStep = 32.0;
// A step whose samples show or suggest a turn is cut into this many parts, at most twice.
constexpr int Subdivisions = 16;
// Two rounds of 16 make 256 parts: a step of one day is narrowed to about 5.6 minutes.
constexpr int MaxSubdivisionDepth = 2;
// FarSide's first increment, in days.
constexpr double FarSideFirstIncrement = 5e-10;
// A separation below this (degrees) leaves the return search's side undecided.
constexpr double SideTolerance = 1e-10;

// Turnings of one body alternate, so the turn next to a retrograde one is direct and the other way
// round.
MotionState Opposite(MotionState turn) {
    return turn == MotionState::Retrograde ? MotionState::Direct : MotionState::Retrograde;
}

// Zero counts as positive, but the callers here pass a value they have already found to be
// nonzero.
double SignOf(double x) {
    return x < 0.0 ? -1.0 : 1.0;
}

// One body's walk through time in one frame, on the worker that runs the search.
class Walker {
public:
    Walker(const IEphemeris& ephemeris, const PlaceSnapshot& place, std::int32_t body, const std::stop_token& token)
        : m_ephemeris(ephemeris), m_place(place), m_body(body), m_token(token), m_step(StepFor(ephemeris, body)) {}

    // The sample carries two measures of motion: Rate decides whether a turn lies between two
    // samples, while the position's LongitudeSpeed feeds the monotonicity guard.
    Sample SampleAt(double t) const {
        return Sample{t, m_ephemeris.GetBodyPos(m_body, t, m_place), RateAt(t)};
    }

    double RateAt(double t) const {
        return EventTimeMath::CoordinateRate(m_ephemeris, m_body, BodyMetric::Longitude, t, m_place);
    }

    // Walks from `start` (the anchor when absent) towards `limit` (the end of DateBounds in the
    // direction when absent) and returns the first answer of the examiner, or none. The stop test
    // is asked after each step.
    template <class Examiner, class Stop>
    auto Walk(bool forward, double start, std::optional<double> limit, Examiner& examiner, Stop& stop) const
        -> decltype(examiner(std::declval<const Sample&>(), std::declval<const Sample&>(), false)) {
        const double sign = forward ? 1.0 : -1.0;
        const double end =
            limit ? *limit : (forward ? DateBounds::Max().JulianDayNbr() : DateBounds::Min().JulianDayNbr());
        double t = start;
        Sample s0 = SampleAt(t);
        bool first = true;
        while (forward ? t < end : t > end) {
            ThrowIfCancellationRequested(m_token);
            // Clipping the last step puts its sample exactly on the end, so nothing beyond the
            // limit is sampled. When the start is already at or past the limit the loop does not
            // run and the answer is none.
            const double next = forward ? std::min(t + m_step, end) : std::max(t - m_step, end);
            Sample s1 = SampleAt(next);
            if (auto found = Examine(sign, s0, s1, 0, first, examiner)) return found;
            if (stop()) return std::nullopt;
            first = false;
            // The end of this step becomes the start of the next, so the stretches join exactly
            // and the shared moment is sampled once.
            t = next;
            s0 = std::move(s1);
        }
        return std::nullopt;
    }

    // The far side of a station at x in direction d: the first moment, doubling the increment from
    // 5e-10 day, at which the rate no longer has the sign s; the limit when that is reached first.
    double FarSide(double x, double d, double s, double limit) const {
        // Near Julian day 2,450,000 neighbouring doubles lie about 4.7e-10 apart, so the first
        // increment is about the smallest that can move x. The increments add up: the moments
        // tried are 5e-10, 1.5e-9, 3.5e-9 days from the start and so on. A rate of exactly zero
        // counts as not yet past the turn, and an x that is already past it comes back unchanged.
        double increment = FarSideFirstIncrement;
        while (RateAt(x) * s >= 0.0) {
            x += d * increment;
            increment *= 2.0;
            if (d > 0.0 ? x >= limit : x <= limit) return limit;
        }
        return x;
    }

    // Where the rate changes sign between two samples (in either time order).
    double RefineZero(const Sample& s0, const Sample& s1) const {
        // The root finder takes its bracket in time order together with the rate at the later end.
        // In a backward walk s0 is the later sample, so the pair is put in order first.
        const Sample& earlier = s0.JulDayNbr <= s1.JulDayNbr ? s0 : s1;
        const Sample& later = s0.JulDayNbr <= s1.JulDayNbr ? s1 : s0;
        return EventTimeMath::RefineCoordinateRateZero(m_ephemeris, m_body, BodyMetric::Longitude, earlier.JulDayNbr,
                                                       later.JulDayNbr, later.Rate, m_place);
    }

    bool OnSolarDisk(double t) const { return SolarDisk::Contains(m_ephemeris, m_body, t, m_place); }

    // A turning less than StandingWindow from x on the window's side, found from the far side of x.
    std::optional<Turning> TurningWithinTheWindow(double x, MotionState turnAtX, bool windowForward) const {
        // Starting beyond x keeps the walk from finding the turning at x again. For a retrograde
        // turn with the window ahead, the rate is positive before x, so FarSide moves forward
        // until it is negative. If that uses up the whole window, the start equals the window's
        // end and the walk returns none.
        const double d = windowForward ? 1.0 : -1.0;
        const double windowEnd = windowForward
                                     ? std::min(x + StationFinder::StandingWindow, DateBounds::Max().JulianDayNbr())
                                     : std::max(x - StationFinder::StandingWindow, DateBounds::Min().JulianDayNbr());
        // The sign of the rate on the side of x away from the window.
        const double retrogradeAfter = turnAtX == MotionState::Retrograde ? 1.0 : -1.0;
        const double awaySign = windowForward ? retrogradeAfter : -retrogradeAfter;
        const double start = FarSide(x, d, awaySign, windowEnd);
        auto examiner = [this](const Sample& s0, const Sample& s1, bool crossing) -> std::optional<Turning> {
            if (!crossing) return std::nullopt;
            const double z = RefineZero(s0, s1);
            // A turning on the solar disk does not count towards the run; returning none lets the
            // walk go on to the next one in the window.
            if (OnSolarDisk(z)) return std::nullopt;
            return Turning{z};
        };
        auto never = [] { return false; };
        const auto turning = Walk(windowForward, start, windowEnd, examiner, never);
        // The window is open at its far edge: a turning exactly StandingWindow away does not
        // belong to the run.
        if (turning && std::fabs(turning->JulDayNbr - x) < StationFinder::StandingWindow) return turning;
        return std::nullopt;
    }

    // The standing station of the run of turnings around z, each less than StandingWindow from the
    // next: with an odd count the run stands for one station, at its latest turning; with an even
    // count the turns cancel.
    std::optional<std::pair<double, MotionState>> StandingStationOfRun(double z, MotionState turn) const {
        // The turning at z is the first of the count. Each search starts from the turning found
        // last, so a run can be longer in total than StandingWindow as long as no gap reaches it.
        int count = 1;
        double moment = z;
        MotionState latestTurn = turn;
        double x = z;
        MotionState t = turn;
        while (const auto found = TurningWithinTheWindow(x, t, true)) {
            ++count;
            x = found->JulDayNbr;
            t = Opposite(t);
            moment = x;
            latestTurn = t;
        }
        // The backward search starts again from z with z's own turn. It only adds to the count,
        // because the latest turning is already known from the forward search.
        x = z;
        t = turn;
        while (const auto found = TurningWithinTheWindow(x, t, false)) {
            ++count;
            x = found->JulDayNbr;
            t = Opposite(t);
        }
        // Retrograde, direct, retrograde at 0, 0.1 and 0.2 days gives 3: the body ends up
        // retrograde, and the station is placed at 0.2. With only the first two it moves the same
        // way before and after, so there is no station.
        if (count % 2 == 0) return std::nullopt;
        return std::pair{moment, latestTurn};
    }

private:
    static double StepFor(const IEphemeris& ephemeris, std::int32_t body) {
        const EphemerisBodies& catalogue = ephemeris.Bodies();
        const std::array<Body, 1> bodies{catalogue.GetBody(body)};
        double step = catalogue.StepSize(bodies);
        // The type of the catalogue tells whether the frame is heliocentric. The topocentric limit
        // is applied last so that it can still shorten whichever step was chosen.
        if (body == TenetNbr && dynamic_cast<const HelioEphemerisBodies*>(&catalogue) != nullptr)
            step = HelioTenetStep;
        // At least ten samples per turn of the body against the horizon.
        if (ephemeris.CoordinateOrigin() == CoordinateOrigin::Topocentric)
            step = std::min(step, catalogue.DiurnalSynodicPeriod(body) / 10.0);
        return step;
    }

    template <class Examiner>
    auto Examine(double sign, const Sample& s0, const Sample& s1, int depth, bool first, Examiner& examiner) const
        -> decltype(examiner(s0, s1, false)) {
        // A crossing or the first stretch of a walk is always cut, down to the greatest depth. The
        // first stretch is treated so because a turn just after the start, or the first small move
        // away from the anchor degree, would be lost in a full step.
        const bool crossing = s0.Rate * s1.Rate < 0.0;
        if (!first && !crossing) {
            const double h = std::fabs(s1.JulDayNbr - s0.JulDayNbr);
            const double travel = ZodiacMath::Travel(s0.Position.Longitude, s1.Position.Longitude);
            // Travel is measured from s0 to s1 in walk order, while the speeds are per day of
            // forward time. The sign brings them into the same direction for a backward walk.
            if (!MonotonicityGuard::HasInteriorExtremum(h, travel, sign * s0.Position.LongitudeSpeed,
                                                        sign * s1.Position.LongitudeSpeed))
                return examiner(s0, s1, crossing);
        }
        // At the greatest depth the pair goes to the examiner whatever it shows, which also ends
        // the recursion. A crossing therefore reaches the examiner only in a bracket 1/256 of the
        // step wide.
        if (depth >= MaxSubdivisionDepth) return examiner(s0, s1, crossing);

        const double width = s1.JulDayNbr - s0.JulDayNbr;
        Sample previous = s0;
        for (int i = 1; i <= Subdivisions; ++i) {
            // The width is negative in a backward walk, so the parts follow the walk's order. The
            // last part reuses s1, which saves a sample and makes the parts end exactly where the
            // step ends.
            Sample end = i == Subdivisions ? s1 : SampleAt(s0.JulDayNbr + i * width / Subdivisions);
            if (auto found = Examine(sign, previous, end, depth + 1, first && i == 1, examiner)) return found;
            previous = std::move(end);
        }
        return std::nullopt;
    }

    // The walker refers to the ephemeris, place and token without owning them, so it must stay
    // inside the search that created it.
    const IEphemeris& m_ephemeris;
    const PlaceSnapshot& m_place;
    std::int32_t m_body;
    const std::stop_token& m_token;
    double m_step;
};

} // namespace

QCoro::Task<StationFinder::StationResult> StationFinder::GetNextStationAsync(const Body& body,
                                                                             std::stop_token token) const {
    // This is a plain function and not a coroutine, so a rejected body throws at the call itself
    // and not when the task is awaited.
    ValidateBody(body);
    return StartStation(body, true, std::nullopt, std::move(token));
}

QCoro::Task<StationFinder::StationResult> StationFinder::GetNextStationAsync(const Body& body, MotionState turn,
                                                                             std::stop_token token) const {
    ValidateBody(body);
    ValidateTurn(turn);
    return StartStation(body, true, turn, std::move(token));
}

QCoro::Task<StationFinder::StationResult> StationFinder::GetPreviousStationAsync(const Body& body, MotionState turn,
                                                                                 std::stop_token token) const {
    ValidateBody(body);
    ValidateTurn(turn);
    return StartStation(body, false, turn, std::move(token));
}

QCoro::Task<StationFinder::StationResult> StationFinder::GetPreviousStationAsync(const Body& body,
                                                                                 std::stop_token token) const {
    ValidateBody(body);
    return StartStation(body, false, std::nullopt, std::move(token));
}

QCoro::Task<StationFinder::ReturnResult> StationFinder::GetNextReturnAsync(const Body& body,
                                                                           std::stop_token token) const {
    ValidateBody(body);
    return StartReturn(body, true, std::move(token));
}

QCoro::Task<StationFinder::ReturnResult> StationFinder::GetPreviousReturnAsync(const Body& body,
                                                                               std::stop_token token) const {
    ValidateBody(body);
    return StartReturn(body, false, std::move(token));
}

void StationFinder::ValidateBody(const Body& body) {
    if (Detail::IsCardinalPoint(body.Nbr))
        throw NotSupportedException("Cardinal-point stations are not supported by the station finder (" + body.Name +
                                    ").");
}

void StationFinder::ValidateTurn(MotionState turn) {
    if (turn != MotionState::Direct && turn != MotionState::Retrograde)
        throw ArgumentOutOfRangeException(
            "A station turns a body retrograde or direct.", "turn",
            ArgumentOutOfRangeException::Value{std::to_string(static_cast<std::int32_t>(turn))});
}

QCoro::Task<StationFinder::StationResult> StationFinder::StartStation(const Body& body, bool forward,
                                                                      std::optional<MotionState> turn,
                                                                      std::stop_token token) const {
    // The search captures the body's number and not the reference, which may be gone by the time
    // it runs. The token is copied here before the original is moved on; both copies share one
    // stop state.
    std::function<StationResult(const SearchContext&)> search = [nbr = body.Nbr, forward, turn,
                                                                 token](const SearchContext& context) {
        return FindStation(context, nbr, forward, turn, token);
    };
    return RunFindAsync<StationResult>(Context(), std::move(search), std::move(token));
}

QCoro::Task<StationFinder::ReturnResult> StationFinder::StartReturn(const Body& body, bool forward,
                                                                    std::stop_token token) const {
    std::function<ReturnResult(const SearchContext&)> search = [nbr = body.Nbr, forward,
                                                                token](const SearchContext& context) {
        return FindReturn(context, nbr, forward, token);
    };
    return RunFindAsync<ReturnResult>(Context(), std::move(search), std::move(token));
}

StationFinder::StationResult StationFinder::FindStation(const SearchContext& context, std::int32_t body, bool forward,
                                                        std::optional<MotionState> requested,
                                                        const std::stop_token& token) {
    const IEphemeris& ephemeris = *context.Ephemeris;
    const EphemerisBodies& catalogue = ephemeris.Bodies();
    if (catalogue.NeverTurns(body, ephemeris.ReferencePlane())) return std::nullopt;

    // Bodies that flicker near their stations (the Lunar Apogee) are walked in small steps; with a
    // requested turn their flickers are folded into standing stations.
    const std::array<Body, 1> bodies{catalogue.GetBody(body)};
    const bool slow = requested && catalogue.StepSize(bodies) <= 0.25;

    const Walker walker(ephemeris, context.Place, body, token);
    const double sign = forward ? 1.0 : -1.0;
    const double start = context.StartJulianDay;
    double travelTotal = 0.0;

    auto examiner = [&](const Sample& s0, const Sample& s1, bool crossing) -> StationResult {
        bool accepted = false;
        double z = 0.0;
        double far = 0.0;
        MotionState turn = MotionState::Direct;
        if (crossing) {
            z = walker.RefineZero(s0, s1);
            // The reported moment is far, not the refined zero, so the rate there already has its
            // new sign in the direction of the walk. The zero itself could still show the old sign
            // or none.
            far = walker.FarSide(z, sign, SignOf(s0.Rate), s1.JulDayNbr);
            // The turn is named in time order, whichever way the walk goes. Going backward from a
            // rate of -0.1 to +0.1, the later sample is s0, so the station turns the body
            // retrograde.
            const Sample& later = forward ? s1 : s0;
            turn = later.Rate < 0.0 ? MotionState::Retrograde : MotionState::Direct;
            accepted = !walker.OnSolarDisk(far);
        }
        if (accepted && requested) {
            if (!slow) {
                // The sign makes the distance positive in both directions. A turning within a
                // minute of the anchor is passed over, so a search begun at a station moves on to
                // another.
                accepted = turn == *requested && sign * (z - start) > MinimumTurnDistance;
            } else if (const auto standing = walker.StandingStationOfRun(z, turn)) {
                const auto [m, standingTurn] = *standing;
                // The run's station may be a different turning from the one this pair bracketed,
                // even one beyond s1, so the far side has to be found again around m. For a
                // retrograde turn the walk arrives with a positive rate going forward and a
                // negative one going backward.
                if (m != z) {
                    const double comingFrom = standingTurn == MotionState::Retrograde ? sign : -sign;
                    far = walker.FarSide(m, sign, comingFrom, m + sign * StandingWindow);
                }
                accepted = standingTurn == *requested && sign * (m - start) > MinimumTurnDistance;
                turn = standingTurn;
            } else {
                accepted = false;
            }
        }
        if (!accepted) {
            // Only rejected stretches are added here, so the total runs from the start to s0 when
            // a station is accepted. The rest, from s0 to the station, is added at the end: 12.0
            // so far and 0.3 more gives 12.3.
            travelTotal += ZodiacMath::Travel(s0.Position.Longitude, s1.Position.Longitude);
            return std::nullopt;
        }
        const BodyPosition position = ephemeris.GetBodyPos(body, far, context.Place);
        const DateTimeUTC instant(far);
        return StationInstant(position.Longitude,
                              travelTotal + ZodiacMath::Travel(s0.Position.Longitude, position.Longitude), turn,
                              context.LocalTimeOf(instant), instant);
    };
    auto never = [] { return false; };
    return walker.Walk(forward, start, std::nullopt, examiner, never);
}

StationFinder::ReturnResult StationFinder::FindReturn(const SearchContext& context, std::int32_t body, bool forward,
                                                      const std::stop_token& token) {
    const IEphemeris& ephemeris = *context.Ephemeris;
    if (ephemeris.Bodies().NeverTurns(body, ephemeris.ReferencePlane())) return std::nullopt;

    const Walker walker(ephemeris, context.Place, body, token);
    const double target = ephemeris.GetBodyPos(body, context.StartJulianDay, context.Place).Longitude;
    double side = 0.0;
    bool broken = false;

    auto examiner = [&](const Sample& s0, const Sample& s1, bool) -> ReturnResult {
        const double e0 = ZodiacMath::SignedSeparation(s0.Position.Longitude, target);
        const double e1 = ZodiacMath::SignedSeparation(s1.Position.Longitude, target);
        // The pair that fixes the side cannot itself be a return. This costs little, because the
        // first step is cut into its finest parts at the start.
        if (side == 0.0) {
            // The body's first move away from its anchor degree fixes the side it returns from.
            if (std::fabs(e1) > SideTolerance) side = SignOf(e1);
            return std::nullopt;
        }
        // A return needs the body strictly on its side at s0 and on or past the anchor degree at
        // s1, so landing exactly on it counts.
        if (!(e0 * side > 0.0 && e1 * side <= 0.0)) return std::nullopt;
        // The signed separation also changes sign opposite the anchor degree, but there it jumps:
        // 179 to -178 differs by 357. A real return passes through zero, as from 0.05 to -0.03, a
        // difference of 0.08.
        if (std::fabs(e0 - e1) >= 180.0) {
            // It reached the anchor degree by going on round the circle, not by turning back.
            broken = true;
            return std::nullopt;
        }
        const Sample& earlier = s0.JulDayNbr <= s1.JulDayNbr ? s0 : s1;
        const Sample& later = s0.JulDayNbr <= s1.JulDayNbr ? s1 : s0;
        // The state holds plain pointers to the ephemeris and the place; both outlive it, as the
        // refinement finishes before this call returns.
        const EventTimeMath::MetricThresholdState state{&ephemeris, &context.Place, target, body,
                                                        BodyMetric::Longitude, true};
        const double errorEarlier =
            EventTimeMath::ComputeSignedErrorForThreshold(earlier.Position.Longitude, target, true);
        const double errorLater = EventTimeMath::MetricThresholdError(state, later.JulDayNbr);
        return context.MakeEventInstant(EventTimeMath::RefineMetricThresholdCrossing(
            state, earlier.JulDayNbr, later.JulDayNbr, errorEarlier, errorLater));
    };
    auto stop = [&broken] { return broken; };
    const auto found = walker.Walk(forward, context.StartJulianDay, std::nullopt, examiner, stop);
    // The stop test is asked only after a whole step, so later parts of the same step can still
    // produce an answer once broken is set. That answer is dropped here.
    if (broken) return std::nullopt;
    return found;
}

} // namespace Lumo::EventFinders
