#include "Controls.Core/Styles/PresetButtonStyles.h"

#include "Controls.Core/Styles/ButtonLookRules.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using StyleRules::Literal;

void PresetButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    // Only the width is the class's; the height comes from the slot and the content.
    ButtonLookRules::AddBordered(styles, WithClass(QStringLiteral(".QPushButton"), QStringLiteral("presetButton")),
                                 {Literal("min-width", "14px"), Literal("max-width", "14px"), Literal("padding", "0px"),
                                  Literal("border-radius", "5px")});
}

} // namespace Lumo::Controls::Core
