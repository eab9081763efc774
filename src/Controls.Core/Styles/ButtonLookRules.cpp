/*
 * Adds four rules for one button selector: rest, hover, focus and disabled. Colours are given as
 * resource keys, and a small lambda joins the caller's shape setters to each rule.
 */
#include "Controls.Core/Styles/ButtonLookRules.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core::ButtonLookRules {

using PresentationServices::Setter;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void AddBordered(PresentationServices::StyleCollection& styles, const QString& button, const std::vector<Setter>& shape) {
    // Takes the setters by value, so the caller's shape is only read and can be appended again for
    // the next state.
    auto with = [&shape](std::vector<Setter> setters) {
        setters.insert(setters.end(), shape.begin(), shape.end());
        return setters;
    };
    // The border shorthand names no colour, so border-color follows it. The solid style is set
    // only here; the state rules change just width and colour and rely on it.
    styles.Add(StyleRule{button, with({Dynamic("background-color", "ControlFillColorDefault"), Literal("border", "1px solid"),
                                       Dynamic("border-color", "ControlStrokeColorDefault"),
                                       Dynamic("color", "TextFillColorPrimary")})});
    // Both states get identical setters, so a button that is hovered and focused looks the same
    // whichever rule wins.
    for (const QString& state : {QStringLiteral(":hover"), QStringLiteral(":focus")})
        styles.Add(StyleRule{button + state, with({Dynamic("background-color", "ControlFillColorSecondary"),
                                                   Dynamic("border-color", "ControlStrokeColorSecondary"),
                                                   Literal("border-width", "1px"), Dynamic("color", "TextFillColorPrimary")})});
    styles.Add(StyleRule{button + QStringLiteral(":disabled"),
                         with({Dynamic("background-color", "ControlFillColorDisabled"),
                               Dynamic("border-color", "ControlStrokeColorDisabled"), Literal("border-width", "1px"),
                               Dynamic("color", "TextFillColorDisabled")})});
}

} // namespace Lumo::Controls::Core::ButtonLookRules
