#pragma once
// The application-wide geometry resources: the 26 application icons and the shared control
// geometries, found by key from every window. One process-wide dictionary; each geometry is parsed
// on its first lookup and the same object is returned afterwards.
#include "PresentationServices/GeometryDictionary.h"

#include <memory>

namespace Lumo::Controls::Core {

std::shared_ptr<const PresentationServices::GeometryDictionary> ApplicationGeometryResources();
// A scope holding only the application resources; windows nest their own dictionaries in front.
const PresentationServices::GeometryScope& ApplicationGeometryScope();

} // namespace Lumo::Controls::Core
