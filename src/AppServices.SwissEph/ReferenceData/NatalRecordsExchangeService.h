#pragma once
// Natal records as CSV: "Name,Natal Date,UTC Offset,Location Name,Latitude,Longitude,Height". The
// time zone is not written (on reading it comes from the coordinates); nor is the choice between
// the two occurrences of a repeated clock time: the UTC offset column carries it.
#include "AppServices.SwissEph/ReferenceData/CsvExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsExchangeService.h"
#include "Common/Logging.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <QRegularExpression>

#include <chrono>
#include <memory>
#include <optional>

namespace Lumo::AppServices::SwissEph::ReferenceData {

class NatalRecordsExchangeService final : public CsvExchangeService<SwissEphemeris::NatalRecord>,
                                          public Interfaces::INatalRecordsExchangeService {
public:
    // The natal date-time of the file: "yyyy-MM-dd HH:mm[:ss[.f...]]" (space or 'T' between date and
    // time), optionally followed by "Z" or "+hh:mm"/"-hh:mm"; ASCII digits only, case-sensitive.
    static const QString IsoNatalDatePattern;

    // `timeZoneLookup` must not be null (ArgumentNullException "timeZoneLookup"). A place whose zone
    // cannot be looked up is read with an empty zone and the Default ambiguity choice, logged as a
    // warning.
    explicit NatalRecordsExchangeService(std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup,
                                         std::shared_ptr<Logging::ILogger> logger = nullptr);

    QString HeaderLine() const override;
    int FieldCount() const override { return 7; }
    std::vector<int> TypedFieldIndices() const override { return {1, 4, 5, 6}; }
    // Column 1 holds a natal date-time, the others numbers.
    bool TypedFieldParses(int column, const QString& field) const override;
    ItemPtr ParseFields(const QStringList& fields) const override;
    QString FormatFields(const SwissEphemeris::NatalRecord& item) const override;

    // A natal date-time field (quotes removed, trimmed) as the clock time written; an offset after
    // it must be a valid one (at most 14 hours, minutes below 60, the instant within years 1 to 9999)
    // and is then dropped. Nothing when the text is not one, or names a date the calendar lacks.
    static std::optional<SwissEphemeris::WallClockDateTime> ParseNatalDateTime(const QString& field);
    // Offset text: an optional sign ('+', '-' or U+2212 minus), then hours, minutes and optionally
    // seconds separated by ':', each ASCII digits only, minutes and seconds below 60. Nothing when
    // the text is not one, or too large for a time span.
    static std::optional<std::chrono::seconds> ParseOffsetText(QStringView text);
    // "+05:30", "-03:00", "+00:00", "+00:19:32" (seconds only when not zero).
    static QString FormatOffsetText(std::chrono::seconds offset);

private:
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> m_timeZoneLookup;
    std::shared_ptr<Logging::ILogger> m_logger;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
