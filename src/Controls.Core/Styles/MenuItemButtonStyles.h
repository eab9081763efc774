#pragma once
// Styles/MenuItemButtonStyles, the class menuItemButton: a borderless button that looks like a menu entry, highlighted under the pointer or with the focus.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class MenuItemButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/MenuItemButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
