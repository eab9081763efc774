#pragma once
// Whether primary directions are taken along the zodiac or in the mundane frame.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionFrame : std::int32_t {
    Zodiacal = 0,
    Mundane = 1,
};

LUMO_ENUM_TABLE(DirectionFrame,
    {DirectionFrame::Zodiacal, "Zodiacal", ""},
    {DirectionFrame::Mundane, "Mundane", ""})
LUMO_ENUM_JSON_AS_NUMBER(DirectionFrame)

} // namespace Lumo::SwissEphemeris
