/*
 * Registers the neutral button look under its own style class through the common rule builder.
 */
#include "Controls.Core/Styles/RepeatButtonStyles.h"

#include "Controls.Core/Styles/ButtonStyleRules.h"

namespace Lumo::Controls::Core {

void RepeatButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    ButtonStyleRules::Populate(styles, StyleClass, ButtonStyleRules::Neutral());
}

} // namespace Lumo::Controls::Core
