#pragma once
#include "SwissEphemeris/BodyType.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// Classifies body numbers without a catalogue. Used where only a number is at hand (a body read
// from a file); code that holds a catalogue body uses the catalogue's own type and flag.
class BodyTypeResolver {
public:
    BodyTypeResolver() = delete;

    // The type fixed by the number: 0 to 9 and 14 Planet, 10 and 12 MeanLunarAxis, 11 and 13
    // LunarAxis, 15 and 16 Centaur, 17 to 20 Asteroid, 40 to 47 Uranian, 55 Barycenter, 1000 to 1003
    // DiurnalAngle. Any other number (the Vertex 1004 among them) gives `fallback` unchanged.
    static BodyType Resolve(std::int32_t nbr, BodyType fallback) noexcept;

    // Whether the number belongs to a body that can turn retrograde as seen from the Earth:
    // 2 to 9, 15 to 20, 40 to 47 and 55.
    static bool GoesRetrograde(std::int32_t nbr) noexcept;
};

} // namespace Lumo::SwissEphemeris
