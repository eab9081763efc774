#pragma once
// How many progressed days (or lunar months) stand for a year of life.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class SecondaryProgressionRate : std::int32_t {
    Secondary = 0,
    Tertiary = 1,
    Minor = 2,
    UserDefined = 3,
};

LUMO_ENUM_TABLE(SecondaryProgressionRate,
    {SecondaryProgressionRate::Secondary, "Secondary", "Secondary (1 Day = 1 Year)"},
    {SecondaryProgressionRate::Tertiary, "Tertiary", "Tertiary (1 Day = 1 Lunar Month)"},
    {SecondaryProgressionRate::Minor, "Minor", "Minor (1 Lunar Month = 1 Year)"},
    {SecondaryProgressionRate::UserDefined, "UserDefined", "User-Defined Rate"})
LUMO_ENUM_JSON_AS_NUMBER(SecondaryProgressionRate)

} // namespace Lumo::SwissEphemeris
