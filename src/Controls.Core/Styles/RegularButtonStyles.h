#pragma once
// The style class "regularButton": the Button's standard bordered look, the application's command button (see
// ButtonStyleRules).
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class RegularButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/RegularButtonStyles");
    static inline const QString StyleClass = QStringLiteral("regularButton");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
