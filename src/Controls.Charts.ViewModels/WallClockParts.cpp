/*
 * Splits a wall clock into its date at midnight and the ticks since midnight, and joins the two
 * again. For a time within one day Combine undoes TimeOf; the range check stands apart in
 * RequireWithinOneDay, and Combine does not call it.
 */
#include "Controls.Charts.ViewModels/WallClockParts.h"

#include "Common/Exceptions.h"

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::WallClockDateTime;

WallClockDateTime WallClockParts::DateOf(const WallClockDateTime& moment) {
    return WallClockDateTime(moment.Year(), moment.Month(), moment.Day());
}

WallClockParts::TimeOfDay WallClockParts::TimeOf(const WallClockDateTime& moment) {
    // The LL factors keep the sum in 64 bits; 01:02:03 gives 3600 + 120 + 3 = 3723 seconds.
    const std::int64_t seconds = moment.Hour() * 3600LL + moment.Minute() * 60LL + moment.Second();
    return TimeOfDay(seconds * WallClockDateTime::TicksPerSecond + moment.SubsecondTicks());
}

WallClockDateTime WallClockParts::Combine(const WallClockDateTime& date, TimeOfDay time) {
    const std::int64_t ticks = time.count();
    // The part below one second comes off first; 3723 whole seconds then split into hour 1, minute
    // 62 % 60 = 2 and second 3.
    const auto subsecond = static_cast<std::int32_t>(ticks % WallClockDateTime::TicksPerSecond);
    const std::int64_t seconds = ticks / WallClockDateTime::TicksPerSecond;
    return WallClockDateTime(date.Year(), date.Month(), date.Day(), static_cast<std::int32_t>(seconds / 3600),
                             static_cast<std::int32_t>((seconds / 60) % 60), static_cast<std::int32_t>(seconds % 60),
                             subsecond);
}

void WallClockParts::RequireWithinOneDay(TimeOfDay value) {
    if (value < TimeOfDay::zero() || value >= std::chrono::hours(24))
        throw ArgumentOutOfRangeException("A time of day lies from 00:00 up to, but not including, 24:00.", "value");
}

} // namespace Lumo::Controls::Charts::ViewModels
