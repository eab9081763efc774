/*
 * Measures how fast a body moves and finds when a coordinate turns or reaches a target, from
 * values sampled through IEphemeris. Rates come from two samples placed evenly around t.
 * ClassifyMotion accepts a clear library speed and otherwise passes three longitudes to
 * ClassifyStationSamples. The Refine methods wrap a rate or a signed error as a function of time
 * and give it to the root finders in the header, which need the event bracketed beforehand.
 */
#include "SwissEphemeris/EventTimeMath.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/Format.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/ZodiacMath.h"


namespace Lumo::SwissEphemeris {

namespace {
// How close to its station, in days, a body must be for its motion to count as stationary.
constexpr double kMarsStationWindow = 8.101851851851852e-6;  // 0.7 s
constexpr double kOtherStationWindow = 6.944444444444444e-6; // 0.6 s
constexpr int kMars = 4;
constexpr std::int32_t kTrueNode = 11;
constexpr std::int32_t kOsculatingApogee = 13;
} // namespace

double EventTimeMath::RateHalfIntervalFor(const IEphemeris& ephemeris, std::int32_t body) {
    // Tested before the origin, so these two bodies keep the smallest step in a topocentric frame
    // too.
    if (body == kTrueNode || body == kOsculatingApogee) return 0.0001;
    if (ephemeris.CoordinateOrigin() == CoordinateOrigin::Topocentric) return 0.001;
    return 0.00390625;
}

double EventTimeMath::CoordinateRate(const IEphemeris& ephemeris, std::int32_t body, BodyMetric coordinate, double t,
                                     const PlaceSnapshot& place) {
    if (coordinate != BodyMetric::Longitude && coordinate != BodyMetric::Latitude) {
        throw ArgumentOutOfRangeException("A rate is taken of a longitude or a latitude.", "coordinate");
    }
    const double h = RateHalfIntervalFor(ephemeris, body);
    const double m = ephemeris.GetBodyMetric(body, coordinate, t - h, place);
    const double p = ephemeris.GetBodyMetric(body, coordinate, t + h, place);
    // Longitude needs the wrapped difference: from 359.999 to 0.001 is 0.002 degrees of travel,
    // not -359.998. Latitude has no such seam.
    const double change = coordinate == BodyMetric::Longitude ? ZodiacMath::Travel(m, p) : p - m;
    return change / (2 * h);
}

MotionState EventTimeMath::ClassifyMotion(const IEphemeris& ephemeris, std::int32_t body, double t, double longitude,
                                          double speed, const PlaceSnapshot& place, double& rate) {
    if (std::fabs(speed) > StationSpeedThreshold) {
        rate = speed;
        return Format::ClassifyMotion(speed);
    }
    // The given longitude serves as the middle sample, so it must belong to the same body, moment,
    // place and ephemeris as the two taken here.
    const double h = RateHalfIntervalFor(ephemeris, body);
    const double before = ephemeris.GetBodyMetric(body, BodyMetric::Longitude, t - h, place);
    const double after = ephemeris.GetBodyMetric(body, BodyMetric::Longitude, t + h, place);
    return ClassifyStationSamples(body, h, before, longitude, after, rate);
}

double EventTimeMath::RefineCoordinateRateZero(const IEphemeris& ephemeris, std::int32_t body, BodyMetric coordinate,
                                               double a, double b, double referenceRate,
                                               const PlaceSnapshot& place) {
    // Bisection looks for the point from which the rate has the sign of referenceRate. A zero
    // reference makes the condition false throughout, and the result then drifts to b. Each trial
    // costs two position calls.
    return RefineRateZeroCrossing(a, b, referenceRate, [&](double t) {
        return CoordinateRate(ephemeris, body, coordinate, t, place);
    });
}

double EventTimeMath::MetricThresholdError(const MetricThresholdState& state, double t) {
    const double value = state.Ephemeris->GetBodyMetric(state.Body, state.Metric, t, *state.Place);
    return ComputeSignedErrorForThreshold(value, state.Target, state.IsAngle);
}

double EventTimeMath::RefineMetricThresholdCrossing(const MetricThresholdState& state, double a, double b, double fa,
                                                    double fb) {
    return RefineZeroCrossing(state, &MetricThresholdError, a, b, fa, fb);
}

double EventTimeMath::ComputeSignedErrorForThreshold(double value, double target, bool isAngle) {
    double d = value - target;
    if (isAngle) {
        // For a value of 359 and a target of 1, d is 358 and becomes -2, so the error changes sign
        // smoothly as the angle passes the target. A difference of exactly 180 or -180 stays as it
        // is.
        if (d > 180.0) {
            d -= 360.0;
        } else if (d < -180.0) {
            d += 360.0;
        }
    }
    return d;
}

MotionState EventTimeMath::ClassifyStationSamples(int bodyNbr, double halfInterval, double longitudeBefore,
                                                  double longitude, double longitudeAfter, double& rate) {
    rate = ZodiacMath::Travel(longitudeBefore, longitudeAfter) / (2 * halfInterval);
    // Second difference of the three samples: the change between the two half-step travels over
    // the step squared, in degrees per day squared.
    const double acceleration =
        (ZodiacMath::Travel(longitude, longitudeAfter) - ZodiacMath::Travel(longitudeBefore, longitude)) /
        (halfInterval * halfInterval);
    const double window = bodyNbr == kMars ? kMarsStationWindow : kOtherStationWindow;
    // The time to the station is |rate / acceleration|; multiplying instead avoids dividing by a
    // zero acceleration. At 0.1 degrees per day squared, a body other than Mars is stationary up
    // to a rate of about 6.9e-7 degrees per day.
    if (std::fabs(rate) <= window * std::fabs(acceleration)) return MotionState::Stationary;
    return rate <= 0 ? MotionState::Retrograde : MotionState::Direct;
}

} // namespace Lumo::SwissEphemeris
