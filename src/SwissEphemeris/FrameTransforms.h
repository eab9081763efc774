#pragma once
// Conversions of points on the ecliptic to the equatorial frame. L is the ecliptic longitude and
// eps the obliquity of the ecliptic, both in degrees; rates are in degrees per day.

namespace Lumo::SwissEphemeris {

class FrameTransforms {
public:
    FrameTransforms() = delete;

    // Right ascension of the ecliptic point at longitude L, in [0, 360).
    static double EclipticToRightAscension(double L, double eps);

    // Rate of right ascension of a point moving along the ecliptic at dL.
    static double EclipticRateToRightAscensionRate(double L, double eps, double dL);

    // Rate of declination of a point moving along the ecliptic at dL.
    static double EclipticRateToDeclinationRate(double L, double eps, double dL);
};

} // namespace Lumo::SwissEphemeris
