#pragma once
// The geometries shared by the data-entry control styles: four chevrons and the time separator.
#include "PresentationServices/GeometryDictionary.h"

#include <string_view>
#include <vector>

namespace Lumo::Controls::Core {

// "ChevronPathDataRight", "ChevronPathDataLeft", "ChevronPathDataUp", "ChevronPathDataDown",
// "TimeSeparatorGeometry", in that order.
const std::vector<std::string_view>& ControlGeometryKeys();
// Adds the five geometries, deferred, to the dictionary (an error when it already holds one of the
// keys). Each call adds new entries, so each dictionary builds its own geometry objects.
void PopulateControlGeometries(PresentationServices::GeometryDictionary& dictionary);

} // namespace Lumo::Controls::Core
