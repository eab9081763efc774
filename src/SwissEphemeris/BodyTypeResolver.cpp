/*
 * Classifies a body number by fixed ranges that do not overlap, so the order of the tests does not
 * matter.
 */
#include "SwissEphemeris/BodyTypeResolver.h"

namespace Lumo::SwissEphemeris {

BodyType BodyTypeResolver::Resolve(std::int32_t nbr, BodyType fallback) noexcept {
    if ((nbr >= 0 && nbr <= 9) || nbr == 14) return BodyType::Planet;
    if (nbr == 10 || nbr == 12) return BodyType::MeanLunarAxis;
    if (nbr == 11 || nbr == 13) return BodyType::LunarAxis;
    if (nbr == 15 || nbr == 16) return BodyType::Centaur;
    if (nbr >= 17 && nbr <= 20) return BodyType::Asteroid;
    if (nbr >= 40 && nbr <= 47) return BodyType::Uranian;
    if (nbr == 55) return BodyType::Barycenter;
    if (nbr >= 1000 && nbr <= 1003) return BodyType::DiurnalAngle;
    return fallback;
}

// 0, 1 and 14 are planets by type yet give false: seen from the Earth, the Sun and Moon never
// reverse, and 14 is the Earth itself.
bool BodyTypeResolver::GoesRetrograde(std::int32_t nbr) noexcept {
    return (nbr >= 2 && nbr <= 9) || (nbr >= 15 && nbr <= 20) || (nbr >= 40 && nbr <= 47) || nbr == 55;
}

} // namespace Lumo::SwissEphemeris
