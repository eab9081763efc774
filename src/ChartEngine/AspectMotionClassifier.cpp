/*
 * Reduces a hit to one relative speed of its two points and compares the sign of that speed with
 * the orb offset: opposite signs mean the offset is shrinking towards zero, equal signs that it is
 * growing. Natal points count as motionless.
 */
#include "ChartEngine/AspectMotionClassifier.h"

#include <cmath>

namespace Lumo::ChartEngine {

namespace {
// Below this relative speed (degrees per day) the pair is taken as standing still.
constexpr double ExactSpeed = 5e-5;
} // namespace

double AspectMotionClassifier::EffectiveLongitudeSpeed(const ChartPoint& point) {
    return point.Group == ChartPointGroup::Natal ? 0.0 : point.LongitudeSpeed;
}

double AspectMotionClassifier::EffectiveLatitudeSpeed(const ChartPoint& point) {
    return point.Group == ChartPointGroup::Natal ? 0.0 : point.LatitudeSpeed;
}

AspectMotion AspectMotionClassifier::Classify(const AspectHit& hit) {
    double v;
    switch (hit.Kind) {
    case ChartAspectKind::Parallel:
        v = EffectiveLatitudeSpeed(hit.A) - EffectiveLatitudeSpeed(hit.B);
        break;
    case ChartAspectKind::Contraparallel:
        v = EffectiveLatitudeSpeed(hit.A) + EffectiveLatitudeSpeed(hit.B);
        break;
    default:
        v = EffectiveLongitudeSpeed(hit.A) - EffectiveLongitudeSpeed(hit.B);
        break;
    }
    if (std::fabs(v) <= ExactSpeed) return AspectMotion::Exact;
    // An offset of -2 with v = 0.5 gives -1, so the offset is closing and the hit is Applying.
    const double x = v * hit.OrbOffset;
    if (x == 0.0) return AspectMotion::Exact;
    if (x < 0.0) return AspectMotion::Applying;
    return AspectMotion::Separating;
}

} // namespace Lumo::ChartEngine
