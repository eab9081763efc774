#pragma once
// Arithmetic of angles on the circle of the zodiac. All angles are in degrees.
#include "SwissEphemeris/ZodiacSign.h"

namespace Lumo::SwissEphemeris {

class ZodiacMath {
public:
    ZodiacMath() = delete;

    // x reduced to [0, 360); a remainder of exactly 360 or of zero (either sign) gives +0.
    static double Norm360(double x);

    // The unsigned shorter-way difference of two angles, in [0, 180].
    static double AbsDegreeDifference(double a, double b);

    // The separation of a from b, in (-180, 180]: positive when a lies ahead of b.
    static double SignedSeparation(double a, double b);

    // The motion from `from` to `to` the shorter way, wrapped once across 0/360; both inputs are
    // expected in [0, 360). Travel(350, 10) is 20, Travel(10, 350) is -20.
    static double Travel(double from, double to);

    // Great-circle distance (haversine) between two points given as longitude and latitude.
    static double AngularDistance(double lon1, double lat1, double lon2, double lat2);

    // Whether moving from `from` to `to` the shorter way passes `target`. A start exactly on the
    // target counts as a crossing, an end exactly on it does not; a move of exactly 180 degrees
    // counts as backward.
    static bool CrossingOccurred(double from, double to, double target);

    // Whether a stands `angle` degrees ahead of b within `orb`. The angle is directed: the
    // separation is that of a from b counted forward, and the orb window may wrap past 0/360.
    static bool IsAspecting(double a, double b, double angle, double orb);

    // Whether two declinations lie on the same side of the equator (zero fits either side).
    static bool SignsAdmitParallel(double decl1, double decl2);

    // Whether two declinations lie strictly on opposite sides of the equator.
    static bool SignsAdmitContraparallel(double decl1, double decl2);

    // The sign of a longitude in [0, 360). Throws ArgumentOutOfRangeException ("bodyLongitude")
    // for any other value, NaN included.
    static ZodiacSign GetSign(double bodyLongitude);
};

} // namespace Lumo::SwissEphemeris
