/*
 * Gives the present moment as wall-clock time in a named zone, paired with its instant, or as the
 * machine's local time alone when the zone cannot be loaded.
 */
#include "App/Services/ChartOpeningMoment.h"

#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"

#include "SwissEphemeris/IanaTimeZone.h"

#include <chrono>
#include <ctime>

namespace Orrivel::Services {

using Lumo::SwissEphemeris::WallClockDateTime;

ChartOpeningMoment::Moment ChartOpeningMoment::NowAt(const std::string& timeZoneId, const std::string& placeName,
                                                     const Lumo::ITimeProvider& time, Lumo::Logging::ILogger& logger) {
    // The same identifier rule as the conversion below, so a zone accepted here always converts.
    if (!Lumo::SwissEphemeris::IanaTimeZone::TryLoad(timeZoneId)) {
        logger.LogWarning(
            "Time zone '{TimeZoneId}' of '{PlaceName}' is unknown; opening the chart at the machine's local time",
            timeZoneId, placeName);
        const std::time_t now = std::chrono::system_clock::to_time_t(time.GetUtcNow());
        std::tm local{};
        ::localtime_r(&now, &local);
        // The C calendar counts years from 1900 and months from 0: March 2024 arrives as 124 and
        // 2, and becomes 2024 and 3.
        return {WallClockDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec),
                std::nullopt};
    }
    // The clock is read once and the local time derived from that reading, so the two halves of
    // the pair cannot fall on different seconds.
    const Lumo::SwissEphemeris::DateTimeUTC instant = Lumo::Controls::Charts::ChartPresentInstant::Read(time);
    return {instant.ToDateTime(timeZoneId), instant};
}

ChartOpeningMoment::Moment ChartOpeningMoment::NowAt(const Lumo::SwissEphemeris::Location& location,
                                                     const Lumo::ITimeProvider& time, Lumo::Logging::ILogger& logger) {
    return NowAt(location.TimeZoneId(), location.Name(), time, logger);
}

} // namespace Orrivel::Services
