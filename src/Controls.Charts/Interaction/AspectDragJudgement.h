#pragma once
// What the aspect-drag host found at the moment it shows: the aspect targets of the chart calculated
// for that moment, and the dragged body's longitude then.
#include "Controls.Charts/Interaction/SnapTarget.h"

#include <vector>

namespace Lumo::Controls::Charts::Interaction {

struct AspectDragJudgement {
    std::vector<SnapTarget> Targets;
    double BodyDegree = 0.0;

    friend bool operator==(const AspectDragJudgement&, const AspectDragJudgement&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
