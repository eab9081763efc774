#pragma once
// The time zone of a place from its coordinates, for reference data read from files that another
// program may have written.
#include "Common/Logging.h"
#include "GeoTimeZone/ITimeZoneLookup.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::AppServices::SwissEph::ReferenceData::detail {

// The zone the lookup gives for the coordinates (degrees, north and east positive), or nothing when
// it cannot give one (coordinates out of range or not a number, boundary data missing or damaged).
// A failure is logged as a warning naming the item and never stops the caller: one bad item must
// not cost the rest of a file.
std::optional<std::string> TryGetTimeZoneId(const GeoTimeZone::ITimeZoneLookup& lookup, double latitude,
                                             double longitude, std::string_view itemName,
                                             Logging::ILogger& logger);

// The lookup a data service was given; a missing one is refused at construction.
std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> RequireTimeZoneLookup(
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> lookup);

// Fills an item's empty zone from its coordinates, when the lookup can give one.
template <class Item>
void FillEmptyTimeZone(Item& item, const GeoTimeZone::ITimeZoneLookup& lookup, Logging::ILogger& logger) {
    if (!item.TimeZoneId().empty()) return;
    if (auto zone = TryGetTimeZoneId(lookup, item.Latitude(), item.Longitude(), item.Name(), logger))
        item.SetTimeZoneId(std::move(*zone));
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
