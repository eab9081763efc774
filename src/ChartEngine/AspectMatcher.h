#pragma once
// Finds, among the points of a calculated chart, the pairs that form a requested longitude aspect
// or parallel. Pure: runs on any thread, on a worker inside a calculation or on the UI thread.
#include "ChartEngine/AspectDefinition.h"
#include "ChartEngine/AspectHit.h"
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartPoint.h"
#include "ChartEngine/ParallelAspectDefinition.h"

#include <span>
#include <vector>

namespace Lumo::ChartEngine {

class AspectMatcher {
public:
    AspectMatcher() = delete;

    // All longitude hits first (pairs in point order, each pair's hits in definition order), then all
    // parallel hits. With transitPairing every Primary point is paired (as A) with every Natal point
    // (as B) and nothing else; otherwise the pairs and their orientation come from the body catalogue
    // of the frame's origin (lower aspect rank first). Two diurnal angles never form a hit; in the
    // ecliptic plane diurnal angles take no part in parallels. A parallel definition whose kind is
    // not Parallel or Contraparallel throws ArgumentException ("definitions") when a pair is examined.
    static std::vector<AspectHit> Match(std::span<const ChartPoint> points, bool transitPairing,
                                        std::span<const AspectDefinition> aspects,
                                        std::span<const ParallelAspectDefinition> parallels, const ChartFrame& frame);
};

} // namespace Lumo::ChartEngine
