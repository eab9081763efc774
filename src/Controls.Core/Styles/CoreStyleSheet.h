#pragma once
// The control library's top-level style sheet, included once in the application's style list. It
// carries the shared resources (a copy of the control and check-box dictionaries, plus the entries
// that switch off the focus rectangle), then the library's style files in their fixed order, each a
// collection of its own, then its own rule for the caret and selection of text boxes.
//
// The sheet's fade-ins (pop-up menus and flyouts, and the classes "appEntrance" and "dialogEntrance")
// cannot be written in a Qt style sheet; PresentationServices::EntranceAnimations plays them.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class CoreStyleSheet {
public:
    static inline const QString Name = QStringLiteral("Styles/Lumo.Controls.Core");

    // Fills an empty collection: resources first, then the style files, then the sheet's own rules.
    static void Populate(PresentationServices::StyleCollection& sheet);
};

} // namespace Lumo::Controls::Core
