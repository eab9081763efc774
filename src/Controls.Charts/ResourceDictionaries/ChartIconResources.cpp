#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"

#include "Controls.Core/ResourceDictionaries/ApplicationGeometryResources.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"

#include <string>

namespace Lumo::Controls::Charts {

const std::vector<std::string_view>& ChartIconKeys() {
    static const std::vector<std::string_view> keys = {
        "SettingsGeometry", "AspectSettingsGeometry", "NatalChartGeometry",
        "MundaneChartGeometry", "TransitChartGeometry", "PrimaryDirectionsChartGeometry",
        "SecondaryProgressionsChartGeometry", "SolarArcDirectionsChartGeometry", "ClockGeometry"};
    return keys;
}

void PopulateChartIcons(PresentationServices::GeometryDictionary& dictionary) {
    // Every chart icon but the clock is the application's outline under the same key, so a chart
    // window and the main window always show the same picture.
    for (std::string_view key : ChartIconKeys()) {
        if (key == "ClockGeometry") {
            dictionary.Add(std::string(key),
                           "F1 M12,1 A11,11 0 1 1 12,23 A11,11 0 1 1 12,1 Z M12,3.25 A8.75,8.75 0 1 0 12,20.75 "
                           "A8.75,8.75 0 1 0 12,3.25 Z M10.8,13 L10.8,4.75 L13.2,4.75 L13.2,13 Z M11.73,10.46 "
                           "L16.93,13.46 L15.73,15.54 L10.53,12.54 Z M12,10.2 A1.8,1.8 0 1 1 12,13.8 A1.8,1.8 0 1 1 "
                           "12,10.2 Z");
        } else {
            dictionary.Add(std::string(key), std::string(Core::ApplicationIconMarkup(key)));
        }
    }
}

std::shared_ptr<const PresentationServices::GeometryDictionary> ChartIconResources() {
    static const std::shared_ptr<const PresentationServices::GeometryDictionary> resources = [] {
        auto dictionary = std::make_shared<PresentationServices::GeometryDictionary>();
        PopulateChartIcons(*dictionary);
        return std::shared_ptr<const PresentationServices::GeometryDictionary>(std::move(dictionary));
    }();
    return resources;
}

const PresentationServices::GeometryScope& ChartLibraryGeometryScope() {
    static const PresentationServices::GeometryScope scope =
        PresentationServices::GeometryScope::Nested(ChartIconResources(), Core::ApplicationGeometryScope());
    return scope;
}

} // namespace Lumo::Controls::Charts
