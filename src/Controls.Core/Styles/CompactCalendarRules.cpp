/*
 * Styles a calendar and the parts inside it by extending one caller-supplied selector into
 * descendant selectors for the navigation bar, header button and month buttons. Colours for the
 * parts the calendar paints itself are passed as widget properties, while its child widgets get
 * ordinary style sheet rules. Rules for a plain state come before those for hover and pressed,
 * which override only the fill.
 */
#include "Controls.Core/Styles/CompactCalendarRules.h"

#include "Controls.Core/Calendar.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core::CompactCalendarRules {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

// The selector must be a single one without commas, since descendants are appended to its end: "A,
// B" would become "A, B QWidget#...", which styles all of A rather than A's navigation bar.
void Add(PresentationServices::StyleCollection& styles, const QString& calendar) {
    styles.Add(StyleRule{calendar,
                         {Literal("font-size", "12px"),
                          Dynamic("qproperty-CellBackground", "SubtleFillColorSecondary"),
                          Dynamic("qproperty-InactiveCellBackground", "SubtleFillColorTertiary"),
                          Dynamic("qproperty-CellForeground", "TextFillColorPrimary"),
                          Dynamic("qproperty-ItemBackground", "ControlFillColorDefault"),
                          Dynamic("qproperty-CellSeparator", "ControlStrokeColorDefault"),
                          Dynamic("qproperty-SelectedCellBorder", "SystemAccentColor")}});
    // QCalendarWidget itself gives its child widgets these qt_calendar_ object names, so they must
    // match Qt's spelling exactly or the rules select nothing. Equal minimum and maximum heights
    // fix the bar at 32px.
    styles.Add(StyleRule{calendar + QStringLiteral(" QWidget#qt_calendar_navigationbar"),
                         {Literal("min-height", "32px"), Literal("max-height", "32px"),
                          Dynamic("background-color", "ControlFillColorDefault")}});
    // The header button: its text at the left in the primary text colour, under the pointer and
    // while pressed too, on no fill of its own.
    const QString header = calendar + QStringLiteral(" QPushButton#") + Calendar::HeaderButtonName;
    styles.Add(StyleRule{header + QStringLiteral(", ") + header + QStringLiteral(":hover, ") + header +
                             QStringLiteral(":pressed"),
                         {Dynamic("color", "TextFillColorPrimary"), Literal("background-color", "transparent"),
                          Literal("border", "0px none"), Literal("padding", "0px 0px 0px 12px"),
                          Literal("text-align", "left"), Literal("min-width", "0px"), Literal("min-height", "0px")}});
    const QString previous = calendar + QStringLiteral(" QToolButton#qt_calendar_prevmonth");
    const QString next = calendar + QStringLiteral(" QToolButton#qt_calendar_nextmonth");
    // Puts the state on both halves of the list, because a comma starts a new selector. For
    // ":hover" it gives "...prevmonth:hover, ...nextmonth:hover"; an empty state gives the plain
    // pair.
    auto both = [&](const QString& state) { return previous + state + QStringLiteral(", ") + next + state; };
    styles.Add(StyleRule{both(QString()),
                         {Literal("background-color", "transparent"), Literal("border", "0px none"),
                          Literal("border-radius", "5px"), Literal("padding", "1px"),
                          Literal("qproperty-iconSize", "18px 9px")}});
    styles.Add(StyleRule{both(QStringLiteral(":hover")), {Dynamic("background-color", "ControlFillColorSecondary")}});
    // Must stay after the hover rule: a button pressed with the mouse is also under the pointer,
    // and the later of two equally specific rules wins.
    styles.Add(StyleRule{both(QStringLiteral(":pressed")), {Dynamic("background-color", "ControlFillColorTertiary")}});
    // While pressed they shrink to 0.95 of their size (the calendar draws them so).
    styles.Add(StyleRule{calendar, {Literal("qproperty-NavigationPressedScale", "0.95")}});
}

} // namespace Lumo::Controls::Core::CompactCalendarRules
