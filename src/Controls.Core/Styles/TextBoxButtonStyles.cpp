/*
 * Fills a style collection with the rules for three kinds of small square button, one Populate per
 * style class. Each Populate first merges the control resources, then adds a resting rule through
 * AddBase and after it the rules for the states. Buttons builds the selectors, while Hovered and
 * Disabled supply setters to the two classes whose state looks differ only in font weight; the
 * inline button spells out its own. In a style sheet the later of two equally specific rules wins,
 * so the order of the Add calls decides what a button in several states looks like.
 */
#include "Controls.Core/Styles/TextBoxButtonStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::Setter;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

namespace {

// The buttons the classes apply to, with a state appended to each alternative.
QString Buttons(const QString& styleClass, const QString& state = {}) {
    // Both places of %1 take the attribute and %2 takes the state, so each half of the comma list
    // carries the state. For "editButton" and ":hover" the first half is
    // QPushButton[classes~="editButton"]:hover. The ~= operator matches one whole word of the
    // list, so a widget may carry other classes too.
    const QString attribute = QStringLiteral("[classes~=\"%1\"]").arg(styleClass);
    return QStringLiteral("QPushButton%1%2, QToolButton%1%2").arg(attribute, state);
}

// The base rule: 24 by 24 outside (a style sheet's size leaves border and padding out), the control
// colours, regular weight, centred content.
void AddBase(PresentationServices::StyleCollection& styles, const QString& styleClass, int padding,
             const QString& cornerRadius) {
    // What is left of 24 after a frame of 1 and the padding on both sides: padding 2 gives 18px,
    // padding 0 gives 22px. The 2 stands for the "1px solid" border below and has to change with
    // it.
    const QString content = QStringLiteral("%1px").arg(24 - 2 - 2 * padding);
    std::vector<Setter> setters{Literal("min-height", content),   Literal("max-height", content),
                                Literal("min-width", content),    Literal("max-width", content),
                                Literal("padding", QStringLiteral("%1px").arg(padding)),
                                Dynamic("background-color", "ControlFillColorDefault"),
                                Literal("border", "1px solid"),   Dynamic("border-color", "ControlStrokeColorDefault"),
                                Dynamic("color", "TextFillColorPrimary"), Literal("font-weight", "400")};
    // An empty radius leaves the declaration out altogether instead of writing one without a
    // value.
    if (!cornerRadius.isEmpty()) setters.push_back(Literal("border-radius", cornerRadius));
    styles.Add(StyleRule{Buttons(styleClass), std::move(setters)});
}

// Shared by the hover and focus rules, so both states look alike; the weight is the one thing the
// two calling classes vary.
std::vector<Setter> Hovered(const char* weight) {
    return {Dynamic("background-color", "ControlFillColorSecondary"),
            Dynamic("border-color", "ControlStrokeColorSecondary"), Literal("border-width", "1px"),
            Dynamic("color", "TextFillColorPrimary"), Literal("font-weight", QString::fromLatin1(weight))};
}

// The weight goes back to 400 here, so a disabled edit button loses the 500 it has under the
// pointer.
std::vector<Setter> Disabled() {
    return {Dynamic("background-color", "ControlFillColorDisabled"),
            Dynamic("border-color", "ControlStrokeColorDisabled"), Literal("border-width", "1px"),
            Dynamic("color", "TextFillColorDisabled"), Literal("font-weight", "400")};
}

} // namespace

void TextBoxButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    const QString c = QStringLiteral("textBoxButton");
    AddBase(styles, c, 2, QStringLiteral("6px"));
    styles.Add(StyleRule{Buttons(c, ":hover"), Hovered("400")});
    styles.Add(StyleRule{Buttons(c, ":focus"), Hovered("400")});
    // Added last so that the disabled colours win over an equally specific hover or focus rule.
    styles.Add(StyleRule{Buttons(c, ":disabled"), Disabled()});
}

void EditButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    const QString c = QStringLiteral("editButton");
    AddBase(styles, c, 0, QStringLiteral("5px"));
    styles.Add(StyleRule{Buttons(c, ":hover"), Hovered("500")});
    styles.Add(StyleRule{Buttons(c, ":focus"), Hovered("500")});
    styles.Add(StyleRule{Buttons(c, ":disabled"), Disabled()});
}

void InlineButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    StyleRules::MergeControlResources(styles);
    const QString c = QStringLiteral("inlineButton");
    AddBase(styles, c, 2, QStringLiteral("5px"));
    // Neither the text colour nor the border width is set here, so both stay as the base rule gave
    // them.
    styles.Add(StyleRule{Buttons(c, ":hover"),
                         {Dynamic("background-color", "ControlFillColorSecondary"),
                          Dynamic("border-color", "ControlStrokeColorSecondary"), Literal("font-weight", "500")}});
    styles.Add(StyleRule{Buttons(c, ":focus"),
                         {Dynamic("background-color", "ControlFillColorSecondary"),
                          Dynamic("border-color", "ControlStrokeColorSecondary"), Literal("font-weight", "500")}});
    // A pressed button is normally hovered as well, so this rule has to follow the hover and focus
    // rules for its tertiary fill to show.
    styles.Add(StyleRule{Buttons(c, ":pressed"),
                         {Dynamic("background-color", "ControlFillColorTertiary"),
                          Dynamic("border-color", "ControlStrokeColorSecondary"), Literal("font-weight", "500")}});
    styles.Add(StyleRule{Buttons(c, ":disabled"),
                         {Dynamic("background-color", "ControlFillColorDisabled"),
                          Dynamic("border-color", "ControlStrokeColorDisabled"),
                          Dynamic("color", "TextFillColorDisabled"), Literal("font-weight", "400")}});
    // An icon in the button is drawn 12 by 12.
    styles.Add(StyleRule{Buttons(c), {Literal("qproperty-iconSize", "12px 12px")}});
}

} // namespace Lumo::Controls::Core
