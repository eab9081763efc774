#pragma once
// A transit drag released on a degree: move the chart to the moment the body gets there.
#include "ChartEngine/ChartPoint.h"
#include "Controls.Charts/Interaction/TransitSearchDirection.h"

#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

struct ChartBodyDropRequest {
    ChartEngine::ChartPoint Point;
    double TargetDegree = 0.0;  // degrees in [0, 360), already snapped
    TransitSearchDirection Direction = TransitSearchDirection::Next;
    std::int32_t Occurrence = 1;  // which passage over the degree, counted from the chart's moment

    std::string ToString() const;
    friend bool operator==(const ChartBodyDropRequest&, const ChartBodyDropRequest&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
