#include "Controls.Core/Styles/ListBoxStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "PresentationServices/Styling/StyleClasses.h"

namespace Lumo::Controls::Core {

using PresentationServices::Selectors::WithClass;
using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
using StyleRules::Tinted;

void ListBoxStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The frame: a 1-wide outline with corners of radius 7; the header band and the list round their
    // own outer corners to match, since a style sheet does not clip children to the frame.
    styles.Add(StyleRule{WithClass(QStringLiteral("QFrame"), QStringLiteral("roundedListClip")),
                         {Literal("border", "1px solid"), Dynamic("border-color", "ControlStrokeColorDefault"),
                          Literal("border-radius", "7px"), Dynamic("background-color", "ContentBackgroundColor")}});
    styles.Add(StyleRule{WithClass(QStringLiteral("QFrame"), QStringLiteral("headerBorder")),
                         {Dynamic("background-color", "SystemChromeMediumColor"), Literal("border", "0px none"),
                          Literal("border-bottom", "1px solid"), Dynamic("border-bottom-color", "ControlStrokeColorDefault"),
                          Literal("border-top-left-radius", "6px"), Literal("border-top-right-radius", "6px")}});
    const QString list = WithClass(QStringLiteral("QListView"), QStringLiteral("listBox"));
    styles.Add(StyleRule{list,
                         {Dynamic("background-color", "ContentBackgroundColor"), Dynamic("color", "TextFillColorPrimary"),
                          Literal("font-size", "12px"), Literal("padding", "0px"), Literal("border", "0px none"),
                          Literal("border-bottom-left-radius", "6px"), Literal("border-bottom-right-radius", "6px")}});
    // Row fills for the lists that paint their own rows and carry the two colour properties; a plain
    // list view has no such properties (the style would warn on every polish) and draws its rows itself.
    styles.Add(StyleRule{list + QStringLiteral("[classes~=\"paintsOwnRowFills\"]"),
                         {Dynamic("qproperty-ItemPointerOverBackground", "SubtleFillColor"),
                          Dynamic("qproperty-ItemSelectedBackground", "SystemAccentColorLight2")}});
    styles.Add(StyleRule{list + QStringLiteral(":disabled"), {Dynamic("background-color", "ControlFillColorDisabled")}});
    // A plain list of text rows (the aspect list): rows 26 high with the text 10 in from the left, a
    // subtle fill under the pointer, the light accent at 0.6 under the selection, the other rows' text
    // at 0.9.
    const QString regular = WithClass(QStringLiteral("QListView"), QStringLiteral("regularListBox"));
    styles.Add(StyleRule{regular + QStringLiteral("::item"),
                         {Literal("height", "26px"), Literal("padding", "0px 0px 0px 10px"), Literal("border", "0px none"),
                          Tinted("color", "TextFillColorPrimary", 0.9)}});
    styles.Add(StyleRule{regular + QStringLiteral("::item:hover"), {Dynamic("background-color", "SubtleFillColor")}});
    styles.Add(StyleRule{regular + QStringLiteral("::item:selected"),
                         {Tinted("background-color", "SystemAccentColorLight2", 0.6),
                          Dynamic("color", "TextFillColorPrimary")}});
    // Row texts keep the primary colour, also in a disabled list.
    for (const QString& state : {QString(), QStringLiteral(":disabled")})
        styles.Add(StyleRule{list + state + QStringLiteral(" QLabel"), {Dynamic("color", "TextFillColorPrimary")}});
    const QString header = WithClass(QStringLiteral("QWidget"), QStringLiteral("listBoxHeader"));
    for (const QString& state : {QString(), QStringLiteral(":disabled")})
        styles.Add(StyleRule{header + state + QStringLiteral(" QLabel"),
                             {Dynamic("color", "TextFillColorPrimary"), Literal("font-size", "12px"),
                              Literal("font-weight", "400"), Literal("padding", "0px"),
                              Literal("background-color", "transparent")}});
}

} // namespace Lumo::Controls::Core
