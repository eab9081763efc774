/*
 * Holds a birth date and clock time beside the place and tracks whether that clock time is
 * repeated or skipped in the row's zone. A changed date, time or zone runs through
 * ResetResolutionAndInspect, which drops the chosen occurrence and inspects the clock time again.
 * Times are kept as ticks since midnight and split into clock fields for records and for text.
 */
#include "Dialogs.SwissEph/ViewModels/ObservableNatalRecord.h"

#include "SwissEphemeris/LocalTimeInspector.h"

#include <QDateTime>
#include <QRegularExpression>

namespace Lumo::Dialogs::SwissEph::ViewModels {

using SwissEphemeris::AmbiguousTimeResolution;
using SwissEphemeris::LocalTimeKind;
using SwissEphemeris::WallClockDateTime;

namespace {

constexpr std::int64_t TicksPerSecond = WallClockDateTime::TicksPerSecond;

bool IsRecordDate(const QDate& date) {
    return date.isValid() && date.year() >= WallClockDateTime::MinYear && date.year() <= WallClockDateTime::MaxYear;
}

} // namespace

ObservableNatalRecord::ObservableNatalRecord(TimeZoneLookupPtr lookup)
    : ObservableGeoItem(lookup, {}, LookUpTimeZone(lookup.get(), 0.0, 0.0), 0.0, 0.0, 0.0) {
    // The clock is read once, so date and time belong to the same instant even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_natalDate = now.date();
    m_natalTime = std::chrono::seconds(now.time().msecsSinceStartOfDay() / 1000);
    // Needs the date, the time and the zone in place. The member is set directly, so construction
    // notifies nothing.
    m_kind = InspectLocalTimeKind();
}

ObservableNatalRecord::ObservableNatalRecord(TimeZoneLookupPtr lookup, const SwissEphemeris::NatalRecord& record)
    : ObservableGeoItem(std::move(lookup), record.Name(), record.TimeZoneId(), record.Latitude(), record.Longitude(),
                        record.Height()),
      m_locationName(record.LocationName()), m_resolution(record.AmbiguousTimeResolution()) {
    const WallClockDateTime& clock = record.NatalDateTime();
    m_natalDate = QDate(clock.Year(), clock.Month(), clock.Day());
    m_natalTime = std::chrono::hours(clock.Hour()) + std::chrono::minutes(clock.Minute()) +
                  std::chrono::seconds(clock.Second()) + TimeOfDay(clock.SubsecondTicks());
    // Only the kind is worked out here; the resolution stays as the record stored it.
    m_kind = InspectLocalTimeKind();
}

void ObservableNatalRecord::SetNatalDate(const QDate& value) {
    if (!IsRecordDate(value)) return;
    if (SetProperty(m_natalDate, value, "NatalDate")) ResetResolutionAndInspect();
}

void ObservableNatalRecord::SetNatalTime(TimeOfDay value) {
    // The upper bound is exclusive: 24:00:00 is refused, one tick less is accepted.
    if (value < TimeOfDay::zero() || value >= DayLength) return;
    if (SetProperty(m_natalTime, value, "NatalTime")) ResetResolutionAndInspect();
}

void ObservableNatalRecord::ResetResolutionAndInspect() {
    // The old choice goes first, so listeners told about the new kind already find the default
    // resolution.
    SetAmbiguousTimeResolution(AmbiguousTimeResolution::Default);
    RefreshLocalTimeKind();
}

WallClockDateTime ObservableNatalRecord::LocalDateTime() const {
    const std::int64_t ticks = m_natalTime.count();
    // For 14:30:00.5 the count is 522,005,000,000 ticks, which gives 52,200 seconds: hour 14,
    // minute 870 % 60 = 30, second 0, and 5,000,000 ticks left over.
    const std::int64_t seconds = ticks / TicksPerSecond;
    return WallClockDateTime(m_natalDate.year(), m_natalDate.month(), m_natalDate.day(),
                             static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                             static_cast<int>(seconds % 60), static_cast<int>(ticks % TicksPerSecond));
}

LocalTimeKind ObservableNatalRecord::InspectLocalTimeKind() const {
    try {
        return SwissEphemeris::LocalTimeInspector::Inspect(LocalDateTime(), TimeZoneId()).Kind;
    } catch (...) {
        // A zone the database does not know (or no zone at all): nothing to flag.
        return LocalTimeKind::Unambiguous;
    }
}

void ObservableNatalRecord::RefreshLocalTimeKind() {
    const LocalTimeKind kind = InspectLocalTimeKind();
    // The three flags derive from the kind alone, so an unchanged kind has nothing to announce.
    if (kind == m_kind) return;
    m_kind = kind;
    RaisePropertyChanged("IsAmbiguousTime");
    RaisePropertyChanged("IsNonexistentTime");
    RaisePropertyChanged("IsTimeFlagged");
}

std::shared_ptr<SwissEphemeris::NatalRecord> ObservableNatalRecord::ToNatalRecord() const {
    return std::make_shared<SwissEphemeris::NatalRecord>(Name(), LocalDateTime(), TimeZoneId(), m_locationName,
                                                         Latitude(), Longitude(), Height(), m_resolution);
}

QString ObservableNatalRecord::FormatTime(TimeOfDay time) {
    const std::int64_t ticks = time.count();
    const std::int64_t seconds = ticks / TicksPerSecond;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // Padding to seven digits keeps the place value: 1 tick becomes ".0000001" and half a second
    // ".5000000".
    if (const std::int64_t fraction = ticks % TicksPerSecond; fraction != 0)
        text += QStringLiteral(".%1").arg(fraction, 7, 10, QLatin1Char('0'));
    return text;
}

std::optional<ObservableNatalRecord::TimeOfDay> ObservableNatalRecord::ParseTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,7}))?)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // The seconds group is optional, so "14:30" leaves it empty and counts as 0 seconds.
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // The pattern limits only the number of digits, so "25:70" gets this far and is refused here.
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    std::int64_t fraction = 0;
    // Zeros are added on the right to make ticks: "5" becomes 5000000 and "05" becomes 0500000,
    // which is 500,000 ticks.
    if (const QString digits = match.captured(4); !digits.isEmpty())
        fraction = (digits + QString(7 - digits.size(), QLatin1Char('0'))).toLongLong();
    return std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds) +
           TimeOfDay(fraction);
}

} // namespace Lumo::Dialogs::SwissEph::ViewModels
