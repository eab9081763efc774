/*
 * Writes and compares the two per-plane numbers through the shared record helpers, so a NaN prints
 * as "NaN" and equals another NaN in the same plane.
 */
#include "SwissEphemeris/BodyPlaneValues.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::SwissEphemeris {

std::string BodyPlaneValues::ToString() const {
    return "BodyPlaneValues { Equatorial = " + Detail::RecordNumberText(Equatorial) +
           ", Ecliptic = " + Detail::RecordNumberText(Ecliptic) + " }";
}

bool operator==(const BodyPlaneValues& a, const BodyPlaneValues& b) noexcept {
    return Detail::RecordNumbersEqual(a.Equatorial, b.Equatorial) && Detail::RecordNumbersEqual(a.Ecliptic, b.Ecliptic);
}

} // namespace Lumo::SwissEphemeris
