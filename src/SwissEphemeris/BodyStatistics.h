#pragma once
#include "SwissEphemeris/BodyPlaneValues.h"
#include "SwissEphemeris/BodyType.h"

#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

// The fixed record of one body in a body catalogue. Speeds are those of the body's first coordinate
// (longitude in the ecliptic plane, right ascension in the equatorial one) in degrees per day, periods
// in days, latitudes in degrees (declination in the equatorial plane), distances in astronomical units
// from the frame's centre.
struct BodyStatistics {
    std::int32_t Nbr = 0;
    std::string Name;
    std::string ShortName;
    BodyType Type = BodyType::Undefined;
    bool GoesRetrograde = false;    // in this catalogue's frame
    double MaxAbsDegPerDay = 0.0;   // largest absolute daily motion
    double SpeedCyclePeriod = 0.0;  // period of the speed cycle (for planets the synodic period)
    double ZodiacCyclePeriod = 0.0; // one circuit of the zodiac in this frame
    BodyPlaneValues MaxLatitudeRange;
    BodyPlaneValues MinLatitude;
    BodyPlaneValues MaxLatitude;
    BodyPlaneValues MinSpeed; // negative when the body goes retrograde
    BodyPlaneValues MaxSpeed;
    double MotionMargin = 1.0; // safety factor on the speed bounds; infinity: the bounds are unusable
    double MinDistance = 0.0;  // 0 for the angles
    double MaxDistance = 0.0;
    std::int32_t AspectRank = 0; // lower rank first when a pair of bodies is ordered

    // "BodyStatistics { Nbr = 2, Name = Mercury, ..., AspectRank = 6 }"
    std::string ToString() const;

    // Member by member; a NaN equals a NaN.
    friend bool operator==(const BodyStatistics& a, const BodyStatistics& b) noexcept;
};

} // namespace Lumo::SwissEphemeris
