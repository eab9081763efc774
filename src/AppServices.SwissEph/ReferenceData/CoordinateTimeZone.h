#pragma once
// The time zone of a place from its coordinates, for reference data read from files that another
// program may have written.
#include "Common/Logging.h"
#include "GeoTimeZone/ITimeZoneLookup.h"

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

} // namespace Lumo::AppServices::SwissEph::ReferenceData::detail
