/*
 * Gives its style class the neutral look by passing both to the button rule builder.
 */
#include "Controls.Core/Styles/RegularButtonStyles.h"

#include "Controls.Core/Styles/ButtonStyleRules.h"

namespace Lumo::Controls::Core {

void RegularButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    ButtonStyleRules::Populate(styles, StyleClass, ButtonStyleRules::Neutral());
}

} // namespace Lumo::Controls::Core
