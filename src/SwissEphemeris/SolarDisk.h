#pragma once
// Whether a body stands on the Sun's disk. There the library's gravitational deflection of the
// body's light changes abruptly with time, so its speeds are taken without deflection.
#include <cstdint>

namespace Lumo::SwissEphemeris {

class IEphemeris;
struct PlaceSnapshot;

class SolarDisk {
public:
    SolarDisk() = delete;

    // The Sun's radius in AU.
    static constexpr double SunRadiusAu = 0.00465241752803144;

    // Whether the Sun can deflect the body's light: false for the Sun, the Moon, the nodes and
    // apogees, the Earth, Tenet and the chart angles; true for every other number.
    static bool IsDeflected(std::int32_t nbr);

    // Whether (lon, lat) lies on the disk of a Sun at (sunLon, sunLat), sunDistance AU away.
    // Degrees.
    static bool Contains(double lon, double lat, double sunLon, double sunLat, double sunDistance);

    // Whether the body lies on the solar disk at julianDayUt as the ephemeris sees it. Always false
    // in heliocentric frames and for bodies the Sun does not deflect.
    static bool Contains(const IEphemeris& ephemeris, std::int32_t nbr, double julianDayUt,
                         const PlaceSnapshot& place);

    // Quick test against a Sun position taken `days` earlier or later: true when the point is too
    // far from it for the Sun to have reached it since, so it cannot be on the disk.
    static bool IsClearOf(double lon, double lat, double sunLon, double sunLat, double days);
};

} // namespace Lumo::SwissEphemeris
