/*
 * Supplies the shared collection service with what is particular to natal records: the file name,
 * the JSON list format and the filling in of empty time zones.
 */
#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"

#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsSerializationContext.h"
#include "Common/Exceptions.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

// The base is built before m_timeZoneLookup, so UpgradeItem can run only after construction; the
// logger has been moved into the base, hence Logger() there.
NatalRecordsDataService::NatalRecordsDataService(Infrastructure::Interfaces::IAppDataService& appData,
                                           std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                                           std::shared_ptr<Logging::ILogger> logger)
    : SharedCollectionDataService(appData, FileName, NatalRecordsSerializationContext::ListTypeInfo(), std::move(logger)),
      m_timeZoneLookup(detail::RequireTimeZoneLookup(std::move(timeZoneLookup))) {}

void NatalRecordsDataService::UpgradeItem(SwissEphemeris::NatalRecord& item) {
    detail::FillEmptyTimeZone(item, *m_timeZoneLookup, Logger());
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
