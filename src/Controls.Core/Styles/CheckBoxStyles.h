#pragma once
// Styles/CheckBoxStyles: the look of every check box. Its own resources merge the check-box
// dictionary, whose 48 state brushes and minimum height the toolkit's check box reads, and add the
// focused box and the tick's width (a style sheet cannot draw a 1.5-wide frame or colour the tick,
// so the toolkit style draws the box from these resources); its rule keeps the label in the primary
// text colour in every state.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class CheckBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/CheckBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
