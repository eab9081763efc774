#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"

#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsSerializationContext.h"
#include "Common/Exceptions.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

namespace {
std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> Required(std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> lookup) {
    if (!lookup) throw ArgumentNullException("Value cannot be null. (Parameter 'timeZoneLookup')", "timeZoneLookup");
    return lookup;
}
} // namespace

NatalRecordsDataService::NatalRecordsDataService(Infrastructure::Interfaces::IAppDataService& appData,
                                           std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                                           std::shared_ptr<Logging::ILogger> logger)
    : SharedCollectionDataService(appData, FileName, NatalRecordsSerializationContext::ListTypeInfo(), std::move(logger)),
      m_timeZoneLookup(Required(std::move(timeZoneLookup))) {}

void NatalRecordsDataService::UpgradeItem(SwissEphemeris::NatalRecord& item) {
    if (!item.TimeZoneId().empty()) return;
    if (auto zone = detail::TryGetTimeZoneId(*m_timeZoneLookup, item.Latitude(), item.Longitude(), item.Name(),
                                             Logger()))
        item.SetTimeZoneId(std::move(*zone));
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
