#pragma once
// What a converse primary direction means.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ConverseDefinition : std::int32_t {
    Classical = 0,
    Modern = 1,
};

LUMO_ENUM_TABLE(ConverseDefinition,
    {ConverseDefinition::Classical, "Classical", ""},
    {ConverseDefinition::Modern, "Modern", ""})
LUMO_ENUM_JSON_AS_NUMBER(ConverseDefinition)

} // namespace Lumo::SwissEphemeris
