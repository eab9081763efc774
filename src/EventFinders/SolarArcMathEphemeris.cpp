// The solar arc functions that sample the Sun from the ephemeris.
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/SolarArcMath.h"
#include "SwissEphemeris/IEphemeris.h"

namespace Lumo::EventFinders {

namespace {
constexpr std::int32_t SunNbr = 0;

double TropicalLongitudeOf(const SwissEphemeris::BodyPosition& sun, const SwissEphemeris::IEphemeris& ephemeris,
                           double julianDay) {
    // The equatorial conversion measures longitude from the equinox, so the ayanamsa has to be
    // added back first. The sum can pass a full circle, hence the wrap: 350 + 24 = 374 becomes 14.
    if (ephemeris.ZodiacSystem() == SwissEphemeris::ZodiacSystem::Sidereal)
        return PrimaryDirectionMath::Norm360(ephemeris.GetAyanamsa(julianDay) + sun.Longitude);
    return sun.Longitude;
}
} // namespace

double SolarArcMath::SolarLongitude(const SwissEphemeris::IEphemeris& ephemeris, double julianDay,
                                    const SwissEphemeris::PlaceSnapshot& location) {
    const auto sun = ephemeris.GetBodyPos(SunNbr, julianDay, location);
    return TropicalLongitudeOf(sun, ephemeris, julianDay);
}

double SolarArcMath::SolarRightAscension(const SwissEphemeris::IEphemeris& ephemeris, double julianDay,
                                         const SwissEphemeris::PlaceSnapshot& location, double obliquity) {
    const auto sun = ephemeris.GetBodyPos(SunNbr, julianDay, location);
    // The ayanamsa shifts longitude only, so the latitude goes in as sampled. The obliquity stays
    // the caller's for each sample, so a change in right ascension between two moments comes from
    // the Sun's own position.
    return PrimaryDirectionMath::ToEquatorial(TropicalLongitudeOf(sun, ephemeris, julianDay), sun.Latitude, obliquity)
        .RightAscension;
}

} // namespace Lumo::EventFinders
