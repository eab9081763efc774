#pragma once
// What the wheel shows besides the chart itself: how it is turned, how coordinates are written,
// whether house cusps, body latitudes and the chart-information text appear. The chart view model
// publishes one per change of these choices; the chart window hands it to the wheel.
//
// The members and their order are those of the wheel's own display-options record, so the wheel
// library's record can take this one's place without touching the view models.
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

struct ChartDisplayOptions {
    ChartContracts::ChartOrientation Orientation = ChartContracts::ChartOrientation::Horizon;
    // The effective format: cycle angles whenever the chart is equatorial.
    ChartContracts::CoordinateDisplayFormat CoordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    bool ShowHouses = false;
    bool ShowBodyLatitude = false;
    // Absent when the chart information is hidden.
    std::optional<std::string> ChartInfoText;

    // "ChartDisplayOptions { Orientation = Horizon, CoordinateFormat = SignCoordinates, ShowHouses = True,
    // ShowBodyLatitude = False, ChartInfoText = ... }" (absent text is empty)
    std::string ToString() const;

    friend bool operator==(const ChartDisplayOptions&, const ChartDisplayOptions&) = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
