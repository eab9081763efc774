#pragma once
// Styles/MaskedTimePickerStyles: the masked time picker's look (the date picker's frame rules) and
// the look of every time presenter: 145 wide, rows 23 high, the chosen row on the light accent.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class MaskedTimePickerStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/MaskedTimePickerStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
