#pragma once
// Moves a chart's moment by whole time steps.
#include "ChartContracts/TimeStepUnit.h"
#include "SwissEphemeris/DateTimeUTC.h"

#include <cstdint>

namespace Lumo::Controls::Charts {

class TimeStepCalculator {
public:
    TimeStepCalculator() = delete;

    // The moment moved by count steps of unit (count may be negative), with the calendar arithmetic
    // of DateTimeUTC on the moment's civil UT fields; the time of day is kept in the calendar steps.
    // A month or year step clamps the day to the target month (31 January + 1 month = 28 or 29 February),
    // and stepping back does not restore a clamped day. A minute step keeps the moment's seconds.
    //
    // Throws ArgumentOutOfRangeException (parameter "unit") for a unit outside TimeStepUnit:
    // "Unhandled time step unit 7."; OverflowException or the ephemeris library's error when the
    // result lies outside the calendar range.
    static SwissEphemeris::DateTimeUTC Step(const SwissEphemeris::DateTimeUTC& moment, TimeStepUnit unit,
                                            std::int32_t count);
};

} // namespace Lumo::Controls::Charts
