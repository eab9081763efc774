#pragma once
// Styles/ComboBoxStyles: the class "regularComboBox", a drop-down selection box as high as every other
// data-entry control, in the control colours, lighter under the pointer, with an accent frame while
// it has the focus and the disabled colours when disabled.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class ComboBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/ComboBoxStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
