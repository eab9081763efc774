/*
 * Builds an Ephemeris that the caller owns, pairing the body catalogue of the requested origin
 * with the same origin, zodiac and plane.
 */
#include "SwissEphemeris/EphemerisFactory.h"

#include "SwissEphemeris/EphemerisBodiesFactory.h"

namespace Lumo::SwissEphemeris {

std::unique_ptr<Ephemeris> EphemerisFactory::Build(ZodiacSystem zodiac, CoordinateOrigin origin,
                                                   ReferencePlane plane) {
    return std::unique_ptr<Ephemeris>(new Ephemeris(EphemerisBodiesFactory::Build(origin), zodiac, origin, plane));
}

} // namespace Lumo::SwissEphemeris
