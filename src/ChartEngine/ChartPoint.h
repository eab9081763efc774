#pragma once
// One plotted point of a chart: a body or diurnal angle of the primary or the natal set.
#include "ChartEngine/ChartPointGroup.h"
#include "SwissEphemeris/Body.h"

#include <optional>
#include <string>

namespace Lumo::ChartEngine {

struct ChartPoint {
    SwissEphemeris::Body Body;
    ChartPointGroup Group = ChartPointGroup::Primary;
    double Longitude = 0.0;      // degrees in [0, 360): ecliptic longitude, or right ascension in the equatorial plane
    double Latitude = 0.0;       // degrees: ecliptic latitude, or declination in the equatorial plane
    double LongitudeSpeed = 0.0; // degrees per day
    bool IsRetrograde = false;
    double LatitudeSpeed = 0.0;       // degrees per day
    std::optional<double> Distance;   // astronomical units; present for bodies, absent for angles

    bool IsDiurnalAngle() const noexcept { return Body.BodyType == SwissEphemeris::BodyType::DiurnalAngle; }

    // "ChartPoint { Body = Body { ... }, Group = Primary, Longitude = ..., Latitude = ..., LongitudeSpeed = ...,
    // IsRetrograde = False, LatitudeSpeed = ..., Distance = ... }" (an absent distance is empty text)
    std::string ToString() const;

    // Bodies by number; doubles with NaN equal to NaN.
    friend bool operator==(const ChartPoint& a, const ChartPoint& b) noexcept;
};

} // namespace Lumo::ChartEngine
