/*
 * Searches time for the moment a body's first coordinate reaches a target degree, forwards or
 * backwards from the anchor. Both public calls check their arguments, then Start wraps the search
 * in a function object and hands it to RunFindAsync. FindTransit fills a scan request from the
 * search context and lets CrossingScan work through it, while TransitQuantity supplies the
 * positions, rates and refinements of the body. The outcome is an event instant, or nullopt when
 * the scan finds none.
 */
#include "EventFinders/TransitFinder.h"

#include "Common/Exceptions.h"
#include "EventFinders/CrossingScan.h"
#include "EventFinders/FinderChecks.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EventTimeMath.h"

#include <array>

namespace Lumo::EventFinders {

using namespace Lumo::SwissEphemeris;

namespace {

// A body's first coordinate against a target degree.
class TransitQuantity final : public Detail::CrossingQuantity {
public:
    // Keeps references to the ephemeris and the place, so both must outlive the object;
    // FindTransit meets this by running the scan to its end before returning.
    TransitQuantity(const IEphemeris& ephemeris, const PlaceSnapshot& place, std::int32_t body)
        : m_ephemeris(ephemeris), m_place(place), m_body(body) {}

    Detail::ScanPoint At(double julianDay) const override {
        return Detail::ScanPoint{julianDay, m_ephemeris.GetBodyPos(m_body, julianDay, m_place), {}};
    }
    double Value(const Detail::ScanPoint& point) const override { return point.First.Longitude; }
    double Rate(const Detail::ScanPoint& point) const override { return point.First.LongitudeSpeed; }

    // The zero search runs only when the rate changes sign between a and b. With rates of 0.2 and
    // 0.1 the product is positive, so a itself is returned; 0.2 and -0.1 go on to the refinement.
    double RefineStation(double a, double b) const override {
        const double rateA = CoordinateRateAt(a);
        const double rateB = CoordinateRateAt(b);
        if (rateA * rateB >= 0.0) return a;
        return EventTimeMath::RefineCoordinateRateZero(m_ephemeris, m_body, BodyMetric::Longitude, a, b, rateB,
                                                       m_place);
    }

    double RefineCrossing(const Detail::ScanPoint& a, const Detail::ScanPoint& b, double target) const override {
        const EventTimeMath::MetricThresholdState state{&m_ephemeris, &m_place, target, m_body, BodyMetric::Longitude,
                                                        true};
        // The error at a reuses the sampled longitude, while the error at b is evaluated through
        // the same state that the refinement then works with.
        const double errorA = EventTimeMath::ComputeSignedErrorForThreshold(a.First.Longitude, target, true);
        const double errorB = EventTimeMath::MetricThresholdError(state, b.JulDayNbr);
        return EventTimeMath::RefineMetricThresholdCrossing(state, a.JulDayNbr, b.JulDayNbr, errorA, errorB);
    }

private:
    double CoordinateRateAt(double t) const {
        return EventTimeMath::CoordinateRate(m_ephemeris, m_body, BodyMetric::Longitude, t, m_place);
    }

    const IEphemeris& m_ephemeris;
    const PlaceSnapshot& m_place;
    std::int32_t m_body;
};

} // namespace

QCoro::Task<TransitFinder::Result> TransitFinder::GetNextTransitAsync(const Body& body, double degree,
                                                                      std::stop_token token) const {
    // This is a plain function, not a coroutine, so a failed check throws straight to the caller
    // instead of being held in the task.
    ValidateArguments(body, degree);
    return Start(body, degree, true, std::move(token));
}

QCoro::Task<TransitFinder::Result> TransitFinder::GetPreviousTransitAsync(const Body& body, double degree,
                                                                          std::stop_token token) const {
    ValidateArguments(body, degree);
    return Start(body, degree, false, std::move(token));
}

void TransitFinder::ValidateArguments(const Body& body, double degree) {
    if (!Detail::IsCircleDegree(degree))
        throw ArgumentOutOfRangeException("The target degree must be a finite value in [0, 360).", "degree",
                                          ArgumentOutOfRangeException::Value{Detail::ValueText(degree)});
    if (Detail::IsCardinalPoint(body.Nbr))
        throw NotSupportedException("Cardinal-point transits are not supported by the transit finder (" + body.Name +
                                    ").");
}

QCoro::Task<TransitFinder::Result> TransitFinder::Start(const Body& body, double degree, bool forward,
                                                        std::stop_token token) const {
    // Body and token are captured by copy because the search may run after the caller's arguments
    // are gone, and token is moved away below.
    std::function<Result(const SearchContext&)> search = [body, degree, forward,
                                                          token](const SearchContext& context) {
        return FindTransit(context, body, degree, forward, token);
    };
    return RunFindAsync<Result>(Context(), std::move(search), std::move(token));
}

TransitFinder::Result TransitFinder::FindTransit(const SearchContext& context, const Body& body, double degree,
                                                 bool forward, const std::stop_token& token) {
    const IEphemeris& ephemeris = *context.Ephemeris;
    const EphemerisBodies& catalogue = ephemeris.Bodies();
    const std::array<Body, 1> bodies{body};

    Detail::ScanRequest request;
    request.Target = degree;
    request.Step = catalogue.StepSize(bodies);
    // The bound is asked for per reference plane because the first coordinate is longitude in one
    // plane and right ascension in the other.
    request.RateBound = catalogue.AzimuthalRateBound(body.Nbr, ephemeris.ReferencePlane());
    request.StartJulianDay = context.StartJulianDay;
    request.Forward = forward;

    const TransitQuantity quantity(ephemeris, context.Place, body.Nbr);
    const auto found = Detail::CrossingScan(quantity, request, token).Run();
    if (!found) return std::nullopt;
    return context.MakeEventInstant(*found);
}

} // namespace Lumo::EventFinders
