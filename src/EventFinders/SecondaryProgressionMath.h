#pragma once
// The arithmetic of secondary progressions: how much ephemeris time stands for a year of life, and
// the Ascendant of a progressed ARMC with where it jumps near the poles. Every angle is in degrees;
// the latitude is geographic, north positive; the obliquity is the natal true obliquity. Pure
// functions, safe on any thread.
#include "SwissEphemeris/MotionState.h"
#include "SwissEphemeris/SecondaryProgressionRate.h"
#include "SwissEphemeris/YearReckoning.h"

#include <vector>

namespace Lumo::EventFinders {

class SecondaryProgressionMath {
public:
    SecondaryProgressionMath() = delete;

    // Days of ephemeris time per year of life: Secondary 1, Tertiary YearDays / MonthDays of the
    // reckoning, Minor MonthDays, UserDefined the user rate. Throws ArgumentOutOfRangeException
    // ("rate") for an unknown rate and ("reckoning") for an unknown reckoning where it is read.
    static double DaysPerYear(SwissEphemeris::SecondaryProgressionRate rate, double userRate,
                              SwissEphemeris::YearReckoning reckoning);

    // The Ascendant of an ARMC θ at latitude φ under obliquity ε: the ecliptic point on the
    // eastern horizon, turned to the opposite point when it would fall behind the Midheaven (inside
    // the polar circles).
    static double AscendantFromArmc(double armc, double latitude, double obliquity);

    // Whether the Ascendant advances (Direct), goes back (Retrograde) or stands (Stationary) as the
    // ARMC grows, from its rate per unit of ARMC.
    static SwissEphemeris::MotionState AscendantMotion(double armc, double latitude, double obliquity);

    // The ARMC values at which AscendantFromArmc jumps: none while |tan φ · tan ε| < 0.99; one (270
    // north, 90 south) just inside the polar limit, where the Ascendant sweeps fastest; two beyond it,
    // in ascending order of computation (Norm360(d), Norm360(180 − d), d = asin(−1 / (tan φ · tan ε))).
    static std::vector<double> AscendantBreakArmcs(double latitude, double obliquity);
};

} // namespace Lumo::EventFinders
