#pragma once
// The message boxes' icon dictionary: an error cross, an information mark and a question mark, each
// inside a ring, drawn in one design frame (ring centred near (82, 82), outer radius 64.7, inner 56)
// and always scaled to fit. Every window that shows them (message boxes, the about dialog, the
// ambiguous-time dialog) carries its own copy; each copy parses a geometry on its first lookup.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <QString>

#include <memory>

namespace Lumo::MessageDialogs {

class IconResources {
public:
    IconResources() = delete;

    static inline const QString ErrorDialogGeometry = QStringLiteral("ErrorDialogGeometry");
    static inline const QString InformationDialogGeometry = QStringLiteral("InformationDialogGeometry");
    static inline const QString QuestionDialogGeometry = QStringLiteral("QuestionDialogGeometry");

    // A new copy of the dictionary.
    static std::shared_ptr<PresentationServices::ResourceDictionary> Create();
};

} // namespace Lumo::MessageDialogs
