#pragma once
// Styles/CalendarDatePickerStyles: the look of every month calendar of the application (its colours,
// the primary text of its day and month cells and their outline under the pointer and when
// selected). The application shows no calendar date picker of its own, so only the calendar rules
// that reach a widget are built here.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class CalendarDatePickerStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/CalendarDatePickerStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
