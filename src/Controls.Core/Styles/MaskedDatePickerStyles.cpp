/*
 * Fills a style collection for the masked date picker by handing two selectors to shared rule
 * builders: the picker's type for frame, text and button, and the calendar type narrowed by the
 * picker's calendar class, so calendars without that class are not matched.
 */
#include "Controls.Core/Styles/MaskedDatePickerStyles.h"

#include "Controls.Core/Calendar.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/Styles/CompactCalendarRules.h"
#include "Controls.Core/Styles/MaskedPickerFrameRules.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;

void MaskedDatePickerStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    MaskedPickerFrameRules::Add(styles, StyleRules::TypeOf(MaskedDatePicker::staticMetaObject));

    // The pop-up's calendar.
    CompactCalendarRules::Add(styles, WithClass(StyleRules::TypeOf(Calendar::staticMetaObject),
                                                MaskedDatePicker::CalendarClass));
}

} // namespace Lumo::Controls::Core
