/*
 * Styles two kinds of toolbar push button, a plain one and one that opens a menu, and supplies the
 * rules for that menu's entries. Both Populate methods take the button's face and its states from
 * AddFaceRules and then add what is particular to their class. The menu entries do not go through
 * the style collection: MenuEntryRules returns them as a separate list of typed setters. Order
 * matters in both places, since a later style sheet rule of equal weight replaces an earlier one.
 */
#include "Controls.Core/Styles/ToolbarButtonStyles.h"

#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.Core/Styles/StyleRuleHelpers.h"

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;
namespace Selectors = PresentationServices::Selectors;

namespace {

// The face of a square toolbar button in its states; `button` is the selector of the button.
void AddFaceRules(PresentationServices::StyleCollection& styles, const QString& button) {
    // The resting face. The state rules below change colours only, so padding, border width and
    // radius stay put and the content does not shift between states.
    styles.Add(StyleRule{button,
                         {Literal(QStringLiteral("padding"), QStringLiteral("2px 3px 2px 3px")),
                          Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorDefault")),
                          Literal(QStringLiteral("border"), QStringLiteral("1px solid")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorDefault")),
                          Literal(QStringLiteral("border-radius"), QStringLiteral("5px")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorPrimary"))}});
    // Pointer and keyboard focus get the same colours, from one rule each.
    const QString states[] = {button + QStringLiteral(":hover"), button + QStringLiteral(":focus")};
    for (const QString& state : states)
        styles.Add(StyleRule{state,
                             {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorSecondary")),
                              Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorSecondary"))}});
    // Has to come after the hover rule, because a button held down by the mouse is hovered too and
    // would otherwise keep the secondary fill.
    styles.Add(StyleRule{button + QStringLiteral(":pressed"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorTertiary")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorSecondary"))}});
    // Also sets the text colour, which the other states leave as the resting rule has it.
    styles.Add(StyleRule{button + QStringLiteral(":disabled"),
                         {Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlFillColorDisabled")),
                          Dynamic(QStringLiteral("border-color"), QStringLiteral("ControlStrokeColorDisabled")),
                          Dynamic(QStringLiteral("color"), QStringLiteral("TextFillColorDisabled"))}});
}

} // namespace

void ToolbarButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString button = Selectors::WithClass(QStringLiteral("QPushButton"), ToolbarButtonClass);
    AddFaceRules(styles, button);
    // Lifts any minimum width that a less specific rule sets for push buttons, so a narrow square
    // face stays possible.
    styles.Add(StyleRule{button, {Literal(QStringLiteral("min-width"), QStringLiteral("0px"))}});
}

void DropDownToolbarButtonStyles::Populate(PresentationServices::StyleCollection& styles) {
    const QString button = Selectors::WithClass(QStringLiteral("QPushButton"), DropDownToolbarButtonClass);
    // The face rules go in first because their padding shorthand sets all four sides. The rule
    // below has the same selector and then replaces the left side alone, from 3px to 5px; in the
    // opposite order the shorthand would undo it.
    AddFaceRules(styles, button);
    // The glyph keeps the left part of the 42-wide face; the chevron stands 4 from the right edge.
    styles.Add(StyleRule{button,
                         {Literal(QStringLiteral("min-width"), QStringLiteral("0px")),
                          Literal(QStringLiteral("text-align"), QStringLiteral("left")),
                          Literal(QStringLiteral("padding-left"), QStringLiteral("5px"))}});
    // Styles the arrow that Qt draws on a push button with a menu. Its position is measured in the
    // padding rectangle, inside the border, and the "right" offset pushes the 8 by 8 mark
    // leftwards from the centre of the right edge.
    styles.Add(StyleRule{button + QStringLiteral("::menu-indicator"),
                         {Literal(QStringLiteral("subcontrol-origin"), QStringLiteral("padding")),
                          Literal(QStringLiteral("subcontrol-position"), QStringLiteral("center right")),
                          Literal(QStringLiteral("right"), QStringLiteral("4px")),
                          Literal(QStringLiteral("width"), QStringLiteral("8px")),
                          Literal(QStringLiteral("height"), QStringLiteral("8px"))}});
}

// The list is built on the first call and kept for the life of the program, so callers may hold on
// to the reference.
const std::vector<MenuEntryRule>& DropDownToolbarButtonStyles::MenuEntryRules() {
    using P = MenuEntryProperty;
    using Part = MenuEntryPart;
    using namespace MenuEntrySetters;
    namespace S = MenuEntryState;
    // A lambda called on the spot lets the constant list be built with local helpers; C++ runs the
    // initialiser of a local static once, even when several threads arrive together.
    static const std::vector<MenuEntryRule> rules = [] {
        // Stamps every rule with the drop-down button's class, so that none can be added without
        // it by mistake. The setters are taken by value and moved on.
        const auto within = [](std::uint8_t states, Part part, std::vector<MenuEntrySetter> setters) {
            return MenuEntryRule{QString(), states, part, std::move(setters), DropDownToolbarButtonClass};
        };
        // Makes a list with a single foreground setter. Despite its name it serves the icon rules
        // as well as the header rules.
        const auto header = [](const char* key) {
            return std::vector<MenuEntrySetter>{Key(P::Foreground, key)};
        };
        // Within the icon and header groups the disabled rule stands last. Focus has a rule for
        // the header but none for the icon, so this list leaves the icon's secondary colour alone
        // when an entry is focused.
        return std::vector<MenuEntryRule>{
            within(0, Part::Entry,
                   {Transparent(P::Background), Key(P::Foreground, "TextFillColorPrimary"),
                    Thickness(P::Padding, 8, 3, 0, 5), Number(P::Height, 30), Number(P::MinHeight, 30)}),
            within(S::PointerOver, Part::Header, header("TextFillColorPrimary")),
            within(S::Focus, Part::Header, header("TextFillColorPrimary")),
            within(S::Pressed, Part::Header, header("TextFillColorPrimary")),
            within(S::Disabled, Part::Header, header("TextFillColorDisabled")),
            // The icon's size and margins set its proportions inside the toolkit's icon slot.
            within(0, Part::Icon,
                   {Align(P::VerticalAlignment, Qt::AlignVCenter), Align(P::HorizontalAlignment, Qt::AlignHCenter),
                    Number(P::Width, 100), Number(P::MinWidth, 100), Number(P::Height, 100), Number(P::MinHeight, 100),
                    Thickness(P::Margin, 8, 0, 8, 0), Key(P::Foreground, "TextFillColorSecondary")}),
            within(S::PointerOver, Part::Icon, header("TextFillColorPrimary")),
            within(S::Pressed, Part::Icon, header("TextFillColorPrimary")),
            within(S::Disabled, Part::Icon, header("TextFillColorDisabled")),
        };
    }();
    return rules;
}

} // namespace Lumo::Controls::Core
