#pragma once
// A row of the natal-records editor. Besides the place it holds the birth date and time of day as
// read on the clock at the place, and it knows whether that clock time occurred twice (clocks set
// back) or never (clocks set forward) in the row's zone. Changing the date, the time or the zone
// forgets which occurrence of a repeated time was meant.
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/LocalTimeKind.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <QDate>

#include <chrono>
#include <memory>
#include <optional>

namespace Lumo::Dialogs::SwissEph::ViewModels {

class ObservableNatalRecord final : public ObservableGeoItem {
public:
    // A time of day in 100-ns ticks (the resolution of a record's clock time).
    using TimeOfDay = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    static constexpr TimeOfDay DayLength = std::chrono::hours(24);

    // A blank row: no names, coordinates and height 0, the zone of latitude 0, longitude 0, today's
    // date and the present time of day in whole seconds, both from the computer's clock.
    explicit ObservableNatalRecord(TimeZoneLookupPtr lookup);
    ObservableNatalRecord(TimeZoneLookupPtr lookup, const SwissEphemeris::NatalRecord& record);

    // The birth date. Dates outside the years 1 to 9999 (and an invalid date) are refused.
    const QDate& NatalDate() const { return m_natalDate; }
    void SetNatalDate(const QDate& value);
    // The time of day; anything outside 00:00:00 to 23:59:59.9999999 is refused.
    TimeOfDay NatalTime() const { return m_natalTime; }
    void SetNatalTime(TimeOfDay value);
    const std::string& LocationName() const { return m_locationName; }
    void SetLocationName(std::string value) { SetProperty(m_locationName, std::move(value), "LocationName"); }
    SwissEphemeris::AmbiguousTimeResolution AmbiguousTimeResolution() const { return m_resolution; }
    void SetAmbiguousTimeResolution(SwissEphemeris::AmbiguousTimeResolution value) {
        SetProperty(m_resolution, value, "AmbiguousTimeResolution");
    }

    SwissEphemeris::LocalTimeKind TimeKind() const { return m_kind; }
    bool IsAmbiguousTime() const { return m_kind == SwissEphemeris::LocalTimeKind::Ambiguous; }
    bool IsNonexistentTime() const { return m_kind == SwissEphemeris::LocalTimeKind::Nonexistent; }
    // Either of the two.
    bool IsTimeFlagged() const { return IsAmbiguousTime() || IsNonexistentTime(); }

    // The row's clock time: the date plus the time of day.
    SwissEphemeris::WallClockDateTime LocalDateTime() const;

    // The kind of the row's clock time in its zone; Unambiguous when the zone cannot be inspected.
    SwissEphemeris::LocalTimeKind InspectLocalTimeKind() const;
    // Inspects again and, when the kind changed, stores it and notifies "IsAmbiguousTime",
    // "IsNonexistentTime" and "IsTimeFlagged".
    void RefreshLocalTimeKind();

    // A new record with the row's values.
    std::shared_ptr<SwissEphemeris::NatalRecord> ToNatalRecord() const;

    // "14:30:00", with seven decimals of the second when the time has a fraction.
    static QString FormatTime(TimeOfDay time);
    // "14:30", "14:30:00" or "14:30:00.5" (hours 0 to 23); none for anything else.
    static std::optional<TimeOfDay> ParseTime(const QString& text);

protected:
    void OnTimeZoneIdChanged() override { ResetResolutionAndInspect(); }

private:
    void ResetResolutionAndInspect();

    QDate m_natalDate;
    TimeOfDay m_natalTime{};
    std::string m_locationName;
    SwissEphemeris::AmbiguousTimeResolution m_resolution = SwissEphemeris::AmbiguousTimeResolution::Default;
    SwissEphemeris::LocalTimeKind m_kind = SwissEphemeris::LocalTimeKind::Unambiguous;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
