#include "Controls.Core/Styles/RunButtonStyles.h"

#include "Controls.Core/Styles/ButtonStyleRules.h"

namespace Lumo::Controls::Core {

void RunButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    // On the accent background, lighter accent under the pointer or with the focus, while the frame
    // keeps the default stroke.
    ButtonStyleRules::Populate(styles, StyleClass,
                               {QStringLiteral("SystemAccentBackgroundColor"),
                                QStringLiteral("SystemAccentBackgroundColorLight1"),
                                QStringLiteral("ControlStrokeColorDefault")});
}

} // namespace Lumo::Controls::Core
