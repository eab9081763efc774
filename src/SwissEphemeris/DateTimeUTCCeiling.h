#pragma once
// The finest moment a UTC date-time's text form holds is a whole millisecond (finer fractions are
// truncated), and the text form is how files keep moments.
#include "SwissEphemeris/DateTimeUTC.h"

namespace Lumo::SwissEphemeris {

// The first moment at or after `moment` that the text form holds exactly: the moment itself when
// its seconds are a whole number of milliseconds, else the next whole millisecond (carrying into
// the next minute, or onto the leap second of a minute that has one). Kept in a file and read back,
// it comes back as itself.
DateTimeUTC CeilingToMillisecond(const DateTimeUTC& moment);

} // namespace Lumo::SwissEphemeris
