#pragma once
// Locations as CSV: "Name,Latitude,Longitude,Height". The time zone is not written; on reading it
// comes from the coordinates.
#include "AppServices.SwissEph/ReferenceData/CsvExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsExchangeService.h"
#include "Common/Logging.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "SwissEphemeris/Location.h"

#include <memory>

namespace Lumo::AppServices::SwissEph::ReferenceData {

class LocationsExchangeService final : public CsvExchangeService<SwissEphemeris::Location>,
                                       public Interfaces::ILocationsExchangeService {
public:
    // `timeZoneLookup` must not be null (ArgumentNullException "timeZoneLookup"). A place whose zone
    // cannot be looked up is read with an empty zone, logged as a warning.
    explicit LocationsExchangeService(std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                                      std::shared_ptr<Logging::ILogger> logger = nullptr);

    QString HeaderLine() const override;
    int FieldCount() const override { return 4; }
    std::vector<int> TypedFieldIndices() const override { return {1, 2, 3}; }
    // Every typed column holds a number.
    bool TypedFieldParses(int column, const QString& field) const override;
    ItemPtr ParseFields(const QStringList& fields) const override;
    QString FormatFields(const SwissEphemeris::Location& item) const override;

private:
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> m_timeZoneLookup;
    std::shared_ptr<Logging::ILogger> m_logger;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
