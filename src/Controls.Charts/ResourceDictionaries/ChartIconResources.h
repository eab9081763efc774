#pragma once
// The chart library's own icon geometries, which its windows find in their own resources before
// the application's. "ClockGeometry" exists only here.
#include "PresentationServices/GeometryDictionary.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Lumo::Controls::Charts {

// The nine keys in the order they are inserted.
const std::vector<std::string_view>& ChartIconKeys();
// Adds the nine icons, deferred, to the dictionary (an error when it already holds one of the keys).
void PopulateChartIcons(PresentationServices::GeometryDictionary& dictionary);
// The process-wide chart icon dictionary.
std::shared_ptr<const PresentationServices::GeometryDictionary> ChartIconResources();
// The scope of the chart library's windows: the chart icons first, then the application resources.
const PresentationServices::GeometryScope& ChartLibraryGeometryScope();

} // namespace Lumo::Controls::Charts
