#pragma once
// The kinds of body drag the wheel offers, picked by the modifier held at the press.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::Controls::Charts::Interaction {

enum class ChartBodyDragMode : std::int32_t {
    // Drop on a degree: the chart jumps to the moment the body reaches it.
    TransitJump = 0,
    // Turn the body while the chart's moment follows, landing on an exact aspect.
    AspectJump = 1,
    // Drop a promissor on a significator of a directed chart: a new direction.
    DirectionJump = 2,
};

LUMO_ENUM_TABLE(ChartBodyDragMode,
    {ChartBodyDragMode::TransitJump, "TransitJump", ""},
    {ChartBodyDragMode::AspectJump, "AspectJump", ""},
    {ChartBodyDragMode::DirectionJump, "DirectionJump", ""})

} // namespace Lumo::Controls::Charts::Interaction
