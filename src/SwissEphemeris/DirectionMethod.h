#pragma once
// How primary directions measure the arc between promissor and significator.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionMethod : std::int32_t {
    SemiArc = 0,
    PositionCircle = 1,
};

LUMO_ENUM_TABLE(DirectionMethod,
    {DirectionMethod::SemiArc, "SemiArc", "Placidian Semi-Arc"},
    {DirectionMethod::PositionCircle, "PositionCircle", "Regiomontanus Position Circle"})
LUMO_ENUM_JSON_AS_NUMBER(DirectionMethod)

} // namespace Lumo::SwissEphemeris
