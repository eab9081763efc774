/*
 * Reduces, compares and classifies angles in degrees without keeping any state. Separation,
 * crossing and aspect tests first bring a difference into [0, 360) with Norm360, then compare it
 * with half a circle or with the edges of a window. GetSign is the one function that throws on bad
 * input.
 */
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
} // namespace

double ZodiacMath::Norm360(double x) {
    // fmod keeps the sign of x, so -30 stays -30 here and the next step lifts it to 330; 750 gives
    // 30.
    double r = std::fmod(x, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder becomes exactly 360 once 360 is added; -0 must not survive either.
    if (r == 360.0 || r == 0.0) return 0.0;
    return r;
}

double ZodiacMath::AbsDegreeDifference(double a, double b) {
    const double c = std::fmod(std::fabs(a - b), 360.0);
    return c > 180.0 ? 360.0 - c : c;
}

double ZodiacMath::SignedSeparation(double a, double b) {
    const double n = Norm360(a - b);
    // For a = 350 and b = 10, n is 340 and the result is -20. Exactly 180 stays positive.
    return n > 180.0 ? n - 360.0 : n;
}

double ZodiacMath::Travel(double from, double to) {
    const double d = to - from;
    if (d > 180.0) return d - 360.0;
    if (d < -180.0) return d + 360.0;
    return d;
}

double ZodiacMath::AngularDistance(double lon1, double lat1, double lon2, double lat2) {
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double halfDLon = (lon2 - lon1) * kDegToRad / 2.0;
    const double halfDLat = (lat2 - lat1) * kDegToRad / 2.0;
    const double sinHalfDLon = std::sin(halfDLon);
    const double sinHalfDLat = std::sin(halfDLat);
    const double h = std::sqrt(std::cos(phi1) * std::cos(phi2) * sinHalfDLon * sinHalfDLon + sinHalfDLat * sinHalfDLat);
    // Rounding can push h just above 1 for opposite points, where asin would give NaN; the cap
    // keeps the result at 180.
    return 2.0 * std::asin(std::min(1.0, h)) * kRadToDeg;
}

bool ZodiacMath::CrossingOccurred(double from, double to, double target) {
    const double p = Norm360(from - target);
    const double q = Norm360(to - target);
    if (p == q) return false;
    const double ahead = Norm360(-p);   // forward distance from `from` to the target
    const double move = Norm360(q - p); // forward travel
    // Forward case: from 350 to 10 with target 0, ahead is 10 and move is 20, so the target is
    // passed. An end on the target makes the two equal and fails.
    if (move < 180.0) return ahead < move;
    // Backward case: from 10 to 350 with target 0, ahead is 350 and move is 340, so the target is
    // passed. A start on the target gives ahead 0 and needs its own test.
    return ahead == 0.0 || ahead > move;
}

bool ZodiacMath::IsAspecting(double a, double b, double angle, double orb) {
    const double s = Norm360(a - b);
    if (std::fabs(s - angle) <= orb) return true;
    const double lo = Norm360(angle - orb);
    const double hi = Norm360(angle + orb);
    // The edges are out of order when the window wraps: angle 0 with orb 5 gives lo 355 and hi 5,
    // so a separation of 358 still counts.
    if (!(lo > hi)) return false;
    return (s >= lo && s < 360.0) || (s >= 0.0 && s <= hi);
}

bool ZodiacMath::SignsAdmitParallel(double decl1, double decl2) {
    return (decl1 <= 0.0 && decl2 <= 0.0) || (decl1 >= 0.0 && decl2 >= 0.0);
}

bool ZodiacMath::SignsAdmitContraparallel(double decl1, double decl2) {
    return (decl1 < 0.0 && decl2 > 0.0) || (decl1 > 0.0 && decl2 < 0.0);
}

ZodiacSign ZodiacMath::GetSign(double bodyLongitude) {
    // The negated form also catches NaN, which fails both comparisons, before the cast to int.
    if (!(bodyLongitude >= 0.0 && bodyLongitude < 360.0)) {
        throw ArgumentOutOfRangeException(
            fmt::format("A zodiac sign is defined for longitudes from 0 up to, but not including, 360 degrees; "
                        "got {}.",
                        bodyLongitude),
            "bodyLongitude");
    }
    // The floating quotient can round up to the next slice just below a boundary; the exact
    // product k * 30 decides.
    int slice = static_cast<int>(bodyLongitude / 30.0);
    if (slice * 30.0 > bodyLongitude) --slice;
    // Slices count from 0 but signs from 1: longitude 45 is slice 1, which is Taurus.
    return static_cast<ZodiacSign>(slice + 1);
}

} // namespace Lumo::SwissEphemeris
