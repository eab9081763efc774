#include "Controls.Charts/Interaction/AspectReachability.h"

#include <algorithm>
#include <array>

namespace Lumo::Controls::Charts::Interaction {

namespace {

struct BoundPair {
    std::int32_t Low;
    std::int32_t High;
    double Ecliptic;
    double Equatorial;
};

// Greatest separations seen over the ephemeris range, by body number (lower number first).
constexpr std::array<BoundPair, 5> Bounds{{
    {0, 2, 27.8, 29.86},     // Sun, Mercury
    {0, 3, 47.41, 51.57},    // Sun, Venus
    {2, 3, 73.82, 77.34},    // Mercury, Venus
    {10, 11, 2.01, 2.2},     // mean and true lunar node
    {12, 13, 30.46, 34.15},  // mean and osculating lunar apogee
}};

// Margin for the table's sampling: a pair may part a little more than was ever sampled.
constexpr double Margin = 1.0;

} // namespace

std::optional<double> AspectReachability::MaxSeparation(std::int32_t a, std::int32_t b,
                                                        SwissEphemeris::CoordinateOrigin origin,
                                                        SwissEphemeris::ReferencePlane plane) {
    if (origin == SwissEphemeris::CoordinateOrigin::Heliocentric) return std::nullopt;
    const std::int32_t low = std::min(a, b), high = std::max(a, b);
    for (const auto& bound : Bounds) {
        if (bound.Low == low && bound.High == high) {
            return (plane == SwissEphemeris::ReferencePlane::Equatorial ? bound.Equatorial : bound.Ecliptic) + Margin;
        }
    }
    return std::nullopt;
}

bool AspectReachability::IsReachable(std::int32_t a, std::int32_t b, double aspectAngle,
                                     SwissEphemeris::CoordinateOrigin origin, SwissEphemeris::ReferencePlane plane) {
    const auto max = MaxSeparation(a, b, origin, plane);
    if (!max) return true;
    return std::min(aspectAngle, 360.0 - aspectAngle) <= *max;
}

} // namespace Lumo::Controls::Charts::Interaction
