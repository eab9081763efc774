#pragma once
// The categories of aspect-list presets. The numbers are written into the aspect preset file:
// never renumber them. Only the six Chart... members are offered by chart kinds; the others may
// still appear in a file.
#include <cstdint>

namespace Lumo::AppServices::SwissEph {

enum class AspectListCategory : std::int32_t {
    Transiting = 0,
    AspectHotspots = 1,
    TransitToNatal = 2,
    EclipseToNatal = 3,
    PrimaryDirections = 4,
    SolarArcDirections = 5,
    ChartMundane = 6,
    ChartNatal = 7,
    ChartTransit = 8,
    SecondaryProgressions = 9,
    MidpointAspects = 10,
    TransitingMidpointAspects = 11,
    ChartPrimaryDirections = 12,
    ChartSolarArcDirections = 13,
    ChartSecondaryProgressions = 14,
};

} // namespace Lumo::AppServices::SwissEph
