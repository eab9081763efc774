#pragma once
// An aspect line on the wheel.
#include "ChartEngine/AspectHit.h"

#include <string>

namespace Lumo::Controls::Charts {

struct AspectEntity {
    ChartEngine::AspectHit Hit;

    // "AspectEntity { Hit = AspectHit { ... } }"
    std::string ToString() const { return "AspectEntity { Hit = " + Hit.ToString() + " }"; }

    friend bool operator==(const AspectEntity&, const AspectEntity&) noexcept = default;
};

} // namespace Lumo::Controls::Charts
