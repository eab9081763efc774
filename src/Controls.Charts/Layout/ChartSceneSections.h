#pragma once
// The sections of a scene that are stale and must be laid out again (a set bit means stale).
#include <cstdint>

namespace Lumo::Controls::Charts::Layout {

enum class ChartSceneSections : std::int32_t {
    None = 0,
    Wheel = 1,
    Bodies = 2,
    Chords = 4,
    LatitudeLabels = 8,
    ChartInfo = 16,
    All = 31,
};

constexpr ChartSceneSections operator|(ChartSceneSections a, ChartSceneSections b) {
    return static_cast<ChartSceneSections>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ChartSceneSections operator&(ChartSceneSections a, ChartSceneSections b) {
    return static_cast<ChartSceneSections>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr bool HasSection(ChartSceneSections set, ChartSceneSections section) {
    return (set & section) != ChartSceneSections::None;
}

} // namespace Lumo::Controls::Charts::Layout
