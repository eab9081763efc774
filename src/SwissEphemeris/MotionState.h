#pragma once
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// The apparent motion of a body along its first coordinate.
enum class MotionState : std::int32_t {
    Direct = 0,
    Retrograde = 1,
    Stationary = 2,
};

LUMO_ENUM_TABLE(MotionState,
    {MotionState::Direct, "Direct", ""},
    {MotionState::Retrograde, "Retrograde", ""},
    {MotionState::Stationary, "Stationary", ""})
LUMO_ENUM_JSON_AS_NUMBER(MotionState)

} // namespace Lumo::SwissEphemeris
