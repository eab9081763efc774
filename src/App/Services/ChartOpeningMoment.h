#pragma once
// The "now" at which the main window opens a new chart: the present wall-clock time in the chart's
// time zone, with the present instant to whole seconds. A zone the time-zone database does not hold
// falls back to the machine's local time, without an instant.
#include "Common/ITimeProvider.h"
#include "Common/Logging.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <optional>
#include <string>
#include <utility>

namespace Orrivel::Services {

class ChartOpeningMoment {
public:
    ChartOpeningMoment() = delete;

    using Moment = std::pair<Lumo::SwissEphemeris::WallClockDateTime, std::optional<Lumo::SwissEphemeris::DateTimeUTC>>;

    static Moment NowAt(const std::string& timeZoneId, const std::string& placeName, const Lumo::ITimeProvider& time,
                        Lumo::Logging::ILogger& logger);
    static Moment NowAt(const Lumo::SwissEphemeris::Location& location, const Lumo::ITimeProvider& time,
                        Lumo::Logging::ILogger& logger);
};

} // namespace Orrivel::Services
