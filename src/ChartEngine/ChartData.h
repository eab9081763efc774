#pragma once
// The result of one chart calculation: the points, angles, cusps and matched aspects a chart shows.
// Lists compare by identity of the list object.
#include "ChartEngine/AspectDefinition.h"
#include "ChartEngine/AspectHit.h"
#include "ChartEngine/ChartAngles.h"
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartPoint.h"
#include "ChartEngine/ParallelAspectDefinition.h"
#include "ChartEngine/RecordSupport.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Lumo::ChartEngine {

struct ChartData {
    ChartFrame Frame;
    // Natal points first (when the request had a natal moment), then the primary points, each set in
    // the order of its body list.
    SharedList<ChartPoint> Points;
    // Absent for heliocentric charts.
    std::optional<ChartAngles> Angles;
    // House cusps 1 to 12 in degrees; null when the request had no house system or the chart is
    // heliocentric.
    SharedList<double> Cusps;
    SharedList<AspectDefinition> AspectDefinitions;
    SharedList<AspectHit> Aspects;
    SharedList<ParallelAspectDefinition> ParallelAspectDefinitions;
    // Aspects pair primary points with natal points only.
    bool TransitPairing = false;
    // The house calculation fell back to Porphyry houses at a polar latitude.
    bool PolarHouseFallback = false;

    // Whether any point belongs to the natal set.
    bool HasNatalPoints() const;
    // The first point, in Points order, of the group with the body number; none when there is none.
    std::optional<ChartPoint> FindPoint(ChartPointGroup group, std::int32_t bodyNbr) const;

    std::string ToString() const;

    friend bool operator==(const ChartData&, const ChartData&) = default;
};

} // namespace Lumo::ChartEngine
