#pragma once
#include <cstdint>

namespace Lumo::SwissEphemeris {

// The apparent motion of a body along its first coordinate.
enum class MotionState : std::int32_t {
    Direct = 0,
    Retrograde = 1,
    Stationary = 2,
};

} // namespace Lumo::SwissEphemeris
