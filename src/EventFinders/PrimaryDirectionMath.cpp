/*
 * Finds the arc, in degrees, through which the sphere turns until a moving point reaches the
 * position held by a fixed one. TrySolveArc expresses the fixed point as a mundane position or a
 * position-circle angle, applies the offset, finds where the moving point takes that position and
 * normalises the difference with NormArc. The functions keep no state. A Try function returns
 * false where the geometry has no answer and leaves its result untouched; TrySolveArc then also
 * sets the reason.
 */
#include "EventFinders/PrimaryDirectionMath.h"

#include "Common/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace Lumo::EventFinders {

using SwissEphemeris::DirectionMethod;
using SwissEphemeris::DirectionOmissionReason;

namespace {

// Arcs within this distance of 0 or 360 count as 0, so rounding noise at a conjunction does not
// come out as almost a full turn.
constexpr double ArcEpsilon = 1e-9;
constexpr double ArcUpper = 359.999999999;

double SinD(double a) { return std::sin(a * PrimaryDirectionMath::DegToRad); }
double CosD(double a) { return std::cos(a * PrimaryDirectionMath::DegToRad); }
double TanD(double a) { return std::tan(a * PrimaryDirectionMath::DegToRad); }

} // namespace

double PrimaryDirectionMath::Norm360(double angle) {
    // fmod keeps the sign of its input, so -30 stays -30 and is then lifted to 330. NaN passes
    // through.
    double r = std::fmod(angle, 360.0);
    if (r < 0.0) r += 360.0;
    // fmod of a tiny negative number plus 360 rounds to exactly 360.
    if (r == 360.0 || r == 0.0) return 0.0;
    return r;
}

// The result lies in (-180, 180]: 180 stays 180, while 190 becomes -170.
double PrimaryDirectionMath::Norm180(double angle) {
    double r = Norm360(angle);
    return r > 180.0 ? r - 360.0 : r;
}

EquatorialPosition PrimaryDirectionMath::ToEquatorial(double longitude, double latitude, double obliquity) {
    const double lambda = longitude * DegToRad;
    const double beta = latitude * DegToRad;
    const double eps = obliquity * DegToRad;
    const double ra = std::atan2(std::cos(eps) * std::cos(beta) * std::sin(lambda) - std::sin(beta) * std::sin(eps),
                                 std::cos(beta) * std::cos(lambda));
    double sinDec = std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda);
    // Rounding can push the sine just past 1 near a pole, and asin would then return NaN.
    sinDec = std::clamp(sinDec, -1.0, 1.0);
    return EquatorialPosition{Norm360(ra * RadToDeg), std::asin(sinDec) * RadToDeg};
}

double PrimaryDirectionMath::NormArc(double angle) {
    const double r = Norm360(angle);
    return (r < ArcEpsilon || r > ArcUpper) ? 0.0 : r;
}

bool PrimaryDirectionMath::IsConjunctionAngle(double angle) {
    const double r = Norm360(angle);
    return r < ArcEpsilon || r > ArcUpper;
}

bool PrimaryDirectionMath::TryAscensionalDifference(double declination, double latitude,
                                                    double& ascensionalDifference) {
    // A product of 1 or more in size means the point never crosses the horizon: declination 30 at
    // latitude 70 gives about 1.59. Below that the difference stays under 90 degrees in size, so
    // the callers' semi-arcs are above 0 and can be divided by.
    const double x = TanD(declination) * TanD(latitude);
    if (std::isnan(x) || std::fabs(x) >= 1.0) return false;
    ascensionalDifference = std::asin(x) * RadToDeg;
    return true;
}

// The scale runs from 0 at rising through 90 at the upper meridian and 180 at setting to 270 at
// the lower meridian. Each quadrant spans 90 units however long its semi-arc is: 50 degrees west
// of the meridian with a semi-arc of 100 gives 135.
bool PrimaryDirectionMath::TryMundanePosition(const EquatorialPosition& point, double armc, double latitude,
                                              double& position) {
    double ad = 0.0;
    if (!TryAscensionalDifference(point.Declination, latitude, ad)) return false;
    const double dsa = 90.0 + ad;
    const double nsa = 90.0 - ad;
    const double h = Norm180(armc - point.RightAscension);
    const double d = std::fabs(h);
    double m = 0.0;
    if (d < dsa) {
        m = h >= 0.0 ? 90.0 + 90.0 * d / dsa : 90.0 - 90.0 * d / dsa;
    } else {
        // q grows from 0 at the horizon to 1 at the lower meridian. With nsa = 80 and d = 140 it
        // is 0.5, giving 225 in the west and 315 in the east.
        const double q = 1.0 - (180.0 - d) / nsa;
        m = h >= 0.0 ? 180.0 + 90.0 * q : 360.0 - 90.0 * q;
    }
    position = Norm360(m);
    return true;
}

// Inverts TryMundanePosition quadrant by quadrant, so the two must change together: 135 with a day
// semi-arc of 100 returns to an hour angle of 50, west being positive.
bool PrimaryDirectionMath::TryHourAngleForMundanePosition(double mundanePosition, double declination, double latitude,
                                                          double& hourAngle) {
    double ad = 0.0;
    if (!TryAscensionalDifference(declination, latitude, ad)) return false;
    const double dsa = 90.0 + ad;
    const double nsa = 90.0 - ad;
    const double m = Norm360(mundanePosition);
    double h = 0.0;
    if (m < 90.0)
        h = -dsa * (90.0 - m) / 90.0;
    else if (m < 180.0)
        h = dsa * (m - 90.0) / 90.0;
    else if (m < 270.0)
        h = 180.0 - nsa * (1.0 - (m - 180.0) / 90.0);
    else
        h = -(180.0 - nsa * (m - 270.0) / 90.0);
    hourAngle = Norm180(h);
    return true;
}

bool PrimaryDirectionMath::TryObliqueAscensionUnderPole(const EquatorialPosition& point, double pole,
                                                        double& obliqueAscension) {
    const double x = TanD(point.Declination) * TanD(pole);
    if (std::isnan(x) || std::fabs(x) >= 1.0) return false;
    obliqueAscension = Norm360(point.RightAscension - std::asin(x) * RadToDeg);
    return true;
}

bool PrimaryDirectionMath::TryPositionCircleAngle(const EquatorialPosition& point, double armc, double latitude,
                                                  double& angle) {
    // East is positive here, the opposite of the hour angle in TryMundanePosition.
    const double h = Norm180(point.RightAscension - armc);
    const double y = CosD(latitude) * CosD(point.Declination) * SinD(h);
    const double x = SinD(latitude) * SinD(point.Declination) + CosD(latitude) * CosD(point.Declination) * CosD(h);
    // Both parts vanish at the north and south points of the horizon, where the position circles
    // meet and no single angle can be picked.
    if (std::fabs(y) < 1e-12 && std::fabs(x) < 1e-12) return false;
    double w = std::atan2(y, x) * RadToDeg;
    // atan2 gives one of the two crossings of the circle with the equator; take the one on the
    // point's side of the meridian.
    if (std::fabs(Norm180(w - h)) > 90.0) w += 180.0;
    angle = Norm180(w);
    return true;
}

bool PrimaryDirectionMath::TrySolveArc(DirectionMethod method, const EquatorialPosition& moving,
                                       const EquatorialPosition& fixed, double offset, double armc, double latitude,
                                       DirectionOmissionReason fixedSideReason,
                                       DirectionOmissionReason movingSideReason, double& arc,
                                       DirectionOmissionReason& reason) {
    switch (method) {
    case DirectionMethod::SemiArc: {
        double m = 0.0;
        if (!TryMundanePosition(fixed, armc, latitude, m)) {
            reason = fixedSideReason;
            return false;
        }
        const double target = Norm360(offset + m);
        double ht = 0.0;
        if (!TryHourAngleForMundanePosition(target, moving.Declination, latitude, ht)) {
            reason = movingSideReason;
            return false;
        }
        const double h = Norm180(armc - moving.RightAscension);
        // The sphere turns one way only, so a negative difference wraps: from h = 50 to ht = -20
        // the arc is 290, not -70.
        arc = NormArc(ht - h);
        return true;
    }
    case DirectionMethod::PositionCircle: {
        double w = 0.0;
        if (!TryPositionCircleAngle(fixed, armc, latitude, w)) {
            reason = DirectionOmissionReason::UndefinedPositionCircle;
            return false;
        }
        // The offset is subtracted because this angle grows eastward, while the mundane position
        // above grows westward.
        const double wo = Norm180(w - offset);
        // The pole is 0 for the meridian and reaches the latitude in size when wo is 90 or -90.
        const double pole = std::atan(TanD(latitude) * SinD(wo)) * RadToDeg;
        double a = 0.0;
        if (!TryObliqueAscensionUnderPole(moving, pole, a)) {
            reason = DirectionOmissionReason::UnreachablePositionCircle;
            return false;
        }
        // The circle crosses the equator at right ascension armc + wo, and the arc carries that
        // crossing to a. With armc = 100, wo = 30 and a = 125 the difference is -5, so the arc is
        // 355.
        arc = NormArc(a - (armc + wo));
        return true;
    }
    }
    // Both cases return, so this is reached only by a value outside them.
    throw ArgumentOutOfRangeException("Unsupported primary direction method.", "method");
}

} // namespace Lumo::EventFinders
