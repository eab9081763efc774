#pragma once
// Styles/CalendarDatePickerStyles: the look of every month calendar of the application (its colours,
// the primary text of its day cells and their outline under the pointer and when selected), of every
// calendar date picker's disabled text, and the class "regularCalendarDatePicker": a picker as high
// as the other data-entry controls, framed in the control colours per state, with a borderless date
// text box, a drop-down button that shows only a small chevron, and a compact calendar in its pop-up.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class CalendarDatePickerStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/CalendarDatePickerStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
