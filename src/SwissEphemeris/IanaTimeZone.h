#pragma once
// Loading IANA time zones from the system's time-zone database.
#include <cctz/time_zone.h>

#include <optional>
#include <string_view>

namespace Lumo::SwissEphemeris {

class IanaTimeZone {
public:
    // The zone with this identifier ("Europe/Berlin", "UTC", "Etc/GMT+5"). Throws ArgumentException
    // (parameter "timeZoneId") naming the identifier when the database does not know it. Only
    // plain identifiers are accepted: no file paths, no "localtime", no leap-second ("right/")
    // variants, so a bad identifier can never silently mean UTC, the machine's own zone or a file
    // elsewhere.
    static cctz::time_zone Load(std::string_view timeZoneId);
    // The same rule without the exception: the zone, or nothing when Load would refuse the identifier.
    static std::optional<cctz::time_zone> TryLoad(std::string_view timeZoneId);
};

} // namespace Lumo::SwissEphemeris
