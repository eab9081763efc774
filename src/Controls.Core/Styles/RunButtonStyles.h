#pragma once
// The style class "runButton": the look of a primary action on the accent background (see ButtonStyleRules).
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class RunButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/RunButtonStyles");
    static inline const QString StyleClass = QStringLiteral("runButton");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
