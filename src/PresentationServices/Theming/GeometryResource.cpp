/*
 * Stores path markup as deferred dictionary entries and turns looked-up values back into typed
 * geometries, with errors that name the resource key.
 */
#include "PresentationServices/Theming/GeometryResource.h"

#include "Common/Exceptions.h"
#include "PresentationServices/PathGeometry.h"

#include <string>

namespace Lumo::PresentationServices {

void AddGeometry(ResourceDictionary& dictionary, const QString& key, std::string_view markup) {
    // The factory runs long after this call, so it keeps its own copy of the markup; a captured
    // string_view could dangle by then.
    dictionary.AddDeferred(key, [key, markup = std::string(markup)] {
        try {
            return QVariant::fromValue(Geometry(std::make_shared<const QPainterPath>(ParsePathGeometry(markup))));
        } catch (const FormatException& error) {
            throw FormatException("The geometry resource '" + key.toStdString() + "' cannot be built. " +
                                      error.Message(),
                                  std::current_exception());
        }
    });
}

Geometry GeometryOf(const std::optional<QVariant>& value, const QString& keyForMessages) {
    if (!value) return nullptr;
    // The type is compared exactly because value() would turn a foreign type into a null pointer,
    // which callers could not tell from an absent resource.
    if (value->metaType() != QMetaType::fromType<Geometry>())
        throw InvalidOperationException("The resource '" + keyForMessages.toStdString() + "' is not a geometry.");
    return value->value<Geometry>();
}

Geometry GetGeometry(const ResourceDictionary& dictionary, const QString& key, ThemeVariant variant) {
    Geometry geometry = GeometryOf(dictionary.TryGetResource(key, variant), key);
    if (!geometry) throw KeyNotFoundException("The resource '" + key.toStdString() + "' was not found.");
    return geometry;
}

} // namespace Lumo::PresentationServices
