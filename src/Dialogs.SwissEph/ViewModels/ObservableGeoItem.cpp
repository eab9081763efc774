/*
 * Checks each edit of a row's coordinates or height before storing it, and keeps the time zone in
 * step with the position. An accepted coordinate that differs from the stored one triggers a
 * lookup with both coordinates, and a zone that differs from the stored one then reaches the
 * subclass through OnTimeZoneIdChanged.
 */
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"

#include <QString>

#include <cmath>

namespace Lumo::Dialogs::SwissEph::ViewModels {

// Takes the zone as given, without a lookup, so a stored zone stays until a coordinate is changed.
ObservableGeoItem::ObservableGeoItem(TimeZoneLookupPtr lookup, std::string name, std::string timeZoneId,
                                     double latitude, double longitude, double height)
    : m_lookup(std::move(lookup)), m_name(std::move(name)), m_timeZoneId(std::move(timeZoneId)),
      m_latitude(latitude), m_longitude(longitude), m_height(height) {}

void ObservableGeoItem::SetLatitude(double value) {
    if (!IsValidLatitude(value)) return;
    if (SetProperty(m_latitude, value, "Latitude")) UpdateTimeZoneId();
}

void ObservableGeoItem::SetLongitude(double value) {
    if (!IsValidLongitude(value)) return;
    if (SetProperty(m_longitude, value, "Longitude")) UpdateTimeZoneId();
}

void ObservableGeoItem::SetHeight(double value) {
    // Height has no range check that would stop NaN or an infinity, hence the explicit test.
    if (!std::isfinite(value)) return;
    SetProperty(m_height, value, "Height");
}

bool ObservableGeoItem::HasName() const {
    // White space in the Unicode sense (a no-break space is no name either).
    for (const QChar c : QString::fromStdString(m_name))
        if (!c.isSpace()) return true;
    return false;
}

std::string ObservableGeoItem::LookUpTimeZone(const GeoTimeZone::ITimeZoneLookup* lookup, double latitude,
                                              double longitude) {
    if (!lookup) return {};
    try {
        return lookup->GetTimeZoneId(latitude, longitude);
    } catch (...) {
        // Missing or damaged boundary data: the row keeps the zone it has.
        return {};
    }
}

void ObservableGeoItem::UpdateTimeZoneId() {
    std::string zone = LookUpTimeZone(m_lookup.get(), m_latitude, m_longitude);
    // A null lookup, an exception and an empty answer all end here.
    if (zone.empty()) return;
    if (SetProperty(m_timeZoneId, std::move(zone), "TimeZoneId")) OnTimeZoneIdChanged();
}

} // namespace Lumo::Dialogs::SwissEph::ViewModels
