#pragma once
// The length of the year that directed and progressed years are counted in.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class YearReckoning : std::int32_t {
    Tropical = 0,
    Prophetic = 1,
};

LUMO_ENUM_TABLE(YearReckoning,
    {YearReckoning::Tropical, "Tropical", "Tropical Year (365.2422 Days)"},
    {YearReckoning::Prophetic, "Prophetic", "Prophetic Year (360 Days, 30-Day Month)"})
LUMO_ENUM_JSON_AS_NUMBER(YearReckoning)

} // namespace Lumo::SwissEphemeris
