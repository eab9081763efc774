#pragma once
// The six chart kinds. The values are written into chart files, settings file names and chart
// requests: never renumber them. The member names (not the display texts) name a chart kind in the
// per-kind settings file names: EnumExtensions::GetName(ChartType::SolarArcDirections).
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::AppServices::SwissEph {

enum class ChartType : std::int32_t {
    Mundane = 0,
    Natal = 1,
    Transit = 2,
    PrimaryDirections = 3,
    SolarArcDirections = 4,
    SecondaryProgressions = 5,
};

LUMO_ENUM_TABLE(ChartType,
    {ChartType::Mundane, "Mundane", ""},
    {ChartType::Natal, "Natal", ""},
    {ChartType::Transit, "Transit", ""},
    {ChartType::PrimaryDirections, "PrimaryDirections", "Primary Directions"},
    {ChartType::SolarArcDirections, "SolarArcDirections", "Solar Arc Directions"},
    {ChartType::SecondaryProgressions, "SecondaryProgressions", "Secondary Progressions"})
LUMO_ENUM_JSON_AS_NUMBER(ChartType)

} // namespace Lumo::AppServices::SwissEph
