#pragma once
// The plane of the first two coordinates: ecliptic (longitude, latitude) or equator (right
// ascension, declination).
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ReferencePlane : std::int32_t {
    Ecliptic = 0,
    Equatorial = 1,
};

LUMO_ENUM_TABLE(ReferencePlane,
    {ReferencePlane::Ecliptic, "Ecliptic", ""},
    {ReferencePlane::Equatorial, "Equatorial", ""})
LUMO_ENUM_JSON_AS_NUMBER(ReferencePlane)

} // namespace Lumo::SwissEphemeris
