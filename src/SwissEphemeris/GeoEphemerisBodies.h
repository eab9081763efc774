#pragma once
#include "SwissEphemeris/EphemerisBodies.h"

namespace Lumo::SwissEphemeris {

// The bodies of geocentric and topocentric frames (33): the four angles, Sun, Moon and planets,
// Tenet, the lunar apogees and nodes, four asteroids, two centaurs and the eight Uranian points.
class GeoEphemerisBodies final : public EphemerisBodies {
public:
    GeoEphemerisBodies();

    // The process-wide statistics table (33 rows, catalogue order), built on first use.
    static const StatisticsTable& Table();

    // The smallest step any body of the set asks for: 0.01 day with an angle, 0.125 with the Moon,
    // 0.25 with the Lunar Apogee, 0.5 with Mercury, 0.75 with Venus, else (and for an empty set) 1.
    double StepSize(std::span<const Body> bodies) const override;
};

} // namespace Lumo::SwissEphemeris
