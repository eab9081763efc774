#pragma once
// A promissor dropped on a significator of a directed chart: a new direction for its list.
#include "ChartContracts/DirectionTuple.h"
#include "ChartEngine/ChartPoint.h"
#include "Controls.Charts/Interaction/DirectionDragWind.h"

#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

struct ChartBodyDirectionDropRequest {
    ChartEngine::ChartPoint Promissor;
    ChartEngine::ChartPoint Significator;
    double Aspect = 0.0;  // 0 for the significator's own place
    DirectionDragWind Wind = DirectionDragWind::Forward;

    // The direction this drop stands for, in the chart's own mode and pass. An occurrence below 1
    // throws ArgumentOutOfRangeException as DirectionTuple::RequireOccurrence does.
    ChartContracts::DirectionTuple ToTuple(SwissEphemeris::DirectionMode mode, std::int32_t occurrence) const;

    std::string ToString() const;
    friend bool operator==(const ChartBodyDirectionDropRequest&, const ChartBodyDirectionDropRequest&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
