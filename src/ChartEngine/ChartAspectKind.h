#pragma once
// What an aspect hit measures: longitudes, or latitudes (declinations) for the two parallels.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartEngine {

enum class ChartAspectKind : std::int32_t {
    Longitude = 0,
    Parallel = 1,
    Contraparallel = 2,
};

LUMO_ENUM_TABLE(ChartAspectKind,
    {ChartAspectKind::Longitude, "Longitude", ""},
    {ChartAspectKind::Parallel, "Parallel", ""},
    {ChartAspectKind::Contraparallel, "Contraparallel", ""})
LUMO_ENUM_JSON_AS_NUMBER(ChartAspectKind)

} // namespace Lumo::ChartEngine
