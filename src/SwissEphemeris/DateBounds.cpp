/*
 * Keeps the supported range of moments and tests, clamps or rejects a moment against it, comparing
 * Julian days and counting both ends as inside.
 */
#include "SwissEphemeris/DateBounds.h"

#include "Common/Exceptions.h"

#include <fmt/format.h>

namespace Lumo::SwissEphemeris {

const DateTimeUTC& DateBounds::Min() {
    // A function-local static: C++ runs its constructor once even when threads race, and not
    // before the first call, so other statics cannot see it unbuilt.
    static const DateTimeUTC min(1, 1, 1, 0, 0, 0.0);
    return min;
}

const DateTimeUTC& DateBounds::Max() {
    static const DateTimeUTC max(3500, 1, 1, 0, 0, 0.0);
    return max;
}

bool DateBounds::IsWithinBounds(const DateTimeUTC& moment) noexcept {
    const double jd = moment.JulianDayNbr();
    return Min().JulianDayNbr() <= jd && jd <= Max().JulianDayNbr();
}

DateTimeUTC DateBounds::Clamp(const DateTimeUTC& moment) {
    if (moment.JulianDayNbr() < Min().JulianDayNbr()) return Min();
    if (moment.JulianDayNbr() > Max().JulianDayNbr()) return Max();
    return moment;
}

void DateBounds::ThrowIfOutOfBounds(const DateTimeUTC& moment, std::string_view paramName) {
    if (IsWithinBounds(moment)) return;
    throw ArgumentOutOfRangeException(
        fmt::format("{} must be between {} and {}.", paramName, Min().ToString(), Max().ToString()),
        std::string(paramName));
}

} // namespace Lumo::SwissEphemeris
