#pragma once
// The spherical arithmetic of primary directions. Every angle is in degrees; a point is an
// equatorial position (right ascension, declination); the latitude is geographic, north positive;
// the ARMC is the right ascension of the midheaven. Pure functions, safe on any thread.
#include "EventFinders/EquatorialPosition.h"
#include "SwissEphemeris/DirectionMethod.h"
#include "SwissEphemeris/DirectionOmissionReason.h"

namespace Lumo::EventFinders {

class PrimaryDirectionMath {
public:
    PrimaryDirectionMath() = delete;

    static constexpr double DegToRad = 0.017453292519943295;
    static constexpr double RadToDeg = 57.29577951308232;

    // The floating remainder by 360 moved into [0, 360); a result of 360 or of zero (either sign)
    // gives +0. NaN stays NaN.
    static double Norm360(double angle);
    // Norm360, less 360 above 180: (-180, 180].
    static double Norm180(double angle);
    // Ecliptic longitude and latitude to right ascension and declination under the obliquity.
    static EquatorialPosition ToEquatorial(double longitude, double latitude, double obliquity);

    // Norm360 with results within 1e-9 of 0 or 360 set to 0.
    static double NormArc(double angle);
    // Whether the angle, reduced into [0, 360), lies within 1e-9 of 0 or 360.
    static bool IsConjunctionAngle(double angle);

    // asin(tan δ · tan φ); false when the point never rises or never sets (or the product is NaN).
    static bool TryAscensionalDifference(double declination, double latitude, double& ascensionalDifference);

    // The point's place in its diurnal circle: 0 rising, 90 culminating, 180 setting, 270 on the
    // lower meridian, proportional to its hour angle within each semi-arc. False when circumpolar.
    static bool TryMundanePosition(const EquatorialPosition& point, double armc, double latitude, double& position);

    // The hour angle (positive west) at which a point of declination δ stands at a mundane
    // position; the inverse of TryMundanePosition. False when circumpolar.
    static bool TryHourAngleForMundanePosition(double mundanePosition, double declination, double latitude,
                                               double& hourAngle);

    // Norm360(α − asin(tan δ · tan pole)); false when that does not exist.
    static bool TryObliqueAscensionUnderPole(const EquatorialPosition& point, double pole, double& obliqueAscension);

    // The meridian distance (positive east) at which the point's Regiomontanus position circle meets
    // the equator, in (-180, 180]. False when the circle is undefined (the point on the horizon's
    // north-south axis).
    static bool TryPositionCircleAngle(const EquatorialPosition& point, double armc, double latitude, double& angle);

    // The arc in [0, 360) through which the diurnal rotation carries `moving` to the place that
    // `offset` degrees of mundane position (semi-arc) or of meridian distance (position circle)
    // from `fixed` defines. On failure gives false with fixedSideReason (the fixed point is
    // circumpolar), movingSideReason (the moving point is), UndefinedPositionCircle or
    // UnreachablePositionCircle. Throws ArgumentOutOfRangeException ("method") for an
    // unsupported method.
    static bool TrySolveArc(SwissEphemeris::DirectionMethod method, const EquatorialPosition& moving,
                            const EquatorialPosition& fixed, double offset, double armc, double latitude,
                            SwissEphemeris::DirectionOmissionReason fixedSideReason,
                            SwissEphemeris::DirectionOmissionReason movingSideReason, double& arc,
                            SwissEphemeris::DirectionOmissionReason& reason);
};

} // namespace Lumo::EventFinders
