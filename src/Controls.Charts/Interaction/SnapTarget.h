#pragma once
// One place a dragged body's degree snaps to: another body, an angle, a cusp, a sign or segment start,
// or the place where the dragged body would aspect a partner.
#include "ChartEngine/ChartPoint.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

struct SnapTarget {
    double Degree = 0.0;  // [0, 360)
    std::string Description;
    // The point the place belongs to; none for angles, cusps and sign or segment starts.
    std::optional<ChartEngine::ChartPoint> Point;
    double Aspect = 0.0;  // 0 for a point's own place
    // Transit and aspect drags: the dragged body's longitude minus the partner's at this place, in
    // [0, 360); 0 for own places, angles, cusps, starts and direction targets.
    double CycleAngle = 0.0;

    std::string ToString() const;
    friend bool operator==(const SnapTarget&, const SnapTarget&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
