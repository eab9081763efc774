#pragma once
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/SharedCollectionDataService.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "SwissEphemeris/Location.h"

#include <memory>

namespace Lumo::AppServices::SwissEph::ReferenceData {

// The saved places, "Locations.json" in the shared data folder.
class LocationsDataService final : public SharedCollectionDataService<SwissEphemeris::Location>,
                                   public Interfaces::ILocationsDataService {
public:
    static constexpr const char* FileName = "Locations.json";

    // `timeZoneLookup` must not be null (ArgumentNullException "timeZoneLookup").
    LocationsDataService(Infrastructure::Interfaces::IAppDataService& appData,
                         std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                         std::shared_ptr<Logging::ILogger> logger = nullptr);

protected:
    // A location without a time zone (written by an older program) gets the zone of its
    // coordinates; one whose zone cannot be looked up keeps an empty zone (logged).
    void UpgradeItem(SwissEphemeris::Location& item) override;

private:
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> m_timeZoneLookup;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
