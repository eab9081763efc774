#pragma once
// Numerics shared by the event searches and the direction solvers: signed errors against a
// threshold, the classification of motion near a station and the root finders. Times are Julian
// days (UT); angles in degrees; rates in degrees per day.
//
// The root finders take the function they refine as a callable (templates, so that an
// evaluation neither allocates nor goes through an indirection). Every step evaluates the
// function or condition exactly once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "SwissEphemeris/BodyMetric.h"
#include "SwissEphemeris/MotionState.h"

namespace Lumo::SwissEphemeris {

class IEphemeris;
struct PlaceSnapshot;

class EventTimeMath {
public:
    EventTimeMath() = delete;

    // Width, in days, below which a bracket counts as converged.
    static constexpr double RootTolerance = 5e-10;
    // A function value below this magnitude counts as a root.
    static constexpr double ZeroValueTolerance = 1e-9;
    // A library speed at or below this magnitude (degrees per day) may be unreliable: the body is
    // near a station and its motion is classified from sampled longitudes.
    static constexpr double StationSpeedThreshold = 5e-5;

    // Half-step of numerical rates, in days: 0.0001 for the true node (11) and the osculating
    // apogee (13); otherwise 0.001 in a topocentric frame and 2^-8 elsewhere.
    static double RateHalfIntervalFor(const IEphemeris& ephemeris, std::int32_t body);

    // Central-difference rate of a body's Longitude (wrapped across 0/360) or Latitude at t, in
    // degrees per day. Any other coordinate is refused (ArgumentOutOfRangeException, "coordinate").
    static double CoordinateRate(const IEphemeris& ephemeris, std::int32_t body, BodyMetric coordinate, double t,
                                 const PlaceSnapshot& place);

    // The motion of a body at t whose library speed may be unreliable. Above 5e-5 degrees per day
    // the speed decides (rate = speed); otherwise longitudes sampled around t do
    // (ClassifyStationSamples), and rate is their numerical rate.
    static MotionState ClassifyMotion(const IEphemeris& ephemeris, std::int32_t body, double t, double longitude,
                                      double speed, const PlaceSnapshot& place, double& rate);

    // Where the rate of the body's coordinate changes sign inside [a, b] (a station in longitude
    // or latitude); referenceRate is the rate at b.
    static double RefineCoordinateRateZero(const IEphemeris& ephemeris, std::int32_t body, BodyMetric coordinate,
                                           double a, double b, double referenceRate, const PlaceSnapshot& place);

    // What the threshold refinement needs: the signed error of one body value against a target.
    // Holds pointers only, so copying it allocates nothing; ephemeris and place must outlive it.
    struct MetricThresholdState {
        const IEphemeris* Ephemeris = nullptr;
        const PlaceSnapshot* Place = nullptr;
        double Target = 0.0;
        std::int32_t Body = 0;
        BodyMetric Metric = BodyMetric::Longitude;
        bool IsAngle = false;
    };
    // ComputeSignedErrorForThreshold(GetBodyMetric(body, metric, t, place), target, isAngle).
    static double MetricThresholdError(const MetricThresholdState& state, double t);
    // RefineZeroCrossing over MetricThresholdError: the moment inside [a, b] at which the value
    // reaches the target.
    static double RefineMetricThresholdCrossing(const MetricThresholdState& state, double a, double b, double fa,
                                                double fb);

    // value - target; for angles wrapped once into [-180, 180] (values expected in [0, 360)).
    static double ComputeSignedErrorForThreshold(double value, double target, bool isAngle);

    // The station test on sampled longitudes: longitudeBefore and longitudeAfter are taken
    // halfInterval days before and after the moment at which the body stands at `longitude`.
    // rate is the central difference (wrapped across 0/360). The body is Stationary when it
    // reaches its station within 0.7 s (Mars, body 4) or 0.6 s (any other body) by linear
    // extrapolation of its rate; otherwise Retrograde for rate <= 0 and Direct for rate > 0.
    static MotionState ClassifyStationSamples(int bodyNbr, double halfInterval, double longitudeBefore,
                                              double longitude, double longitudeAfter, double& rate);

    // Bisection on a condition that is true once the event has happened. Halves [a, b] until the
    // remaining half-bracket is no wider than `tolerance`, then returns its middle. Also ends
    // when no floating-point number lies between the bracket's middle and its end, so that a
    // tolerance below the resolution of the times cannot keep it running.
    template <class Condition>
    static double BisectCondition(double a, double b, Condition&& condition, double tolerance) {
        double d = (a + b) / 2;
        do {
            if (condition(d)) {
                b = d;
                d = (a + d) / 2;
            } else {
                a = d;
                d = (d + b) / 2;
            }
        } while (d - a > tolerance && d < b);
        return (a + d) / 2;
    }

    // Where rate(t) changes sign inside [a, b]: bisection on rate(t) * referenceRate > 0 to
    // RootTolerance. Callers pass the rate at b as the reference.
    template <class Rate>
    static double RefineRateZeroCrossing(double a, double b, double referenceRate, Rate&& rate) {
        return BisectCondition(
            a, b, [&rate, referenceRate](double t) { return rate(t) * referenceRate > 0; }, RootTolerance);
    }

    // Regula falsi with the Illinois modification on f(state, t) over the bracket [a, b] whose
    // ends have the values fa and fb. Ends when |f| < ZeroValueTolerance at a trial point or the
    // bracket is no wider than RootTolerance. Without a sign change it still runs and returns a
    // point near one end (callers call it only after seeing a sign change or a near-zero end),
    // except that an end already within ZeroValueTolerance of zero is returned at once.
    // The loop also ends when no floating-point number lies strictly inside the bracket (times
    // too large for the tolerance, or non-finite ends), returning the rounded middle.
    template <class State, class Function>
    static double RefineZeroCrossing(State state, Function&& f, double a, double b, double fa, double fb) {
        if (!(fa * fb < 0)) {
            if (std::fabs(fa) < ZeroValueTolerance) return a;
            if (std::fabs(fb) < ZeroValueTolerance) return b;
        }
        bool stepTaken = false;
        bool lastReplacedB = false;
        for (;;) {
            const double middle = (a + b) / 2;
            if (std::fabs(b - a) <= RootTolerance) return middle;
            const double lo = std::min(a, b);
            const double hi = std::max(a, b);
            if (!(lo < middle && middle < hi)) return middle;

            double x = middle;
            if (std::fabs(fb - fa) > 1e-15) {
                const double secant = b - (b - a) * fb / (fb - fa);
                if (lo < secant && secant < hi) x = secant;
            }
            const double fx = f(std::as_const(state), x);
            if (std::fabs(fx) < ZeroValueTolerance) return x;

            if (fx * fa < 0) {
                b = x;
                fb = fx;
                if (lastReplacedB) fa /= 2;
                lastReplacedB = true;
            } else {
                a = x;
                fa = fx;
                if (stepTaken && !lastReplacedB) fb /= 2;
                lastReplacedB = false;
            }
            stepTaken = true;
        }
    }
};

} // namespace Lumo::SwissEphemeris
