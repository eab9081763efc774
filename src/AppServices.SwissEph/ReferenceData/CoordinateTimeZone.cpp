/*
 * Wraps a time zone lookup so that an empty answer and an exception both end as a logged warning
 * and no value, and refuses a null lookup up front.
 */
#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"

#include "Common/Exceptions.h"

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

std::optional<std::string> TryGetTimeZoneId(const GeoTimeZone::ITimeZoneLookup& lookup, double latitude,
                                             double longitude, std::string_view itemName,
                                             Logging::ILogger& logger) {
    try {
        std::string zone = lookup.GetTimeZoneId(latitude, longitude);
        if (!zone.empty()) return zone;
        logger.LogWarning("No time zone was found for {Name} at {Latitude}, {Longitude}", itemName, latitude,
                          longitude);
    } catch (...) {
        // The catch-all also covers exceptions not derived from std::exception, so the current one
        // is passed to the logger as an exception pointer.
        logger.LogWarning(std::current_exception(),
                          "The time zone of {Name} at {Latitude}, {Longitude} could not be looked up", itemName,
                          latitude, longitude);
    }
    return std::nullopt;
}

// Hands back the pointer it checked, so it can be used inside a constructor's initialiser list.
std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> RequireTimeZoneLookup(
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> lookup) {
    if (!lookup) throw ArgumentNullException("Value cannot be null. (Parameter 'timeZoneLookup')", "timeZoneLookup");
    return lookup;
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
