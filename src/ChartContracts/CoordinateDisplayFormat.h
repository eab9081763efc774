#pragma once
// How positions are written: as sign and degrees within the sign, or as angles of the full circle.
// A display choice saved with a chart: the values are part of the chart file format.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartContracts {

enum class CoordinateDisplayFormat : std::int32_t {
    SignCoordinates = 0,
    CycleAngles = 1,
};

LUMO_ENUM_TABLE(CoordinateDisplayFormat,
    {CoordinateDisplayFormat::SignCoordinates, "SignCoordinates", "Sign Coordinates"},
    {CoordinateDisplayFormat::CycleAngles, "CycleAngles", "Cycle Angles"})
LUMO_ENUM_JSON_AS_NUMBER(CoordinateDisplayFormat)

} // namespace Lumo::ChartContracts
