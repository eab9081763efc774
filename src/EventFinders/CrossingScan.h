#pragma once
// The scan shared by the transit and aspect finders: step from the start moment, pass over
// stretches where the target cannot be reached, and search each scanned segment recursively for
// the moment at which a quantity on the circle (degrees) crosses a target value.
#include "SwissEphemeris/BodyPosition.h"

#include <optional>
#include <stop_token>

namespace Lumo::EventFinders::Detail {

// The positions taken at one moment of a scan: one body for a transit, the inner and outer body of
// a pair for an aspect.
struct ScanPoint {
    double JulDayNbr = 0.0;
    SwissEphemeris::BodyPosition First;
    SwissEphemeris::BodyPosition Second;
};

// The quantity a scan follows and how it is refined. Runs on the worker that runs the scan.
class CrossingQuantity {
public:
    virtual ~CrossingQuantity() = default;
    // The positions at a moment (Julian day, UT).
    virtual ScanPoint At(double julianDay) const = 0;
    // The quantity at a point, degrees in [0, 360).
    virtual double Value(const ScanPoint& point) const = 0;
    // The quantity's rate at a point (degrees per day) for the station test of a segment.
    virtual double Rate(const ScanPoint& point) const = 0;
    // The moment inside [a, b] at which the rate changes sign, or a when the sampled rates at the
    // ends do not change sign.
    virtual double RefineStation(double a, double b) const = 0;
    // The moment inside [a.JulDayNbr, b.JulDayNbr] at which the quantity reaches the target.
    virtual double RefineCrossing(const ScanPoint& a, const ScanPoint& b, double target) const = 0;
};

struct ScanRequest {
    double Target = 0.0;         // degrees in [0, 360)
    double Step = 1.0;           // days
    double RateBound = 0.0;      // largest possible |rate|, degrees per day; 0 or less: never skip
    double StartJulianDay = 0.0; // UT
    bool Forward = true;
};

class CrossingScan {
public:
    // Segments are split at most this deep; midpoint splits only above MidpointSplitDepth.
    static constexpr int MaxDepth = 12;
    static constexpr int MidpointSplitDepth = 4;
    // A skip stops this fraction short of the fastest possible closing time.
    static constexpr double SkipSafety = 0.95;
    // The anchor counts as lying on the target within this separation (degrees).
    static constexpr double AnchorTolerance = 1e-7;
    // A refined moment this close to the start moment (days) is the anchor itself.
    static constexpr double StartExclusion = 5e-10;

    CrossingScan(const CrossingQuantity& quantity, const ScanRequest& request, std::stop_token token)
        : m_quantity(quantity), m_request(request), m_token(std::move(token)) {}

    // The first crossing in the search direction, as a Julian day (UT), or none when the scan reaches
    // DateBounds. Throws OperationCanceledException at the next step after the token fires.
    std::optional<double> Run() const;

private:
    std::optional<double> SearchSegment(const ScanPoint& a, const ScanPoint& b, int depth) const;
    std::optional<double> SplitSegment(const ScanPoint& a, const ScanPoint& b, double s, int depth) const;
    std::optional<double> CheckMonotoneSegment(const ScanPoint& a, const ScanPoint& b) const;

    const CrossingQuantity& m_quantity;
    ScanRequest m_request;
    std::stop_token m_token;
};

} // namespace Lumo::EventFinders::Detail
