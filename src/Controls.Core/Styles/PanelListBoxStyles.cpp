/*
 * Builds the look of a card list as rules appended to the caller's collection. The list's own
 * rules strip it and its items of background and frame, and the card rules then draw the visible
 * outline and text. Card selectors are not nested under the list, so a QFrame with the card class
 * gets them anywhere. Colours go in as resource keys, sizes as literal text.
 */
#include "Controls.Core/Styles/PanelListBoxStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

void PanelListBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The list draws nothing and never scrolls sideways; its items are at least 110 high with 6 below,
    // and stay transparent in every state, so only the card shows state.
    const QString list = WithClass(QStringLiteral("QListView"), QStringLiteral("panelListBox"));
    styles.Add(StyleRule{list,
                         {Literal("background-color", "transparent"), Dynamic("color", "TextFillColorPrimary"),
                          Literal("border", "0px none"), Literal("padding", "0px")}});
    // With no border or padding, a row takes at least 110 + 6 = 116 px; the margin is what
    // separates the cards.
    styles.Add(StyleRule{list + QStringLiteral("::item"),
                         {Literal("min-height", "110px"), Literal("padding", "0px"), Literal("margin", "0px 0px 6px 0px"),
                          Literal("background-color", "transparent"), Literal("border", "0px none")}});
    for (const QString& state : {QStringLiteral("::item:hover"), QStringLiteral("::item:selected"),
                                 QStringLiteral("::item:selected:focus"), QStringLiteral("::item:selected:hover")})
        styles.Add(StyleRule{list + state, {Literal("background-color", "transparent")}});

    const QString card = WithClass(QStringLiteral("QFrame"), QStringLiteral("applicationPanel"));
    // The border shorthand also covers colour, so border-color has to follow it. Content starts 2
    // + 7 = 9 px from the top edge and 2 + 10 = 12 px from the left.
    styles.Add(StyleRule{card,
                         {Dynamic("background-color", "ContentBackgroundColor"), Literal("border", "2px solid"),
                          Dynamic("border-color", "ControlStrokeColorDefault"), Literal("border-radius", "7px"),
                          Literal("padding", "7px 10px 7px 10px")}});
    // Only the colour changes; the width stays 2px, so the content does not shift under the
    // pointer.
    styles.Add(StyleRule{card + QStringLiteral(":hover"), {Dynamic("border-color", "ControlStrokeColorSecondary")}});
    // After the pointer rule: a chosen card under the pointer keeps the accent.
    const QString chosen = card + QStringLiteral("[classes~=\"selected\"]");
    // The empty state is the card at rest. Its attribute selector weighs the same as :hover, so
    // order decides between them.
    for (const QString& state : {QString(), QStringLiteral(":hover")})
        styles.Add(StyleRule{chosen + state, {Dynamic("border-color", "SystemAccentColor")}});
    // The space is the descendant combinator: the label may sit at any depth inside the card.
    styles.Add(StyleRule{card + QStringLiteral(" ") + WithClass(QStringLiteral("QLabel"), QStringLiteral("panelTitle")),
                         {Dynamic("color", "TextFillColorPrimary"), Literal("font-size", "16px"), Literal("font-weight", "500"),
                          Literal("border", "0px none"), Literal("padding", "0px")}});
    styles.Add(StyleRule{card + QStringLiteral(" ") + WithClass(QStringLiteral("QLabel"), QStringLiteral("panelDescription")),
                         {Dynamic("color", "TextFillColorSecondary"), Literal("font-size", "12px"),
                          Literal("margin", "1px 0px 0px 0px"), Literal("border", "0px none"), Literal("padding", "0px")}});
}

} // namespace Lumo::Controls::Core
