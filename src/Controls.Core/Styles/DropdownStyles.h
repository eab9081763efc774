#pragma once
// Styles/DropdownStyles: the look of the two drop-downs. The combo box (class "dropdownComboBox")
// is the field: its frame shows the states of the whole, its own text is hidden, its chevron turns
// while the list is open. The text box (class "dropdownTextBox") over the first column has no
// frame or background of its own. "nonSearchable" marks the plain drop-down, whose field keeps the
// accent frame while its list is open and while "accentHold" is on.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class DropdownStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/DropdownStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
