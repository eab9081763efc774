#pragma once
#include <cstdint>

namespace Lumo::SwissEphemeris {

// Which instant a wall-clock time means when a clock change repeats it. `Later` selects the later
// instant; `Default` and `Earlier` select the earlier one. The values are part of the file formats.
enum class AmbiguousTimeResolution : std::int32_t {
    Default = 0,
    Earlier = 1,
    Later = 2,
};

} // namespace Lumo::SwissEphemeris
