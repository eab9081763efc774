#include "Controls.Core/Styles/CalendarDatePickerStyles.h"

#include "Controls.Core/Calendar.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;

void CalendarDatePickerStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    styles.Resources().Add(QStringLiteral("CalendarDatePickerCurrentDayFontSize"), 12.0);

    const QString calendar = StyleRules::TypeOf(Calendar::staticMetaObject);
    // Every calendar: the control colours, primary text, and cell outlines in the secondary stroke
    // colour under the pointer and in the accent colour when selected (the cells draw them).
    styles.Add(StyleRule{calendar,
                         {Dynamic("qproperty-ItemBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-CellForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-CellSeparator", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-PointerOverCellBorder", "ControlStrokeColorSecondary"),
                          Dynamic("qproperty-SelectedCellBorder", "SystemAccentColor")}});
}

} // namespace Lumo::Controls::Core
