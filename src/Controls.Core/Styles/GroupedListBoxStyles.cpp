#include "Controls.Core/Styles/GroupedListBoxStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void GroupedListBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    styles.Add(StyleRule{WithClass(QStringLiteral("QWidget"), QStringLiteral("bodyGroupRow")),
                         {Literal("background-color", "transparent")}});
    styles.Add(StyleRule{WithClass(QStringLiteral("QLabel"), QStringLiteral("bodyGroupName")),
                         {Literal("font-weight", "600"), Dynamic("color", "TextFillColorPrimary")}});
    styles.Add(StyleRule{WithClass(QStringLiteral("QWidget"), QStringLiteral("bodyGroupChevron")),
                         {Dynamic("color", "TextFillColorPrimary")}});
}

} // namespace Lumo::Controls::Core
