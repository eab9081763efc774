#pragma once
// Whether a matched aspect is closing (applying), opening (separating) or standing still (exact).
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::ChartEngine {

enum class AspectMotion : std::int32_t {
    Applying = 0,
    Separating = 1,
    Exact = 2,
};

LUMO_ENUM_TABLE(AspectMotion,
    {AspectMotion::Applying, "Applying", ""},
    {AspectMotion::Separating, "Separating", ""},
    {AspectMotion::Exact, "Exact", ""})

} // namespace Lumo::ChartEngine
