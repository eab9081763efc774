#pragma once
// Which way a promissor was wound round the wheel, as the directed chart counts forward.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::Controls::Charts::Interaction {

enum class DirectionDragWind : std::int32_t {
    // The drag turned the chart's forward way, or did not turn at all.
    Forward = 0,
    Backward = 1,
};

LUMO_ENUM_TABLE(DirectionDragWind,
    {DirectionDragWind::Forward, "Forward", ""},
    {DirectionDragWind::Backward, "Backward", ""})

} // namespace Lumo::Controls::Charts::Interaction
