/*
 * Adds one base rule and three state rules for combo boxes of one style class to the collection it
 * is given. The state rules build on the base rule and override only some of its values, so the
 * order of the calls decides which look wins when states overlap.
 */
#include "Controls.Core/Styles/ComboBoxStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void ComboBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    // Each state suffix is appended without a space, so it qualifies the combo box itself, not a
    // child widget.
    const QString box = WithClass(QStringLiteral("QComboBox"), QStringLiteral("regularComboBox"));
    // 24 high outside: a style sheet's height leaves the 1-wide frame and the padding (2 above,
    // 4 below) out.
    styles.Add(StyleRule{box,
                         {Literal("min-height", "16px"), Literal("max-height", "16px"),
                          Dynamic("background-color", "ControlFillColorDefault"),
                          Dynamic("color", "TextFillColorPrimary"), Literal("border", "1px solid"),
                          Dynamic("border-color", "ControlStrokeColorDefault"), Literal("padding", "2px 7px 4px 7px")}});
    styles.Add(StyleRule{box + QStringLiteral(":hover"),
                         {Dynamic("background-color", "ControlFillColorSecondary"),
                          Dynamic("border-color", "ControlStrokeColorSecondary"), Literal("border-width", "1px")}});
    // Follows the hover rule because, at equal specificity, Qt lets the later rule win: a box both
    // hovered and focused gets the accent frame. The width stays 1px from the base rule.
    styles.Add(StyleRule{box + QStringLiteral(":focus"),
                         {Dynamic("background-color", "ControlFillColorSecondary"),
                          Dynamic("border-color", "SystemAccentColor")}});
    styles.Add(StyleRule{box + QStringLiteral(":disabled"),
                         {Dynamic("background-color", "ControlFillColorDisabled"),
                          Dynamic("border-color", "ControlStrokeColorDisabled"), Literal("border-width", "1px"),
                          Dynamic("color", "TextFillColorDisabled")}});
}

} // namespace Lumo::Controls::Core
