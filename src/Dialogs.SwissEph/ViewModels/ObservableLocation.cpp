/*
 * Converts between a location record and its editable row, leaving checks and zone lookup to the
 * base class.
 */
#include "Dialogs.SwissEph/ViewModels/ObservableLocation.h"

namespace Lumo::Dialogs::SwissEph::ViewModels {

// The pointer is copied, not moved: another argument of the same call reads it, and argument
// evaluation order is unspecified.
ObservableLocation::ObservableLocation(TimeZoneLookupPtr lookup)
    : ObservableGeoItem(lookup, {}, LookUpTimeZone(lookup.get(), 0.0, 0.0), 0.0, 0.0, 0.0) {}

ObservableLocation::ObservableLocation(TimeZoneLookupPtr lookup, const SwissEphemeris::Location& location)
    : ObservableGeoItem(std::move(lookup), location.Name(), location.TimeZoneId(), location.Latitude(),
                        location.Longitude(), location.Height()) {}

std::shared_ptr<SwissEphemeris::Location> ObservableLocation::ToLocation() const {
    return std::make_shared<SwissEphemeris::Location>(Name(), TimeZoneId(), Latitude(), Longitude(), Height());
}

} // namespace Lumo::Dialogs::SwissEph::ViewModels
