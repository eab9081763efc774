#pragma once
// Styles/ListBoxStyles: the framed lists. "roundedListClip" is the rounded outline around a header
// band ("headerBorder", "listBoxHeader") and a list ("listBox") whose rows are 26 high, with a
// subtle fill under the pointer and the light accent (at 60 %) behind highlighted rows.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class ListBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/ListBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
