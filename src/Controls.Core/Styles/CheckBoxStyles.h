#pragma once
// Styles/CheckBoxStyles: the look of every check box. Its own resources merge the check-box
// dictionary, whose 48 state brushes and minimum height the toolkit's check box reads; its rule keeps
// the label in the primary text colour in every state.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class CheckBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/CheckBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
