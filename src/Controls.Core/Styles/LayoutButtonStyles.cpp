#include "Controls.Core/Styles/LayoutButtonStyles.h"

#include "Controls.Core/Styles/ButtonLookRules.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using StyleRules::Literal;

void LayoutButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    // 17 by 12 outside: the 1-wide frame and the padding of 2 are outside the style sheet's width
    // and height. Square above, rounded 2 below, in every state.
    ButtonLookRules::AddBordered(styles, WithClass(QStringLiteral(".QPushButton"), QStringLiteral("layoutButton")),
                                 {Literal("min-width", "11px"), Literal("max-width", "11px"), Literal("min-height", "6px"),
                                  Literal("max-height", "6px"), Literal("padding", "2px"),
                                  Literal("border-top-left-radius", "0px"), Literal("border-top-right-radius", "0px"),
                                  Literal("border-bottom-right-radius", "2px"), Literal("border-bottom-left-radius", "2px")});
}

} // namespace Lumo::Controls::Core
