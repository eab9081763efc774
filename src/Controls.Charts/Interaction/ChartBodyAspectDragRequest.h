#pragma once
// Where an aspect drag stands: sent to the chart while the pointer moves and once more on release.
// Compared by value, so a move that changes nothing is not sent again.
#include "ChartEngine/ChartPoint.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

struct ChartBodyAspectDragRequest {
    ChartEngine::ChartPoint Point;
    // Degrees turned since the drag began, in the body's forward sense (positive: later moments),
    // not reduced to one turn.
    double Rotation = 0.0;
    // The partner of the snapped aspect; none when nothing with a point is snapped.
    std::optional<ChartEngine::ChartPoint> TargetPoint;
    // The dragged body's longitude minus the partner's at the exact aspect; 0 without a target.
    double CycleAngle = 0.0;
    double Aspect = 0.0;

    std::string ToString() const;
    friend bool operator==(const ChartBodyAspectDragRequest&, const ChartBodyAspectDragRequest&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
