#pragma once
// Styles/MaskedDatePickerStyles: the whole look of the masked date picker (frame colours per state,
// the borderless text part, the chevron) and of the calendar in its pop-up.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class MaskedDatePickerStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/MaskedDatePickerStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
