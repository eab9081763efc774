#pragma once
// The chart library's own icon geometries. The chart window, the chart settings window and the aspect
// settings window attach them to their window, so that lookups from inside those windows find them
// before the application's. "ClockGeometry" exists only here.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <memory>
#include <string_view>
#include <vector>

class QWidget;

namespace Lumo::Controls::Charts {

// The nine keys in the order they are inserted.
const std::vector<std::string_view>& ChartIconKeys();
// Adds the nine icons to the dictionary, each parsed on its first lookup (an ArgumentException when
// the dictionary already holds one of the keys).
void PopulateChartIcons(PresentationServices::ResourceDictionary& dictionary);
// The process-wide chart icon dictionary (UI thread only, like every resource dictionary).
std::shared_ptr<PresentationServices::ResourceDictionary> ChartIconResources();
// Gives the window a resource dictionary of its own whose merged dictionaries hold the chart icons,
// and returns it (for entries of the window's own).
std::shared_ptr<PresentationServices::ResourceDictionary> AttachChartLibraryResources(QWidget& window);

} // namespace Lumo::Controls::Charts
