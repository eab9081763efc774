#pragma once
// Where the zodiac starts: at the vernal point (Tropical) or fixed against the stars (Sidereal).
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ZodiacSystem : std::int32_t {
    Tropical = 0,
    Sidereal = 1,
};

LUMO_ENUM_TABLE(ZodiacSystem,
    {ZodiacSystem::Tropical, "Tropical", ""},
    {ZodiacSystem::Sidereal, "Sidereal", ""})
LUMO_ENUM_JSON_AS_NUMBER(ZodiacSystem)

} // namespace Lumo::SwissEphemeris
