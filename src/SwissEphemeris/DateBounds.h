#pragma once
// The range of moments the system supports: 0001-01-01T00:00:00 to 3500-01-01T00:00:00 UTC, the span
// the installed ephemeris files cover.
#include "SwissEphemeris/DateTimeUTC.h"

#include <string_view>

namespace Lumo::SwissEphemeris {

class DateBounds {
public:
    DateBounds() = delete;

    // Built once, on first use, on whichever thread asks first.
    static const DateTimeUTC& Min();
    static const DateTimeUTC& Max();

    // Min ≤ moment ≤ Max by Julian day; false for a NaN Julian day.
    static bool IsWithinBounds(const DateTimeUTC& moment) noexcept;
    // Min when below, Max when above, otherwise the moment itself.
    static DateTimeUTC Clamp(const DateTimeUTC& moment);
    // Throws ArgumentOutOfRangeException (carrying paramName) when the moment is outside the range.
    static void ThrowIfOutOfBounds(const DateTimeUTC& moment, std::string_view paramName);
};

} // namespace Lumo::SwissEphemeris
