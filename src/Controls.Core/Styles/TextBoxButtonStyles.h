#pragma once
// The small square buttons beside or inside a data-entry field, three twin style files:
// Styles/TextBoxButtonStyles ("textBoxButton"), Styles/EditButtonStyles ("editButton") and
// Styles/InlineButtonStyles ("inlineButton"). Each makes a push or tool button exactly as high and as
// wide as a data-entry control, with a one-pixel frame in the control colours and pointer-over,
// focus, pressed and disabled looks.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class TextBoxButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/TextBoxButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

class EditButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/EditButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

class InlineButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/InlineButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
