#pragma once
// Where a jump, a body drop or an aspect-drag landing puts a transiting chart for a moment a search
// found.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <optional>
#include <string_view>

namespace Lumo::Controls::Charts::ViewModels {

struct LandingMoment {
    SwissEphemeris::WallClockDateTime Local;
    std::optional<SwissEphemeris::DateTimeUTC> Instant;
};

// The found instant moved on to the first whole millisecond at or after it, the finest moment a
// chart file holds, with the wall clock read from that instant in the chart's zone; a moment without
// an instant, or one already on a whole millisecond, is kept as it is. Throws what reading the wall
// clock in the zone throws.
LandingMoment LandingOf(const SwissEphemeris::WallClockDateTime& local,
                        const std::optional<SwissEphemeris::DateTimeUTC>& instant, std::string_view timeZoneId);

} // namespace Lumo::Controls::Charts::ViewModels
