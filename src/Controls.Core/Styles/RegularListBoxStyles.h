#pragma once
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

// Styles/RegularListBoxStyles: the class "regularListBox", added to a "listBox".
class RegularListBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/RegularListBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
