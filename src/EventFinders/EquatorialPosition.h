#pragma once
// A point on the celestial sphere in equatorial coordinates, degrees.
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::EventFinders {

struct EquatorialPosition {
    double RightAscension = 0.0; // [0, 360)
    double Declination = 0.0;    // [-90, 90]

    // Member by member; NaN equals NaN.
    friend bool operator==(const EquatorialPosition& a, const EquatorialPosition& b) noexcept {
        return SwissEphemeris::Detail::RecordNumbersEqual(a.RightAscension, b.RightAscension) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.Declination, b.Declination);
    }

    // "EquatorialPosition { RightAscension = 12.5, Declination = -3 }"
    std::string ToString() const {
        return "EquatorialPosition { RightAscension = " + SwissEphemeris::Detail::RecordNumberText(RightAscension) +
               ", Declination = " + SwissEphemeris::Detail::RecordNumberText(Declination) + " }";
    }
};

} // namespace Lumo::EventFinders
