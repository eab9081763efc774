#pragma once
// The position of one body at one moment in an ephemeris' frame.
#include "SwissEphemeris/MotionState.h"

#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

struct BodyPosition {
    std::int32_t BodyNbr = 0;
    double Longitude = 0.0;      // degrees in [0, 360): ecliptic longitude, or right ascension in the equatorial plane
    double Latitude = 0.0;       // degrees: ecliptic latitude, or declination
    double Distance = 0.0;       // AU (0 for the chart angles)
    double LongitudeSpeed = 0.0; // degrees per day; negative is retrograde
    double LatitudeSpeed = 0.0;  // degrees per day
    double DistanceSpeed = 0.0;  // AU per day
    // Set only when the body was classified near a station; MotionState is meaningful only then.
    bool HasMotionState = false;
    ::Lumo::SwissEphemeris::MotionState MotionState = ::Lumo::SwissEphemeris::MotionState::Direct;

    // Member by member; NaN equals NaN.
    friend bool operator==(const BodyPosition& a, const BodyPosition& b) noexcept;

    // "BodyPosition { BodyNbr = 2, Longitude = ..., ..., HasMotionState = False, MotionState = Direct }"
    std::string ToString() const;
};

} // namespace Lumo::SwissEphemeris
