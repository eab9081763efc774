#pragma once
// A wall clock split into the two parts the moment editors show, a date and a time of day, and put
// back together. The transiting charts' moment and the natal moment edit their moments this way.
#include "SwissEphemeris/WallClockDateTime.h"

#include <chrono>
#include <cstdint>
#include <ratio>

namespace Lumo::Controls::Charts::ViewModels {

class WallClockParts {
public:
    WallClockParts() = delete;

    // A time of day in 100-ns ticks, from 0 up to (not including) 24 hours.
    using TimeOfDay =
        std::chrono::duration<std::int64_t, std::ratio<1, SwissEphemeris::WallClockDateTime::TicksPerSecond>>;

    // The date at midnight.
    static SwissEphemeris::WallClockDateTime DateOf(const SwissEphemeris::WallClockDateTime& moment);
    static TimeOfDay TimeOf(const SwissEphemeris::WallClockDateTime& moment);
    // The date part of `date` at the time of day `time`.
    static SwissEphemeris::WallClockDateTime Combine(const SwissEphemeris::WallClockDateTime& date, TimeOfDay time);
    // A value outside one day is an ArgumentOutOfRangeException naming "value".
    static void RequireWithinOneDay(TimeOfDay value);
};

} // namespace Lumo::Controls::Charts::ViewModels
