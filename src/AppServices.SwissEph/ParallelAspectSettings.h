#pragma once
// The orbs and colours of parallels and contraparallels for one chart kind: one orb for charts in
// the ecliptic plane and one for charts in the equatorial plane, degrees. Colours are texts: "#"
// and hexadecimal digits, alpha first. Mutable; no change notifications.
#include <optional>
#include <string>

namespace Lumo::AppServices::SwissEph {

class ParallelAspectSettings {
public:
    ParallelAspectSettings() = default;

    double ParallelEclipticOrb = 0.1;
    double ParallelEquatorialOrb = 1.0;
    std::string ParallelColor = "#FF2255CC";
    double ContraparallelEclipticOrb = 0.1;
    double ContraparallelEquatorialOrb = 1.0;
    std::string ContraparallelColor = "#FFCC2222";
    // The single orbs of older files; a load spreads each into its two plane orbs and clears it.
    std::optional<double> ParallelOrb;
    std::optional<double> ContraparallelOrb;

    // Copies the four orbs and the two colours; the two older orbs are left alone.
    void CopyFrom(const ParallelAspectSettings& other);
};

} // namespace Lumo::AppServices::SwissEph
