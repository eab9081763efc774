#pragma once
// Which parallels a chart matches and draws.
// A display choice saved with a chart: the values are part of the chart file format.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartContracts {

enum class ParallelAspectDisplay : std::int32_t {
    None = 0,
    All = 1,
    Parallels = 2,
    Contraparallels = 3,
};

LUMO_ENUM_TABLE(ParallelAspectDisplay,
    {ParallelAspectDisplay::None, "None", ""},
    {ParallelAspectDisplay::All, "All", ""},
    {ParallelAspectDisplay::Parallels, "Parallels", ""},
    {ParallelAspectDisplay::Contraparallels, "Contraparallels", ""})
LUMO_ENUM_JSON_AS_NUMBER(ParallelAspectDisplay)

} // namespace Lumo::ChartContracts
