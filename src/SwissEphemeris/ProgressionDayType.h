#pragma once
// The day that progressions equate with a year: the solar day or the sidereal day.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ProgressionDayType : std::int32_t {
    Q2Standard = 0,
    Q1Bija = 1,
};

LUMO_ENUM_TABLE(ProgressionDayType,
    {ProgressionDayType::Q2Standard, "Q2Standard", "Q2 \u2014 Standard (Solar Day)"},
    {ProgressionDayType::Q1Bija, "Q1Bija", "Q1 \u2014 Bija (Sidereal Day)"})
LUMO_ENUM_JSON_AS_NUMBER(ProgressionDayType)

} // namespace Lumo::SwissEphemeris
