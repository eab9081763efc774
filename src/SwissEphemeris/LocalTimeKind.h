#pragma once
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// How a wall-clock time maps into a time zone.
enum class LocalTimeKind : std::int32_t {
    Unambiguous = 0,
    Ambiguous = 1,   // the wall-clock time occurs twice (clocks were set back)
    Nonexistent = 2, // the wall-clock time falls into a gap (clocks were set forward)
};

LUMO_ENUM_TABLE(LocalTimeKind,
    {LocalTimeKind::Unambiguous, "Unambiguous", ""},
    {LocalTimeKind::Ambiguous, "Ambiguous", ""},
    {LocalTimeKind::Nonexistent, "Nonexistent", ""})
LUMO_ENUM_JSON_AS_NUMBER(LocalTimeKind)

} // namespace Lumo::SwissEphemeris
