#pragma once
// The style class "titleLabel" on QLabel: a larger caption (13 px) in the primary text colour, in the
// disabled text colour while disabled.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class TitleLabelStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/TitleLabelStyles");
    static inline const QString TitleLabelClass = QStringLiteral("titleLabel");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
