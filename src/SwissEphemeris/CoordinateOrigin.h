#pragma once
// The centre positions are seen from: the Earth's centre, the observer on its surface, or the Sun.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class CoordinateOrigin : std::int32_t {
    Geocentric = 0,
    Topocentric = 1,
    Heliocentric = 2,
};

LUMO_ENUM_TABLE(CoordinateOrigin,
    {CoordinateOrigin::Geocentric, "Geocentric", ""},
    {CoordinateOrigin::Topocentric, "Topocentric", ""},
    {CoordinateOrigin::Heliocentric, "Heliocentric", ""})
LUMO_ENUM_JSON_AS_NUMBER(CoordinateOrigin)

} // namespace Lumo::SwissEphemeris
