#pragma once
#include "SwissEphemeris/EphemerisBodies.h"

namespace Lumo::SwissEphemeris {

// The bodies of heliocentric frames (24): Mercury to Pluto with the Earth in place of the Sun,
// Tenet, four asteroids, two centaurs and the eight Uranian points. Seen from the Sun no body goes
// retrograde, so every speed bound is positive.
class HelioEphemerisBodies final : public EphemerisBodies {
public:
    HelioEphemerisBodies();

    // The process-wide statistics table (24 rows, catalogue order), built on first use.
    static const StatisticsTable& Table();

    // 0.25 day when the set holds Mercury, else 0.5 when it holds Venus, else 1.
    double StepSize(std::span<const Body> bodies) const override;
};

} // namespace Lumo::SwissEphemeris
