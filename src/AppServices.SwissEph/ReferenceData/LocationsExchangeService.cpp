/*
 * Turns location objects into CSV fields and back. FormatFields writes the columns in the order of
 * HeaderLine, and ParseFields reads them by the same positions, so a change to one needs the same
 * change in the others. Text goes through CsvFormat and numbers through CsvValues, while the time
 * zone is looked up from the coordinates.
 */
#include "AppServices.SwissEph/ReferenceData/LocationsExchangeService.h"

#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"
#include "AppServices.SwissEph/ReferenceData/CsvValues.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

using detail::CsvValues;

LocationsExchangeService::LocationsExchangeService(std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                                                   std::shared_ptr<Logging::ILogger> logger)
    : m_timeZoneLookup(std::move(timeZoneLookup)),
      m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
    if (!m_timeZoneLookup)
        throw ArgumentNullException("Value cannot be null. (Parameter 'timeZoneLookup')", "timeZoneLookup");
}

QString LocationsExchangeService::HeaderLine() const { return QStringLiteral("Name,Latitude,Longitude,Height"); }

bool LocationsExchangeService::TypedFieldParses(int, const QString& field) const {
    return CsvValues::ParseNumber(CsvFormat::StripQuotes(field)).has_value();
}

// The list must hold at least four fields, since they are read by index without a check.
LocationsExchangeService::ItemPtr LocationsExchangeService::ParseFields(const QStringList& fields) const {
    const QString name = CsvFormat::ReadTextField(fields[0]);
    // A blank name gives null before the numbers are read, so bad numbers on such a line raise no
    // error here.
    if (name.trimmed().isEmpty()) return nullptr;
    const double latitude = CsvValues::ReadNumberField(fields[1], "latitude");
    const double longitude = CsvValues::ReadNumberField(fields[2], "longitude");
    const double height = CsvValues::ReadNumberField(fields[3], "height");
    // Numbers that parse but name no place, such as latitude 91 or NaN, give null and not an
    // exception.
    if (!CsvValues::IsLocatable(latitude, longitude, height)) return nullptr;
    const std::string nameText = name.toStdString();
    auto zone = detail::TryGetTimeZoneId(*m_timeZoneLookup, latitude, longitude, nameText, *m_logger);
    return std::make_shared<SwissEphemeris::Location>(nameText, zone.value_or(std::string()), latitude, longitude,
                                                      height);
}

QString LocationsExchangeService::FormatFields(const SwissEphemeris::Location& item) const {
    return CsvFormat::QuoteTextField(CsvValues::FromUtf8(item.Name())) + u',' +
           CsvValues::FormatNumber(item.Latitude()) + u',' + CsvValues::FormatNumber(item.Longitude()) + u',' +
           CsvValues::FormatNumber(item.Height());
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
