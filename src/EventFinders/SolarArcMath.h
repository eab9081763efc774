#pragma once
// The solar arc: how far the Sun advances in the days after birth, and how many years of life a
// given advance takes. The arithmetic is pure; the functions that sample the Sun call the
// ephemeris and so run only on an ephemeris worker thread (with its topocentric observer already
// set when the frame is topocentric).
#include "SwissEphemeris/ArcMultiple.h"

#include <functional>

namespace Lumo::SwissEphemeris {
class IEphemeris;
struct PlaceSnapshot;
} // namespace Lumo::SwissEphemeris

namespace Lumo::EventFinders {

class SolarArcMath {
public:
    SolarArcMath() = delete;

    // A function from a Julian day (UT) to an angle in degrees: the Sun's longitude or right ascension.
    using Sampler = std::function<double(double)>;

    // The Sun's mean motion, degrees per day, as the unwrapping and Newton's first guess use it.
    static constexpr double MeanSolarMotion = 0.9856473;
    static constexpr int MaxNewtonIterations = 24;
    static constexpr double ArcTolerance = 1e-9;

    // The Sun's longitude at the Julian day (UT) seen from the place: tropical (the ayanamsa at
    // that moment added back in a sidereal zodiac), normalised into [0, 360).
    static double SolarLongitude(const SwissEphemeris::IEphemeris& ephemeris, double julianDay,
                                 const SwissEphemeris::PlaceSnapshot& location);
    // The right ascension of that tropical longitude with the Sun's ecliptic latitude, under the
    // obliquity the caller supplies (the solvers hold the natal obliquity fixed).
    static double SolarRightAscension(const SwissEphemeris::IEphemeris& ephemeris, double julianDay,
                                      const SwissEphemeris::PlaceSnapshot& location, double obliquity);

    // The true solar arc after `years` of life, `dayFactor` days of ephemeris time standing for one
    // year: the mean advance plus the sampled deviation from it within ±180. Never wrapped, so it
    // exceeds 360 when enough days pass.
    static double AdvanceAt(const Sampler& sampler, double natalJulianDay, double natalValue, double years,
                            double dayFactor);

    // Newton's method for the years of life in which the sampled value advances by `arc` degrees.
    // False (years 0) when it does not converge within 24 steps or the sampled motion is not
    // forward. Samples the ephemeris three times per step.
    static bool TryResolveTrueSolarArcYears(const Sampler& sampler, double natalJulianDay, double natalValue,
                                            double arc, double dayFactor, double& years);

    // The factor of an arc multiple: Whole 1, Half 0.5, Double 2, NegativeWhole -1, NegativeHalf
    // -0.5, NegativeDouble -2. Throws ArgumentOutOfRangeException ("multiple") for any other value.
    static double MultipleFactor(SwissEphemeris::ArcMultiple multiple);
};

} // namespace Lumo::EventFinders
