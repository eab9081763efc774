#pragma once
// Styles/ToggleSwitchStyles: the class "toggleSwitch" on a toggle switch: text in the primary text
// colour, the track in the control fills and strokes (the accent frame, 1.5 wide, with the keyboard
// focus) whether the switch is on or off, and the knob in stroke and text colours.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class ToggleSwitchStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/ToggleSwitchStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
