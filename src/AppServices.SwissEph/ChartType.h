#pragma once
// The six chart kinds. The values are written into chart files, settings file names and chart
// requests: never renumber them.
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

} // namespace Lumo::AppServices::SwissEph
