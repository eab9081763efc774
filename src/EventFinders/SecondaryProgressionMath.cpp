/*
 * Gives the ephemeris days that stand for a year of life, and follows the Ascendant as the ARMC
 * turns. AscendantFromArmc gives the angle, AscendantMotion the sign of its rate, and
 * AscendantBreakArmcs the places where it jumps; the three share one formula, so a change to one
 * must be carried to the others.
 */
#include "EventFinders/SecondaryProgressionMath.h"

#include "Common/Exceptions.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/YearReckoningMath.h"
#include "SwissEphemeris/Format.h"

#include <cmath>
#include <string>

namespace Lumo::EventFinders {

using M = PrimaryDirectionMath;
using SwissEphemeris::SecondaryProgressionRate;

// The reckoning is read only for Tertiary and Minor, so an unsupported one goes unnoticed for the
// other rates.
double SecondaryProgressionMath::DaysPerYear(SecondaryProgressionRate rate, double userRate,
                                             SwissEphemeris::YearReckoning reckoning) {
    switch (rate) {
    case SecondaryProgressionRate::Secondary:
        return 1.0;
    case SecondaryProgressionRate::Tertiary:
        return YearReckoningMath::YearDays(reckoning) / YearReckoningMath::MonthDays(reckoning);
    case SecondaryProgressionRate::Minor:
        return YearReckoningMath::MonthDays(reckoning);
    case SecondaryProgressionRate::UserDefined:
        return userRate;
    }
    throw ArgumentOutOfRangeException("Unsupported secondary progression rate.", "rate",
                                      ArgumentOutOfRangeException::Value{std::to_string(static_cast<int>(rate))});
}

double SecondaryProgressionMath::AscendantFromArmc(double armc, double latitude, double obliquity) {
    const double theta = armc * M::DegToRad;
    const double phi = latitude * M::DegToRad;
    const double eps = obliquity * M::DegToRad;
    const double asc = M::Norm360(
        std::atan2(std::cos(theta), -(std::sin(eps) * std::tan(phi) + std::cos(eps) * std::sin(theta))) *
        M::RadToDeg);
    // The Midheaven serves only to pick the side. At ARMC 0 and latitude 0, asc is 90 and mc is 0,
    // so asc is kept; a difference of -80 would be turned to 100.
    const double mc = M::Norm360(std::atan2(std::sin(theta), std::cos(theta) * std::cos(eps)) * M::RadToDeg);
    return M::Norm180(asc - mc) < 0 ? M::Norm360(asc + 180.0) : asc;
}

SwissEphemeris::MotionState SecondaryProgressionMath::AscendantMotion(double armc, double latitude,
                                                                      double obliquity) {
    const double theta = armc * M::DegToRad;
    const double tanPhi = std::tan(latitude * M::DegToRad);
    const double eps = obliquity * M::DegToRad;
    const double b = std::sin(theta) * std::cos(eps) + std::sin(eps) * tanPhi;
    const double cosTheta = std::cos(theta);
    // The derivative of the atan2 in AscendantFromArmc. The denominator is a sum of squares, so
    // the numerator alone sets the sign.
    const double rate = (std::sin(eps) * tanPhi * std::sin(theta) + std::cos(eps)) / (b * b + cosTheta * cosTheta);
    return SwissEphemeris::Format::ClassifyMotion(rate);
}

std::vector<double> SecondaryProgressionMath::AscendantBreakArmcs(double latitude, double obliquity) {
    const double t = std::tan(latitude * M::DegToRad) * std::tan(obliquity * M::DegToRad);
    // Written as a negated >= so that NaN also returns no breaks.
    if (!(std::fabs(t) >= 0.99)) return {};
    if (std::fabs(t) < 1.0) return {t > 0 ? 270.0 : 90.0};
    // Solves sin(ARMC) = -1 / t, where the numerator in AscendantMotion is zero. For t = 2, d is
    // -30 and the list is 330, 210, so callers cannot count on numeric order.
    const double d = std::asin(-1.0 / t) * M::RadToDeg;
    return {M::Norm360(d), M::Norm360(180.0 - d)};
}

} // namespace Lumo::EventFinders
