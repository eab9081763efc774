/*
 * Turns natal records into CSV fields and back, and holds the date and offset text formats this
 * needs. ParseFields looks the zone up from the coordinates and uses the offset only to pick one
 * occurrence of a repeated clock time; the record gets that choice, not the offset. FormatFields
 * writes the same seven columns in the order of HeaderLine, with the offset taken from the record.
 * ParseNatalDateTime matches a pattern before it cuts out digits by position, so pattern and
 * positions must change together.
 */
#include "AppServices.SwissEph/ReferenceData/NatalRecordsExchangeService.h"

#include "AppServices.SwissEph/ReferenceData/CoordinateTimeZone.h"
#include "AppServices.SwissEph/ReferenceData/CsvValues.h"
#include "SwissEphemeris/LocalTimeInspector.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace Lumo::AppServices::SwissEph::ReferenceData {

using detail::CsvValues;
using SwissEphemeris::AmbiguousTimeResolution;
using SwissEphemeris::WallClockDateTime;

// The digit counts are fixed because ParseNatalDateTime reads the parts by position. A fraction is
// allowed only after seconds, and seven digits are the most that ticks of 100 ns can hold.
const QString NatalRecordsExchangeService::IsoNatalDatePattern = QStringLiteral(
    "^(?<clock>[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9]{2}:[0-9]{2}(?::[0-9]{2}(?:\\.[0-9]{1,7})?)?)"
    "(?<offset>Z|[+-][0-9]{2}:[0-9]{2})?\\z");

namespace {

constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

// The range must lie inside the text and hold only ASCII digits; nothing is checked here, as the
// pattern match has ensured it.
int Digits(const QString& text, qsizetype position, qsizetype count) {
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

// 100-ns ticks since 0001-01-01 00:00.
std::int64_t TicksOf(const WallClockDateTime& value) {
    using namespace std::chrono;
    const sys_days epoch = year{1} / January / 1;
    const sys_days day = year{value.Year()} / month{static_cast<unsigned>(value.Month())} /
                         std::chrono::day{static_cast<unsigned>(value.Day())};
    const std::int64_t seconds = (value.Hour() * 60 + value.Minute()) * 60 + value.Second();
    // 0001-01-02 00:00:01 gives 1 * 864'000'000'000 + 1 * 10'000'000 = 864'010'000'000.
    return (day - epoch).count() * TicksPerDay + seconds * TicksPerSecond + value.SubsecondTicks();
}

std::int64_t MaxTicks() {
    return TicksOf(WallClockDateTime(9999, 12, 31, 23, 59, 59, WallClockDateTime::TicksPerSecond - 1));
}

bool AllAsciiDigits(QStringView text) {
    // An empty part is no number, which refuses offsets such as "5:" or ":30".
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A part of offset text as a number; nothing when it is too large to matter.
std::optional<std::int64_t> PartValue(QStringView text) {
    std::int64_t value = 0;
    for (QChar c : text) {
        // The test comes before the multiplication: up to this bound value * 10 + 9 still fits, so
        // the next step cannot overflow.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

NatalRecordsExchangeService::NatalRecordsExchangeService(
    std::shared_ptr<const GeoTimeZone::ITimeZoneLookup> timeZoneLookup, std::shared_ptr<Logging::ILogger> logger)
    : m_timeZoneLookup(std::move(timeZoneLookup)),
      m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
    if (!m_timeZoneLookup)
        throw ArgumentNullException("Value cannot be null. (Parameter 'timeZoneLookup')", "timeZoneLookup");
}

QString NatalRecordsExchangeService::HeaderLine() const {
    return QStringLiteral("Name,Natal Date,UTC Offset,Location Name,Latitude,Longitude,Height");
}

std::optional<WallClockDateTime> NatalRecordsExchangeService::ParseNatalDateTime(const QString& field) {
    // Imports run on worker threads: each thread matches with a pattern object of its own.
    thread_local const QRegularExpression pattern(IsoNatalDatePattern);
    // StripQuotes does not trim what was inside the quotes, so the text is trimmed once more.
    const QString text = CsvFormat::StripQuotes(field).trimmed();
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;

    // The clock text is "yyyy-MM-dd HH:mm" with optional ":ss" and ".f" to ".fffffff".
    const QString clock = match.captured(u"clock");
    // Sixteen characters reach the end of the minutes, so seconds start at position 17; nineteen
    // reach the end of the seconds, so a fraction starts at position 20.
    const int second = clock.size() > 16 ? Digits(clock, 17, 2) : 0;
    int ticks = 0;
    if (clock.size() > 19) {
        const qsizetype fractionDigits = clock.size() - 20;
        ticks = Digits(clock, 20, fractionDigits);
        // The fraction is scaled to seven digits: ".25" reads as 25 and is multiplied by ten five
        // times, giving 2'500'000 ticks.
        for (qsizetype i = fractionDigits; i < 7; ++i) ticks *= 10;
    }
    std::optional<WallClockDateTime> value;
    try {
        value.emplace(Digits(clock, 0, 4), Digits(clock, 5, 2), Digits(clock, 8, 2), Digits(clock, 11, 2),
                      Digits(clock, 14, 2), second, ticks);
    } catch (const ArgumentException&) {
        return std::nullopt; // month 13, 31 April, year 0, hour 24, ...
    }

    const QString offset = match.captured(u"offset");
    if (!offset.isEmpty() && offset != u"Z") {
        // A date with an offset must name a real instant: at most 14 hours from UTC, whole minutes
        // below 60, and the instant itself within the years 1 to 9999.
        const int hours = Digits(offset, 1, 2), minutes = Digits(offset, 4, 2);
        // +14:00 makes 840 minutes and passes; +14:01 makes 841 and fails.
        if (minutes >= 60 || hours * 60 + minutes > 14 * 60) return std::nullopt;
        const std::int64_t offsetTicks =
            (offset[0] == u'-' ? -1 : 1) * std::int64_t{hours * 60 + minutes} * 60 * TicksPerSecond;
        // UTC is the clock time minus the offset: 0001-01-01 00:00+01:00 falls 36'000'000'000
        // ticks before the first instant and is refused, while the same time with -01:00 passes.
        const std::int64_t utcTicks = TicksOf(*value) - offsetTicks;
        if (utcTicks < 0 || utcTicks > MaxTicks()) return std::nullopt;
    }
    // The offset has only been checked: 2000-01-01 12:00+02:00 gives the clock time 12:00, not
    // 10:00.
    return value;
}

std::optional<std::chrono::seconds> NatalRecordsExchangeService::ParseOffsetText(QStringView text) {
    bool negative = false;
    // No sign counts as plus; besides the hyphen, the minus sign U+2212 is accepted.
    if (text.startsWith(u'+')) {
        text = text.mid(1);
    } else if (text.startsWith(u'-') || text.startsWith(QChar(0x2212))) {
        negative = true;
        text = text.mid(1);
    }
    const auto parts = text.split(u':');
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    for (const auto& part : parts)
        if (!AllAsciiDigits(part)) return std::nullopt;
    const auto hours = PartValue(parts[0]);
    const auto minutes = PartValue(parts[1]);
    // Without a third part the seconds are zero: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
    const auto seconds = parts.size() == 3 ? PartValue(parts[2]) : std::optional<std::int64_t>(0);
    if (!hours || !minutes || !seconds || *minutes >= 60 || *seconds >= 60) return std::nullopt;
    // A time span holds at most 2^63 - 1 ticks of 100 ns.
    constexpr std::int64_t MaxSeconds = std::numeric_limits<std::int64_t>::max() / TicksPerSecond;
    // Hours are limited before they are multiplied, so the total cannot overflow; the total is
    // then checked because minutes and seconds can still carry it past the limit.
    if (*hours > MaxSeconds / 3600) return std::nullopt;
    const std::int64_t total = *hours * 3600 + *minutes * 60 + *seconds;
    if (total > MaxSeconds) return std::nullopt;
    return std::chrono::seconds(negative ? -total : total);
}

QString NatalRecordsExchangeService::FormatOffsetText(std::chrono::seconds offset) {
    const std::int64_t count = offset.count();
    // Negating in unsigned arithmetic gives the right size even for the smallest 64-bit value,
    // whose positive counterpart has no signed form.
    const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    QString text = count < 0 ? QStringLiteral("-") : QStringLiteral("+");
    text += QStringLiteral("%1:%2")
                .arg(magnitude / 3600, 2, 10, QChar(u'0'))
                .arg((magnitude / 60) % 60, 2, 10, QChar(u'0'));
    // Seconds are written only when there are some: -19800 gives "-05:30", -17762 gives
    // "-04:56:02".
    if (magnitude % 60 != 0) text += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QChar(u'0'));
    return text;
}

bool NatalRecordsExchangeService::TypedFieldParses(int column, const QString& field) const {
    if (column == 1) return ParseNatalDateTime(field).has_value();
    return CsvValues::ParseNumber(CsvFormat::StripQuotes(field)).has_value();
}

// The list must hold seven fields, read by index without a check. Text that does not parse throws
// a FormatException; a blank name or coordinates out of range give null.
NatalRecordsExchangeService::ItemPtr NatalRecordsExchangeService::ParseFields(const QStringList& fields) const {
    const QString name = CsvFormat::ReadTextField(fields[0]);
    if (name.trimmed().isEmpty()) return nullptr;

    const auto natalDateTime = ParseNatalDateTime(fields[1]);
    if (!natalDateTime)
        throw FormatException("Unable to parse natal date time: " + fields[1].toStdString() +
                              ". A natal date is written year-month-day, as the export writes it: yyyy-MM-dd HH:mm:ss");

    const QString offsetText = CsvFormat::StripQuotes(fields[2]);
    std::optional<std::chrono::seconds> offset;
    // An empty offset is allowed and leaves the resolution at Default.
    if (!offsetText.isEmpty()) {
        offset = ParseOffsetText(offsetText);
        if (!offset) throw FormatException("Unable to parse UTC offset: " + offsetText.toStdString());
    }

    const QString locationName = CsvFormat::ReadTextField(fields[3]);
    const double latitude = CsvValues::ReadNumberField(fields[4], "latitude");
    const double longitude = CsvValues::ReadNumberField(fields[5], "longitude");
    const double height = CsvValues::ReadNumberField(fields[6], "height");
    if (!CsvValues::IsLocatable(latitude, longitude, height)) return nullptr;

    const std::string nameText = name.toStdString();
    const std::string zone =
        detail::TryGetTimeZoneId(*m_timeZoneLookup, latitude, longitude, nameText, *m_logger).value_or(std::string());

    // The offset tells which of the two occurrences of a repeated clock time is meant.
    auto resolution = AmbiguousTimeResolution::Default;
    // Both an offset and a zone are needed to choose, and an offset that fits neither occurrence
    // is no error: the resolution stays Default. With an earlier offset of +02:00 and a later one
    // of +01:00, a field of +01:00 selects Later.
    if (offset && !zone.empty()) {
        try {
            const auto inspection = SwissEphemeris::LocalTimeInspector::Inspect(*natalDateTime, zone);
            if (inspection.Kind == SwissEphemeris::LocalTimeKind::Ambiguous) {
                if (inspection.EarlierOffset == *offset)
                    resolution = AmbiguousTimeResolution::Earlier;
                else if (inspection.LaterOffset == *offset)
                    resolution = AmbiguousTimeResolution::Later;
            }
        } catch (const std::exception&) {
            // A zone the time-zone database does not know: nothing to choose between.
            m_logger->LogWarning(std::current_exception(), "The natal time of {Name} could not be inspected in {TimeZoneId}",
                                 nameText, zone);
        }
    }

    return std::make_shared<SwissEphemeris::NatalRecord>(nameText, *natalDateTime, zone, locationName.toStdString(),
                                                         latitude, longitude, height, resolution);
}

// The offset is written so that ParseFields can tell the two occurrences of a repeated clock time
// apart again. The two names are quoted because they are free text that may hold commas.
QString NatalRecordsExchangeService::FormatFields(const SwissEphemeris::NatalRecord& item) const {
    return CsvFormat::QuoteTextField(CsvValues::FromUtf8(item.Name())) + u',' +
           QString::fromStdString(item.NatalDateTime().ToString()) + u',' + FormatOffsetText(item.GetUtcOffset()) +
           u',' + CsvFormat::QuoteTextField(CsvValues::FromUtf8(item.LocationName())) + u',' +
           CsvValues::FormatNumber(item.Latitude()) + u',' + CsvValues::FormatNumber(item.Longitude()) + u',' +
           CsvValues::FormatNumber(item.Height());
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
