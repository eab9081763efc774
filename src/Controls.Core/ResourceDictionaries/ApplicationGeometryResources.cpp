/*
 * Builds one dictionary of the application icons and control geometries on first use and hands the
 * same object to every later caller. The scope is built the same way and fetches the dictionary
 * itself, so the two functions can be called in either order.
 */
#include "Controls.Core/ResourceDictionaries/ApplicationGeometryResources.h"

#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/ResourceDictionaries/ControlGeometries.h"

namespace Lumo::Controls::Core {

std::shared_ptr<const PresentationServices::GeometryDictionary> ApplicationGeometryResources() {
    static const std::shared_ptr<const PresentationServices::GeometryDictionary> resources = [] {
        auto dictionary = std::make_shared<PresentationServices::GeometryDictionary>();
        PopulateApplicationIcons(*dictionary);
        PopulateControlGeometries(*dictionary);
        // Callers receive a pointer to const, so they cannot add entries once the dictionary is
        // built.
        return std::shared_ptr<const PresentationServices::GeometryDictionary>(std::move(dictionary));
    }();
    return resources;
}

const PresentationServices::GeometryScope& ApplicationGeometryScope() {
    static const PresentationServices::GeometryScope scope({ApplicationGeometryResources()});
    return scope;
}

} // namespace Lumo::Controls::Core
