#pragma once
// The sense of one direction: forward from birth (Direct) or backward (Converse).
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionMode : std::int32_t {
    Direct = 0,
    Converse = 1,
};

LUMO_ENUM_TABLE(DirectionMode,
    {DirectionMode::Direct, "Direct", ""},
    {DirectionMode::Converse, "Converse", ""})
LUMO_ENUM_JSON_AS_NUMBER(DirectionMode)

} // namespace Lumo::SwissEphemeris
