#include "Controls.Core/Styles/CalendarDatePickerStyles.h"

#include "Controls.Core/Calendar.h"
#include "Controls.Core/CalendarDatePicker.h"
#include "Controls.Core/Styles/CompactCalendarRules.h"
#include "Controls.Core/Styles/MaskedPickerFrameRules.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void CalendarDatePickerStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    styles.Resources().Add(CalendarDatePickerButton::CurrentDayFontSizeKey, 12.0);

    const QString calendar = StyleRules::TypeOf(Calendar::staticMetaObject);
    // Every calendar: the control colours, primary text, and cell outlines in the secondary stroke
    // colour under the pointer and in the accent colour when selected (the cells draw them).
    styles.Add(StyleRule{calendar,
                         {Dynamic("qproperty-ItemBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-CellForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-CellSeparator", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-PointerOverCellBorder", "ControlStrokeColorSecondary"),
                          Dynamic("qproperty-SelectedCellBorder", "SystemAccentColor")}});

    // Pickers with the class. The picker paints its frame itself: these are its colours and widths
    // per state (resting, pointer over, pressed, focus within, disabled, then the error colour over
    // all of them); it fades between them over 100 ms.
    const QString anyPicker = StyleRules::TypeOf(CalendarDatePicker::staticMetaObject);
    const QString picker = WithClass(anyPicker, CalendarDatePicker::StyleClass);
    const QString textBox = picker + QStringLiteral(" > QLineEdit#") + CalendarDatePicker::TextBoxName;
    const QString button = picker + QStringLiteral(" > #") + CalendarDatePicker::ButtonName;
    MaskedPickerFrameRules::AddRestingFrame(
        styles, picker, Dynamic("qproperty-BorderThickness", "CalendarDatePickerBorderThemeThickness"));
    // The date text box: the picker's text colour and padding (7, 0, 5, 0), centred, and no box of
    // its own in any state.
    styles.Add(StyleRule{textBox, {Literal("padding", "0px 5px 0px 7px")}});
    MaskedPickerFrameRules::AddBorderlessText(styles, textBox);
    styles.Add(StyleRule{picker, {Dynamic("qproperty-DisabledPlaceholderForeground", "TextFillColorDisabled")}});
    styles.Add(StyleRule{textBox + QStringLiteral(":disabled"), {Dynamic("color", "TextFillColorDisabled")}});
    // Pointer over, focus within and disabled as for the masked pickers; then pressed, and the error
    // colour, which the picker puts over every other look's frame colour.
    MaskedPickerFrameRules::AddStateFrames(styles, picker);
    styles.Add(StyleRule{picker,
                         {Dynamic("qproperty-PressedBackground", "CalendarDatePickerBackgroundPressed"),
                          Dynamic("qproperty-PressedBorderBrush", "CalendarDatePickerBorderBrushPressed")}});
    styles.Add(StyleRule{picker, {Dynamic("qproperty-ErrorBorderBrush", "SystemControlErrorTextForegroundBrush")}});
    // The drop-down button shows only the chevron (at 0.85, 0.7 of that while disabled), never takes
    // the focus, and turns the chevron while the calendar is open.
    styles.Add(StyleRule{button,
                         {Literal("qproperty-ShowsChevron", "true"), Dynamic("qproperty-GlyphColor", "TextFillColorPrimary")}});

    // Every picker: its date text and placeholder in the disabled text colour while disabled.
    styles.Add(StyleRule{anyPicker + QStringLiteral(" > QLineEdit#") + CalendarDatePicker::TextBoxName +
                             QStringLiteral(":disabled"),
                         {Dynamic("color", "TextFillColorDisabled")}});
    styles.Add(StyleRule{anyPicker, {Dynamic("qproperty-DisabledPlaceholderForeground", "TextFillColorDisabled")}});

    // The pop-up's calendar of a picker with the class: compact.
    CompactCalendarRules::Add(styles, picker + QStringLiteral(" ") + calendar);
}

} // namespace Lumo::Controls::Core
