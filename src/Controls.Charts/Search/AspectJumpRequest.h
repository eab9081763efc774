#pragma once
// The parameter of a body's next-aspect and previous-aspect context-menu items.
#include "ChartEngine/ChartPoint.h"
#include "Controls.Charts/Interaction/TransitSearchDirection.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct AspectJumpRequest {
    // The chart point whose next or previous aspect is sought.
    ChartEngine::ChartPoint Point;
    Interaction::TransitSearchDirection Direction = Interaction::TransitSearchDirection::Next;

    friend bool operator==(const AspectJumpRequest& a, const AspectJumpRequest& b) noexcept {
        return a.Point == b.Point && a.Direction == b.Direction;
    }
    // "AspectJumpRequest { Point = ChartPoint { ... }, Direction = Next }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::AspectJumpRequest> {
    std::size_t operator()(const Lumo::Controls::Charts::AspectJumpRequest& value) const noexcept {
        return value.Hash();
    }
};
