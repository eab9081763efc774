/*
 * Adds the chevrons and the time separator to a geometry dictionary under the names the control
 * styles use. The chevron markup comes from the application icon table and the separator from the
 * drawn icon data, so no outline is written here.
 */
#include "Controls.Core/ResourceDictionaries/ControlGeometries.h"

#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/ResourceDictionaries/DrawnIconPathData.h"

#include <string>

namespace Lumo::Controls::Core {
namespace {

// Scans the entries in order and compares text, not pointers. An unknown key gives an empty view
// instead of an error.
std::string_view DrawnMarkup(std::string_view key) {
    for (const IconPathEntry& entry : DrawnIconPathData())
        if (key == entry.key) return entry.markup;
    return {};
}

} // namespace

const std::vector<std::string_view>& ControlGeometryKeys() {
    // This list is separate from the Add calls below, so a new geometry must be entered in both.
    static const std::vector<std::string_view> keys = {"ChevronPathDataRight", "ChevronPathDataLeft",
                                                       "ChevronPathDataUp", "ChevronPathDataDown",
                                                       "TimeSeparatorGeometry"};
    return keys;
}

void PopulateControlGeometries(PresentationServices::GeometryDictionary& dictionary) {
    // The chevrons are the same outlines as the application's chevron icons.
    dictionary.Add("ChevronPathDataRight", std::string(ApplicationIconMarkup("ChevronRightGeometry")));
    dictionary.Add("ChevronPathDataLeft", std::string(ApplicationIconMarkup("ChevronLeftGeometry")));
    dictionary.Add("ChevronPathDataUp", std::string(ApplicationIconMarkup("ChevronUpGeometry")));
    dictionary.Add("ChevronPathDataDown", std::string(ApplicationIconMarkup("ChevronDownGeometry")));
    dictionary.Add("TimeSeparatorGeometry", std::string(DrawnMarkup("TimeSeparatorGeometry")));
}

} // namespace Lumo::Controls::Core
