#pragma once
// One matched aspect or parallel between two chart points.
#include "ChartEngine/ChartAspectKind.h"
#include "ChartEngine/ChartPoint.h"

#include <optional>
#include <string>

namespace Lumo::ChartEngine {

struct AspectHit {
    ChartPoint A; // the first point of the pair
    ChartPoint B; // the second point
    // The definition's angle in degrees; absent for parallels.
    std::optional<double> AspectAngle;
    // Longitude aspects: the shorter arc between the longitudes, in [0, 180]. Parallels: the absolute
    // difference of the two latitudes.
    double Separation = 0.0;
    // Longitude aspects: how far the phase lies from the aspect angle, in (-180, 180]. Parallels: A's
    // latitude minus B's (parallel) or their sum (contraparallel).
    double OrbOffset = 0.0;
    ChartAspectKind Kind = ChartAspectKind::Longitude;
    // Longitude aspects: Norm360(longitude of A - longitude of B); absent for parallels.
    std::optional<double> PhaseAngle;

    // "AspectHit { A = ChartPoint { ... }, B = ChartPoint { ... }, AspectAngle = 90, Separation = ..., OrbOffset = ...,
    // Kind = Longitude, PhaseAngle = ... }"
    std::string ToString() const;

    // Points by their equality, optional angles both absent or both equal, doubles with NaN equal to NaN.
    friend bool operator==(const AspectHit& a, const AspectHit& b) noexcept;
};

} // namespace Lumo::ChartEngine
