#pragma once
// The style class "regularLabel" on QLabel: the small caption in front of an input field, in the
// primary text colour at 0.95 opacity, 11 px.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class LabelStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/LabelStyles");
    static inline const QString RegularLabelClass = QStringLiteral("regularLabel");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
