#pragma once
// How the wheel is turned: by the chart's horizon or by the zodiac.
// A display choice saved with a chart: the values are part of the chart file format.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartContracts {

enum class ChartOrientation : std::int32_t {
    Horizon = 0,
    Zodiac = 1,
};

LUMO_ENUM_TABLE(ChartOrientation,
    {ChartOrientation::Horizon, "Horizon", ""},
    {ChartOrientation::Zodiac, "Zodiac", ""})
LUMO_ENUM_JSON_AS_NUMBER(ChartOrientation)

} // namespace Lumo::ChartContracts
