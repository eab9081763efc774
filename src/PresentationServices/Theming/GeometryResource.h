#pragma once
// Vector geometries as resources. A geometry entry holds path markup and is parsed the first time a
// lookup reaches it; that one parsed geometry is then returned by every later lookup in the same
// dictionary. Geometries are found by key like every other resource (ThemeManager::FindGeometry) and
// are the same in both theme variants.
#include "PresentationServices/Theming/ResourceDictionary.h"
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QMetaType>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace Lumo::PresentationServices {

// A parsed geometry. Immutable once built, so one object is shared by every caller.
using Geometry = std::shared_ptr<const QPainterPath>;

// Adds a deferred geometry entry (refused with an ArgumentException when the key is already there).
// Malformed markup fails the lookup that first reaches the entry with a FormatException naming the
// key and the position of the fault; the entry then stays unbuilt.
void AddGeometry(ResourceDictionary& dictionary, const QString& key, std::string_view markup);

// The geometry of a resource value already looked up; nullptr when there is no value, and an
// InvalidOperationException when the value is not a geometry.
Geometry GeometryOf(const std::optional<QVariant>& value, const QString& keyForMessages);

// The geometry under the key in one dictionary (its own entries, then its variant and merged
// dictionaries). An absent key is a KeyNotFoundException, a value that is not a geometry an
// InvalidOperationException.
Geometry GetGeometry(const ResourceDictionary& dictionary, const QString& key,
                     ThemeVariant variant = ThemeVariant::Light);

} // namespace Lumo::PresentationServices

Q_DECLARE_METATYPE(std::shared_ptr<const QPainterPath>)
