/*
 * Finds the moment a pair's phase reaches a cycle angle by describing the pair to CrossingScan.
 * The public methods check their arguments, then Start bundles them with a search context and
 * hands a closure to RunFindAsync. The closure runs FindPairAspect, which wraps the pair in a
 * PhaseQuantity, takes step and rate bound from the body catalogue and turns the found Julian day
 * into an event. During the scan, CrossingScan calls back into PhaseQuantity for samples, rates
 * and refinement.
 */
#include "EventFinders/AspectFinder.h"

#include "Common/Exceptions.h"
#include "EventFinders/CrossingScan.h"
#include "EventFinders/FinderChecks.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <array>
#include <cmath>

namespace Lumo::EventFinders {

using namespace Lumo::SwissEphemeris;

namespace {

// Below this difference of the library speeds (degrees per day) the pair is nearly stationary
// relative to each other and its rate is taken from sampled longitudes instead.
constexpr double RelativeSpeedFloor = 1e-4;

// The phase of a pair: the inner body's first coordinate minus the outer body's.
class PhaseQuantity final : public Detail::CrossingQuantity {
public:
    // Keeps references to the ephemeris and the place, so both must outlive the object;
    // FindPairAspect takes them from a context that stays alive for the whole scan.
    PhaseQuantity(const IEphemeris& ephemeris, const PlaceSnapshot& place, std::int32_t inner, std::int32_t outer)
        : m_ephemeris(ephemeris), m_place(place), m_inner(inner), m_outer(outer) {}

    Detail::ScanPoint At(double julianDay) const override {
        return Detail::ScanPoint{julianDay, m_ephemeris.GetBodyPos(m_inner, julianDay, m_place),
                                 m_ephemeris.GetBodyPos(m_outer, julianDay, m_place)};
    }
    // Inner at 10 and outer at 350 degrees give -340, which wraps to a phase of 20.
    double Value(const Detail::ScanPoint& point) const override {
        return ZodiacMath::Norm360(point.First.Longitude - point.Second.Longitude);
    }
    // CrossingScan looks for a station where this changes sign between two points, so near zero
    // the sign matters more than the size.
    double Rate(const Detail::ScanPoint& point) const override {
        const double rate = point.First.LongitudeSpeed - point.Second.LongitudeSpeed;
        if (std::fabs(rate) <= RelativeSpeedFloor) return RelativeRate(point.JulDayNbr);
        return rate;
    }

    // Rate may have used library speeds where this uses sampled ones, so the signs can disagree
    // with what the scan saw. Returning a then tells SearchSegment that there is no interior
    // station to split at.
    double RefineStation(double a, double b) const override {
        const double rateA = RelativeRate(a);
        const double rateB = RelativeRate(b);
        if (rateA * rateB >= 0.0) return a;
        return EventTimeMath::RefineRateZeroCrossing(a, b, rateB, [this](double t) { return RelativeRate(t); });
    }

    // Works on signed errors from the target instead of raw phases, so a crossing at 0 stays
    // continuous: for target 0, phases 359 and 1 become errors of one degree with opposite signs.
    double RefineCrossing(const Detail::ScanPoint& a, const Detail::ScanPoint& b, double target) const override {
        const double errorA = ZodiacMath::SignedSeparation(Value(a), target);
        const double errorB = ZodiacMath::SignedSeparation(Value(b), target);
        const PhaseError state{this, target};
        return EventTimeMath::RefineZeroCrossing(
            state, [](const PhaseError& s, double t) { return s.Quantity->PhaseErrorAt(t, s.Target); }, a.JulDayNbr,
            b.JulDayNbr, errorA, errorB);
    }

private:
    struct PhaseError {
        const PhaseQuantity* Quantity;
        double Target;
    };

    // The difference of the two bodies' sampled rates.
    double RelativeRate(double t) const {
        return EventTimeMath::CoordinateRate(m_ephemeris, m_inner, BodyMetric::Longitude, t, m_place) -
               EventTimeMath::CoordinateRate(m_ephemeris, m_outer, BodyMetric::Longitude, t, m_place);
    }

    double PhaseErrorAt(double t, double target) const {
        const double inner = m_ephemeris.GetBodyMetric(m_inner, BodyMetric::Longitude, t, m_place);
        const double outer = m_ephemeris.GetBodyMetric(m_outer, BodyMetric::Longitude, t, m_place);
        return ZodiacMath::SignedSeparation(inner - outer, target);
    }

    const IEphemeris& m_ephemeris;
    const PlaceSnapshot& m_place;
    std::int32_t m_inner;
    std::int32_t m_outer;
};

} // namespace

// A plain function, not a coroutine, so a failed check throws straight to the caller instead of
// surfacing when the task is awaited.
QCoro::Task<AspectFinder::Result> AspectFinder::GetNextAspectAsync(const Body& innerBody, const Body& outerBody,
                                                                   double cycleAngle, std::stop_token token) const {
    ValidateArguments(innerBody, outerBody, cycleAngle);
    return Start(innerBody, outerBody, cycleAngle, true, std::move(token));
}

QCoro::Task<AspectFinder::Result> AspectFinder::GetPreviousAspectAsync(const Body& innerBody, const Body& outerBody,
                                                                       double cycleAngle,
                                                                       std::stop_token token) const {
    ValidateArguments(innerBody, outerBody, cycleAngle);
    return Start(innerBody, outerBody, cycleAngle, false, std::move(token));
}

void AspectFinder::ValidateArguments(const Body& innerBody, const Body& outerBody, double cycleAngle) {
    if (!Detail::IsCircleDegree(cycleAngle))
        throw ArgumentOutOfRangeException("The cycle angle must be a finite value in [0, 360).", "cycleAngle",
                                          ArgumentOutOfRangeException::Value{Detail::ValueText(cycleAngle)});
    for (const Body* body : {&innerBody, &outerBody}) {
        if (Detail::IsCardinalPoint(body->Nbr))
            throw NotSupportedException("Cardinal-point cycle angles are not supported by the aspect finder (" +
                                        body->Name + ").");
    }
    // Compared by number, so equal numbers are refused even under different names; the phase of
    // such a pair would stay at 0.
    if (innerBody.Nbr == outerBody.Nbr)
        throw ArgumentException(
            "A body forms no cycle angle with itself; the inner and outer bodies must differ (" + innerBody.Name + ").",
            "innerBody");
}

QCoro::Task<AspectFinder::Result> AspectFinder::Start(const Body& innerBody, const Body& outerBody, double cycleAngle,
                                                      bool forward, std::stop_token token) const {
    SearchContext context = Context();
    PairSearch pair{innerBody, outerBody, cycleAngle, forward, context.StartJulianDay};
    // The closure owns copies of the bodies, since the caller's references may be gone when it
    // runs. The token is copied here because it is moved into RunFindAsync below.
    std::function<Result(const SearchContext&)> search = [pair = std::move(pair),
                                                          token](const SearchContext& context) {
        return FindPairAspect(context, pair, token);
    };
    return RunFindAsync<Result>(std::move(context), std::move(search), std::move(token));
}

AspectFinder::Result AspectFinder::FindPairAspect(const SearchContext& context, const PairSearch& pair,
                                                  const std::stop_token& token) {
    const IEphemeris& ephemeris = *context.Ephemeris;
    const EphemerisBodies& catalogue = ephemeris.Bodies();
    const std::array<Body, 2> bodies{pair.Inner, pair.Outer};
    const ReferencePlane plane = ephemeris.ReferencePlane();

    // The fastest the phase can change: both bodies at full speed in opposite directions. A body
    // without a usable bound leaves the pair without one.
    const double innerBound = catalogue.AzimuthalRateBound(pair.Inner.Nbr, plane);
    const double outerBound = catalogue.AzimuthalRateBound(pair.Outer.Nbr, plane);
    // Bounds of 14 and 1 give 15. With 14 and 0 the result is 0, which turns skipping off; a sum
    // of 14 would be no true bound and could let a skip jump over a crossing.
    const double maxRelativeRate = innerBound <= 0.0 || outerBound <= 0.0 ? 0.0 : innerBound + outerBound;

    Detail::ScanRequest request;
    request.Target = pair.CycleAngle;
    request.Step = catalogue.StepSize(bodies);
    request.RateBound = maxRelativeRate;
    request.StartJulianDay = pair.StartJulianDay;
    request.Forward = pair.Forward;

    // CrossingScan keeps a reference to the quantity, so it must live until Run returns.
    const PhaseQuantity quantity(ephemeris, context.Place, pair.Inner.Nbr, pair.Outer.Nbr);
    const auto found = Detail::CrossingScan(quantity, request, token).Run();
    if (!found) return std::nullopt;
    return context.MakeEventInstant(*found);
}

} // namespace Lumo::EventFinders
