/*
 * Builds one shared dictionary of chart icons on first use and merges it into a fresh dictionary
 * for each window that asks. The key list drives the filling: each key takes the application's
 * outline, except the clock, whose path data is written out here.
 */
#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"

#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ThemeManager.h"

namespace Lumo::Controls::Charts {

using PresentationServices::ResourceDictionary;

const std::vector<std::string_view>& ChartIconKeys() {
    static const std::vector<std::string_view> keys = {
        "SettingsGeometry", "AspectSettingsGeometry", "NatalChartGeometry",
        "MundaneChartGeometry", "TransitChartGeometry", "PrimaryDirectionsChartGeometry",
        "SecondaryProgressionsChartGeometry", "SolarArcDirectionsChartGeometry", "ClockGeometry"};
    return keys;
}

void PopulateChartIcons(ResourceDictionary& dictionary) {
    // Every chart icon but the clock is the application's outline under the same key, so a chart
    // window and the main window always show the same picture.
    constexpr std::string_view clock =
        "F1 M12,1 A11,11 0 1 1 12,23 A11,11 0 1 1 12,1 Z M12,3.25 A8.75,8.75 0 1 0 12,20.75 "
        "A8.75,8.75 0 1 0 12,3.25 Z M10.8,13 L10.8,4.75 L13.2,4.75 L13.2,13 Z M11.73,10.46 "
        "L16.93,13.46 L15.73,15.54 L10.53,12.54 Z M12,10.2 A1.8,1.8 0 1 1 12,13.8 A1.8,1.8 0 1 1 "
        "12,10.2 Z";
    // The list is the only source of names, so a key added there needs an outline in the
    // application's set or a case of its own like the clock.
    for (std::string_view key : ChartIconKeys()) {
        PresentationServices::AddGeometry(dictionary, QString::fromUtf8(key),
                                          key == "ClockGeometry" ? clock : Core::ApplicationIconMarkup(key));
    }
}

std::shared_ptr<ResourceDictionary> ChartIconResources() {
    // The static initialiser runs once, so the dictionary is filled a single time; a second
    // filling would meet its own keys again.
    static const std::shared_ptr<ResourceDictionary> resources = [] {
        auto dictionary = std::make_shared<ResourceDictionary>();
        PopulateChartIcons(*dictionary);
        return dictionary;
    }();
    return resources;
}

std::shared_ptr<ResourceDictionary> AttachChartLibraryResources(QWidget& window) {
    // Callers add their entries to this outer dictionary; put into the shared one, they would
    // reach the other windows too.
    auto own = std::make_shared<ResourceDictionary>();
    own->AddMergedDictionary(ChartIconResources());
    PresentationServices::ThemeManager::SetResourceScope(&window, own);
    return own;
}

} // namespace Lumo::Controls::Charts
