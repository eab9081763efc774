/*
 * Chooses the concrete body catalogue by coordinate origin and hands the caller sole ownership of
 * it, with geocentric as the default.
 */
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"

namespace Lumo::SwissEphemeris {

std::unique_ptr<EphemerisBodies> EphemerisBodiesFactory::Build(CoordinateOrigin origin) {
    if (origin == CoordinateOrigin::Heliocentric) return std::make_unique<HelioEphemerisBodies>();
    return std::make_unique<GeoEphemerisBodies>();
}

} // namespace Lumo::SwissEphemeris
