#pragma once
// The style class "repeatButton": the look of repeat buttons (the chart window's time-step buttons) (see
// ButtonStyleRules).
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class RepeatButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/RepeatButtonStyles");
    static inline const QString StyleClass = QStringLiteral("repeatButton");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
