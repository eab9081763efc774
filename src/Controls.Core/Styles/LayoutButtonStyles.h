#pragma once
// Styles/LayoutButtonStyles, the class layoutButton: a bordered button 17 by 12 that hangs from the top right of its slot, square above and rounded 2 below.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class LayoutButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/LayoutButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
