#pragma once
// The two values an ephemeris remembers for the last Julian day it was asked about. Each is replaced
// whole, never changed in place.
#include <string>

namespace Lumo::SwissEphemeris {

// The sidereal right-ascension anchor at JulDayNbr (UT): the right ascension of the ecliptic point
// whose tropical longitude equals the ayanamsa, in degrees, and its rate in degrees per day.
struct SiderealRaAnchorMemo {
    double JulDayNbr = 0.0;
    double Anchor = 0.0;
    double DailyRate = 0.0;

    // Member by member; NaN equals NaN.
    friend bool operator==(const SiderealRaAnchorMemo& a, const SiderealRaAnchorMemo& b) noexcept;
    // "SiderealRaAnchorMemo { JulDayNbr = ..., Anchor = ..., DailyRate = ... }"
    std::string ToString() const;
};

// The true obliquity of the ecliptic at JulDayNbr (UT), in degrees.
struct TrueObliquityMemo {
    double JulDayNbr = 0.0;
    double Obliquity = 0.0;

    friend bool operator==(const TrueObliquityMemo& a, const TrueObliquityMemo& b) noexcept;
    // "TrueObliquityMemo { JulDayNbr = ..., Obliquity = ... }"
    std::string ToString() const;
};

} // namespace Lumo::SwissEphemeris
