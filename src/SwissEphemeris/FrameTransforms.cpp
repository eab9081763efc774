/*
 * Converts ecliptic points of zero latitude, and their speeds along the ecliptic, to equatorial
 * values with closed formulas; the rates are the derivatives of the position formulas.
 */
#include "SwissEphemeris/FrameTransforms.h"

#include <cmath>

namespace Lumo::SwissEphemeris {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
} // namespace

double FrameTransforms::EclipticToRightAscension(double L, double eps) {
    const double l = L * kDegToRad;
    const double e = eps * kDegToRad;
    // atan2 keeps the quadrant: L = 270 gives -90, which the next step lifts to 270.
    double ra = std::atan2(std::sin(l) * std::cos(e), std::cos(l)) * kRadToDeg;
    if (ra < 0) ra += 360.0;
    return ra;
}

double FrameTransforms::EclipticRateToRightAscensionRate(double L, double eps, double dL) {
    const double cosL = std::cos(L * kDegToRad);
    const double sinL = std::sin(L * kDegToRad);
    const double cosE = std::cos(eps * kDegToRad);
    // At L = 0 the rate is cos(eps) * dL, at L = 90 it is dL / cos(eps).
    return cosE * dL / (cosL * cosL + cosE * cosE * sinL * sinL);
}

double FrameTransforms::EclipticRateToDeclinationRate(double L, double eps, double dL) {
    const double cosL = std::cos(L * kDegToRad);
    const double sinL = std::sin(L * kDegToRad);
    const double sinE = std::sin(eps * kDegToRad);
    return cosL * sinE * dL / std::cos(std::asin(sinL * sinE));
}

} // namespace Lumo::SwissEphemeris
