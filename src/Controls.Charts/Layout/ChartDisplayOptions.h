#pragma once
// What the wheel shows besides the chart itself.
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Layout {

struct ChartDisplayOptions {
    ChartContracts::ChartOrientation Orientation = ChartContracts::ChartOrientation::Zodiac;
    ChartContracts::CoordinateDisplayFormat CoordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    bool ShowHouses = false;
    bool ShowBodyLatitude = false;
    // The chart-information text; absent while the chart information is off.
    std::optional<std::string> ChartInfoText;

    static const ChartDisplayOptions& Default() {
        static const ChartDisplayOptions options{};
        return options;
    }

    std::string ToString() const;
    // Texts compare ordinally.
    friend bool operator==(const ChartDisplayOptions&, const ChartDisplayOptions&) = default;
};

} // namespace Lumo::Controls::Charts::Layout
