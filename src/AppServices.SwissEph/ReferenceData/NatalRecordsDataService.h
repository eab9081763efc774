#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/SharedCollectionDataService.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "SwissEphemeris/NatalRecord.h"

#include <memory>

namespace Lumo::AppServices::SwissEph::ReferenceData {

// The saved birth and founding moments, "NatalRecords.json" in the shared data folder.
class NatalRecordsDataService final : public SharedCollectionDataService<SwissEphemeris::NatalRecord>,
                                   public Interfaces::INatalRecordsDataService {
public:
    static constexpr const char* FileName = "NatalRecords.json";

    // `timeZoneLookup` must not be null (ArgumentNullException "timeZoneLookup").
    NatalRecordsDataService(Infrastructure::Interfaces::IAppDataService& appData,
                         std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                         std::shared_ptr<Logging::ILogger> logger = nullptr);

protected:
    // A natal record without a time zone (written by an older program) gets the zone of its
    // coordinates; one whose zone cannot be looked up keeps an empty zone (logged).
    void UpgradeItem(SwissEphemeris::NatalRecord& item) override;

private:
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> m_timeZoneLookup;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
