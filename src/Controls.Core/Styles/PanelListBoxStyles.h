#pragma once
// Styles/PanelListBoxStyles, the class panelListBox: a list of cards (applicationPanel) with a title and a description; the card's outline shows the pointer and the class selected.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class PanelListBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/PanelListBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
