#pragma once
// How fast solar arc directions advance.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class SolarArcRate : std::int32_t {
    TrueSolarArc = 0,
    Naibod = 1,
    OneDegreePerYear = 2,
    UserDefined = 3,
};

LUMO_ENUM_TABLE(SolarArcRate,
    {SolarArcRate::TrueSolarArc, "TrueSolarArc", "True Solar Arc"},
    {SolarArcRate::Naibod, "Naibod", "Naibod (59'08\" per Year)"},
    {SolarArcRate::OneDegreePerYear, "OneDegreePerYear", "1\u00B0 per Year"},
    {SolarArcRate::UserDefined, "UserDefined", "User-Defined Rate"})
LUMO_ENUM_JSON_AS_NUMBER(SolarArcRate)

} // namespace Lumo::SwissEphemeris
