#pragma once
// Says whether a matched aspect is applying, separating or exact, from the points' speeds. Natal
// points stand still.
#include "ChartEngine/AspectHit.h"
#include "ChartEngine/AspectMotion.h"

namespace Lumo::ChartEngine {

class AspectMotionClassifier {
public:
    AspectMotionClassifier() = delete;

    // Relative speed v (degrees per day): longitudes A - B; parallels latitudes A - B;
    // contraparallels latitudes A + B. |v| <= 5e-5 is Exact; otherwise v * OrbOffset below 0 is
    // Applying, 0 Exact, above 0 (or NaN) Separating.
    static AspectMotion Classify(const AspectHit& hit);

    // The point's longitude speed; 0 for a natal point.
    static double EffectiveLongitudeSpeed(const ChartPoint& point);
    // The point's latitude speed; 0 for a natal point.
    static double EffectiveLatitudeSpeed(const ChartPoint& point);
};

} // namespace Lumo::ChartEngine
