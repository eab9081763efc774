/*
 * Fills a style collection with the sheet rules of the flat menu-like button: one base rule, then
 * one rule per state that changes only background and text colour.
 */
#include "Controls.Core/Styles/MenuItemButtonStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void MenuItemButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The leading dot is Qt's selector for exactly QPushButton, so subclasses do not match.
    const QString button = WithClass(QStringLiteral(".QPushButton"), QStringLiteral("menuItemButton"));
    styles.Add(StyleRule{button,
                         {Literal("margin", "0px"), Literal("padding", "0px"), Literal("background-color", "transparent"),
                          Literal("border", "0px none"), Dynamic("color", "TextFillColorPrimary"), Literal("text-align", "left")}});
    // A pressed button is usually hovered too, and Qt lets the later of equally specific rules
    // win, so these two stay ahead of the pressed and disabled rules.
    for (const QString& state : {QStringLiteral(":hover"), QStringLiteral(":focus")})
        styles.Add(StyleRule{button + state,
                             {Dynamic("background-color", "ControlFillColorSecondary"), Dynamic("color", "TextFillColorPrimary")}});
    // Pressed drops the highlight although the pointer is over the button.
    styles.Add(StyleRule{button + QStringLiteral(":pressed"),
                         {Literal("background-color", "transparent"), Dynamic("color", "TextFillColorPrimary")}});
    styles.Add(StyleRule{button + QStringLiteral(":disabled"),
                         {Literal("background-color", "transparent"), Dynamic("color", "TextFillColorDisabled")}});
}

} // namespace Lumo::Controls::Core
