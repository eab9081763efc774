#pragma once
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// Which instant a wall-clock time means when a clock change repeats it. `Later` selects the later
// instant; `Default` and `Earlier` select the earlier one. The values are part of the file formats;
// JSON writes the member name ("Later") and reads a member name or the integer.
enum class AmbiguousTimeResolution : std::int32_t {
    Default = 0,
    Earlier = 1,
    Later = 2,
};

LUMO_ENUM_TABLE(AmbiguousTimeResolution,
    {AmbiguousTimeResolution::Default, "Default", ""},
    {AmbiguousTimeResolution::Earlier, "Earlier", ""},
    {AmbiguousTimeResolution::Later, "Later", ""})
LUMO_ENUM_JSON_AS_NAME(AmbiguousTimeResolution)

} // namespace Lumo::SwissEphemeris
