#pragma once
// One body at birth, as the direction solvers work with it.
#include "EventFinders/EquatorialPosition.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyPosition.h"

#include <string>

namespace Lumo::EventFinders {

struct NatalPoint {
    SwissEphemeris::Body Body;
    // The position at birth in the solver's frame, as the ephemeris gives it.
    SwissEphemeris::BodyPosition Position;
    // Position.Longitude plus the frame's ayanamsa, in [0, 360).
    double TropicalLongitude = 0.0;
    // The right ascension and declination of TropicalLongitude with the position's latitude under
    // the natal obliquity.
    EquatorialPosition Equatorial;

    // Every member equal; the body by number, NaN equal to NaN.
    friend bool operator==(const NatalPoint& a, const NatalPoint& b) noexcept {
        return a.Body == b.Body && a.Position == b.Position &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.TropicalLongitude, b.TropicalLongitude) &&
               a.Equatorial == b.Equatorial;
    }

    // "NatalPoint { Body = Body { ... }, Position = BodyPosition { ... }, TropicalLongitude = ..., Equatorial =
    // EquatorialPosition { ... } }"
    std::string ToString() const {
        return "NatalPoint { Body = " + Body.ToString() + ", Position = " + Position.ToString() +
               ", TropicalLongitude = " + SwissEphemeris::Detail::RecordNumberText(TropicalLongitude) +
               ", Equatorial = " + Equatorial.ToString() + " }";
    }
};

} // namespace Lumo::EventFinders
