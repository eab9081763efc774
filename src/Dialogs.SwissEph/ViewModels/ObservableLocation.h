#pragma once
// A row of the locations editor.
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"
#include "SwissEphemeris/Location.h"

#include <memory>

namespace Lumo::Dialogs::SwissEph::ViewModels {

class ObservableLocation final : public ObservableGeoItem {
public:
    // A blank row: no name, coordinates and height 0, the zone of latitude 0, longitude 0.
    explicit ObservableLocation(TimeZoneLookupPtr lookup);
    // The record's values, its zone kept as stored.
    ObservableLocation(TimeZoneLookupPtr lookup, const SwissEphemeris::Location& location);

    // A new record with the row's values.
    std::shared_ptr<SwissEphemeris::Location> ToLocation() const;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
