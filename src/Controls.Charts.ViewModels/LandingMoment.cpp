#include "Controls.Charts.ViewModels/LandingMoment.h"

#include "SwissEphemeris/DateTimeUTCCeiling.h"

namespace Lumo::Controls::Charts::ViewModels {

// A search finds its moment to a fraction of a millisecond, and a chart file keeps whole milliseconds
// (truncated). The landing therefore goes on to the next whole millisecond: a saved chart reopens to
// the chart that was shown, and a body dropped on a sign's cusp stays in the sign it reached (the
// Moon, a millisecond before its ingress, still shows 29°59' of the sign before).
LandingMoment LandingOf(const SwissEphemeris::WallClockDateTime& local,
                        const std::optional<SwissEphemeris::DateTimeUTC>& instant, std::string_view timeZoneId) {
    if (!instant) return LandingMoment{local, std::nullopt};
    SwissEphemeris::DateTimeUTC landed = SwissEphemeris::CeilingToMillisecond(*instant);
    if (landed.JulianDayNbr() == instant->JulianDayNbr()) return LandingMoment{local, instant};
    const SwissEphemeris::WallClockDateTime clock = landed.ToDateTime(timeZoneId);
    return LandingMoment{clock, std::move(landed)};
}

} // namespace Lumo::Controls::Charts::ViewModels
