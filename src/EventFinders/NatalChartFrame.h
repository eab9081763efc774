#pragma once
// The birth frame shared by the direction solvers: computed once, on an ephemeris worker, when a
// solver is built.
#include "EventFinders/NatalPoint.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/PlaceSnapshot.h"

#include <string>
#include <vector>

namespace Lumo::SwissEphemeris {
class IEphemeris;
}

namespace Lumo::EventFinders {

struct NatalChartFrame {
    double JulianDay = 0.0; // the birth moment, Julian day in UT
    double Obliquity = 0.0; // true obliquity of the ecliptic at birth, degrees
    double Armc = 0.0;      // right ascension of the midheaven at the birth place, degrees
    double Latitude = 0.0;  // geographic latitude of the birth place, degrees, north positive
    double Ayanamsa = 0.0;  // ayanamsa at birth in a sidereal zodiac; 0 in the tropical zodiac

    // The frame at the Julian day (UT) for the natal place. Runs on an ephemeris worker (with the
    // topocentric observer already set for a topocentric frame); ephemeris failures pass through.
    static NatalChartFrame Build(const SwissEphemeris::IEphemeris& ephemeris,
                                 const SwissEphemeris::PlaceSnapshot& natalPlace, double julianDay);

    // One natal point per body, in the order given (a body listed twice gives two points), seen
    // from the natal place at the frame's moment. Same thread rule as Build.
    static std::vector<NatalPoint> BuildPoints(const SwissEphemeris::IEphemeris& ephemeris,
                                               const std::vector<SwissEphemeris::Body>& bodies,
                                               const NatalChartFrame& frame,
                                               const SwissEphemeris::PlaceSnapshot& natalPlace);

    // Every member equal, NaN equal to NaN.
    friend bool operator==(const NatalChartFrame& a, const NatalChartFrame& b) noexcept;

    // "NatalChartFrame { JulianDay = ..., Obliquity = ..., Armc = ..., Latitude = ..., Ayanamsa = ... }"
    std::string ToString() const;
};

} // namespace Lumo::EventFinders
