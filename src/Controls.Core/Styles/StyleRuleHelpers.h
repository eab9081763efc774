#pragma once
// Small helpers the style builders share: the style-sheet type selector of a library control, setter
// shorthands, and the merge of the shared control dictionary into a file's own resources.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QMetaObject>
#include <QString>

namespace Lumo::Controls::Core::StyleRules {

// The style-sheet selector of a class: Qt writes the namespace separator "::" as "--".
inline QString TypeOf(const QMetaObject& meta) {
    return QString::fromLatin1(meta.className()).replace(QStringLiteral("::"), QStringLiteral("--"));
}

inline PresentationServices::Setter Literal(const QString& property, const QString& value) {
    return {property, value};
}
inline PresentationServices::Setter Dynamic(const QString& property, const QString& key, const QString& suffix = {}) {
    return {property, PresentationServices::DynamicResource{key, suffix}};
}
// A theme colour at the given opacity.
inline PresentationServices::Setter Tinted(const QString& property, const QString& key, double opacity) {
    return {property, PresentationServices::DynamicResource{key, {}, opacity}};
}

// Gives the file's resources a new instance of the shared control dictionary, so every shared key the
// file reads is found within the file itself, whether the top-level sheet or a window includes it.
void MergeControlResources(PresentationServices::StyleCollection& styles);

} // namespace Lumo::Controls::Core::StyleRules
