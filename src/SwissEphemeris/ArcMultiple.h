#pragma once
// The multiple of the solar arc that solar arc directions apply.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ArcMultiple : std::int32_t {
    Whole = 0,
    Half = 1,
    Double = 2,
    NegativeWhole = 3,
    NegativeHalf = 4,
    NegativeDouble = 5,
};

LUMO_ENUM_TABLE(ArcMultiple,
    {ArcMultiple::Whole, "Whole", "\u00D71 (Whole Arc)"},
    {ArcMultiple::Half, "Half", "\u00D7\u00BD (Half Arc)"},
    {ArcMultiple::Double, "Double", "\u00D72 (Double Arc)"},
    {ArcMultiple::NegativeWhole, "NegativeWhole", "\u00D7\u22121 (Negative Arc)"},
    {ArcMultiple::NegativeHalf, "NegativeHalf", "\u00D7\u2212\u00BD (Negative Half Arc)"},
    {ArcMultiple::NegativeDouble, "NegativeDouble", "\u00D7\u22122 (Negative Double Arc)"})
LUMO_ENUM_JSON_AS_NUMBER(ArcMultiple)

} // namespace Lumo::SwissEphemeris
