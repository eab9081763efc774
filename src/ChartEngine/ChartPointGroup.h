#pragma once
// Which set a chart point belongs to: the chart's own points or the natal points drawn beside them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartEngine {

enum class ChartPointGroup : std::int32_t {
    Primary = 0,
    Natal = 1,
};

LUMO_ENUM_TABLE(ChartPointGroup,
    {ChartPointGroup::Primary, "Primary", ""},
    {ChartPointGroup::Natal, "Natal", ""})
LUMO_ENUM_JSON_AS_NUMBER(ChartPointGroup)

} // namespace Lumo::ChartEngine
