#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"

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
        logger.LogWarning(std::current_exception(),
                          "The time zone of {Name} at {Latitude}, {Longitude} could not be looked up", itemName,
                          latitude, longitude);
    }
    return std::nullopt;
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
