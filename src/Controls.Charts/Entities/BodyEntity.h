#pragma once
// A plotted body or angle on the wheel.
#include "ChartEngine/ChartPoint.h"

#include <string>

namespace Lumo::Controls::Charts {

struct BodyEntity {
    ChartEngine::ChartPoint Point;

    // "BodyEntity { Point = ChartPoint { ... } }"
    std::string ToString() const { return "BodyEntity { Point = " + Point.ToString() + " }"; }

    friend bool operator==(const BodyEntity&, const BodyEntity&) noexcept = default;
};

} // namespace Lumo::Controls::Charts
