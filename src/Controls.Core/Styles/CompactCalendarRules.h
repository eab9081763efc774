#pragma once
// The compact calendar of the pickers' pop-ups, shared by the masked date picker and the calendar
// date picker: font size 12, day cells of at least 28 by 28 on subtle fills (another for the days of
// the neighbouring months), primary text everywhere, the accent outline on the selected day, the
// stroke colour between the cells, and a 32-high header whose previous and next buttons have rounded
// fills under the pointer and while pressed, and which shrink slightly while pressed.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core::CompactCalendarRules {

// Adds the rules, in file order, for the calendars that `calendar` selects.
void Add(PresentationServices::StyleCollection& styles, const QString& calendar);

} // namespace Lumo::Controls::Core::CompactCalendarRules
