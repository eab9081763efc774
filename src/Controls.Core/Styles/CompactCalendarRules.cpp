#include "Controls.Core/Styles/CompactCalendarRules.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core::CompactCalendarRules {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void Add(PresentationServices::StyleCollection& styles, const QString& calendar) {
    styles.Add(StyleRule{calendar,
                         {Literal("font-size", "12px"),
                          Dynamic("qproperty-CellBackground", "SubtleFillColorSecondary"),
                          Dynamic("qproperty-InactiveCellBackground", "SubtleFillColorTertiary"),
                          Dynamic("qproperty-CellForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-ItemBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-CellSeparator", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-SelectedCellBorder", "SystemAccentColor")}});
    styles.Add(StyleRule{calendar + QStringLiteral(" QWidget#qt_calendar_navigationbar"),
                         {Literal("min-height", "32px"), Literal("max-height", "32px"),
                          Dynamic("background-color", "ControlFillColorDefault")}});
    const QString header = calendar + QStringLiteral(" QToolButton#qt_calendar_monthbutton, ") + calendar +
                           QStringLiteral(" QToolButton#qt_calendar_yearbutton");
    styles.Add(StyleRule{header,
                         {Dynamic("color", "TextFillColorPrimary"), Literal("background-color", "transparent"),
                          Literal("border", "0px none"), Literal("padding", "0px 0px 0px 12px")}});
    styles.Add(StyleRule{calendar + QStringLiteral(" QToolButton#qt_calendar_monthbutton::menu-indicator"),
                         {Literal("image", "none"), Literal("width", "0px")}});
    const QString previous = calendar + QStringLiteral(" QToolButton#qt_calendar_prevmonth");
    const QString next = calendar + QStringLiteral(" QToolButton#qt_calendar_nextmonth");
    auto both = [&](const QString& state) { return previous + state + QStringLiteral(", ") + next + state; };
    styles.Add(StyleRule{both(QString()),
                         {Literal("background-color", "transparent"), Literal("border", "0px none"),
                          Literal("border-radius", "5px"), Literal("padding", "1px"),
                          Literal("qproperty-iconSize", "18px 9px")}});
    styles.Add(StyleRule{both(QStringLiteral(":hover")), {Dynamic("background-color", "ControlFillColorSecondary")}});
    styles.Add(StyleRule{both(QStringLiteral(":pressed")), {Dynamic("background-color", "ControlFillColorTertiary")}});
}

} // namespace Lumo::Controls::Core::CompactCalendarRules
