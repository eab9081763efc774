#pragma once
// The dialogs' own icon dictionary: the pencil of the name-entry dialog, lying diagonally from lower
// left (its point) to upper right (its end cap), in a design frame of its own (x from 80 to 1005,
// y from -1005 to -80) and always drawn scaled to fit.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <QString>

#include <memory>

namespace Lumo::Dialogs::Core {

class IconResources {
public:
    IconResources() = delete;

    static inline const QString EditIconGeometry = QStringLiteral("EditIconGeometry");

    // A new copy of the dictionary; its geometry is parsed on its first lookup.
    static std::shared_ptr<PresentationServices::ResourceDictionary> Create();
};

} // namespace Lumo::Dialogs::Core
