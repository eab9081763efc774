#include "SwissEphemeris/EventTimeMath.h"

#include "SwissEphemeris/ZodiacMath.h"

namespace Lumo::SwissEphemeris {

namespace {
// How close to its station, in days, a body must be for its motion to count as stationary.
constexpr double kMarsStationWindow = 8.101851851851852e-6;  // 0.7 s
constexpr double kOtherStationWindow = 6.944444444444444e-6; // 0.6 s
constexpr int kMars = 4;
} // namespace

double EventTimeMath::ComputeSignedErrorForThreshold(double value, double target, bool isAngle) {
    double d = value - target;
    if (isAngle) {
        if (d > 180.0) {
            d -= 360.0;
        } else if (d < -180.0) {
            d += 360.0;
        }
    }
    return d;
}

MotionState EventTimeMath::ClassifyStationSamples(int bodyNbr, double halfInterval, double longitudeBefore,
                                                  double longitude, double longitudeAfter, double& rate) {
    rate = ZodiacMath::Travel(longitudeBefore, longitudeAfter) / (2 * halfInterval);
    const double acceleration =
        (ZodiacMath::Travel(longitude, longitudeAfter) - ZodiacMath::Travel(longitudeBefore, longitude)) /
        (halfInterval * halfInterval);
    const double window = bodyNbr == kMars ? kMarsStationWindow : kOtherStationWindow;
    if (std::fabs(rate) <= window * std::fabs(acceleration)) return MotionState::Stationary;
    return rate <= 0 ? MotionState::Retrograde : MotionState::Direct;
}

} // namespace Lumo::SwissEphemeris
