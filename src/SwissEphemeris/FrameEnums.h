#pragma once
// The frame vocabulary of an ephemeris: zodiac, centre and plane. The values are written into every
// settings file, chart file and chart request, so they never change.
#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ZodiacSystem : std::int32_t {
    Tropical = 0,
    Sidereal = 1,
};

enum class CoordinateOrigin : std::int32_t {
    Geocentric = 0,
    Topocentric = 1,
    Heliocentric = 2,
};

enum class ReferencePlane : std::int32_t {
    Ecliptic = 0,
    Equatorial = 1,
};

} // namespace Lumo::SwissEphemeris
