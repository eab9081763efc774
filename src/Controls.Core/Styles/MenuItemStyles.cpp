/*
 * Builds an ordered table of menu entry rules and works out from it how one part of an entry looks
 * in given states. EntryRules builds the table on first use; Resolve lays the setters of each
 * matching rule over the earlier ones, after those of the drop-down toolbar button, and the typed
 * getters of MenuEntryPartLook read the result. The classes that rules are matched against are
 * kept in a dynamic property of each QAction, which AddClass writes and ClassesOf reads. Populate
 * is separate from this: it adds the sheet rules for the frames and separators.
 */
#include "Controls.Core/Styles/MenuItemStyles.h"

#include "Controls.Core/Styles/StyleRuleHelpers.h"
#include "Controls.Core/Styles/ToolbarButtonStyles.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QAction>

namespace Lumo::Controls::Core {

using PresentationServices::StyleRule;
using StyleRules::Dynamic;
using StyleRules::Literal;

namespace MenuEntrySetters {

// The key stays text in the rule, so the table, which is built once, holds no palette colours;
// whoever reads the look has to turn the key into a colour.
MenuEntrySetter Key(MenuEntryProperty property, const char* paletteKey) {
    return {property, QString::fromLatin1(paletteKey)};
}
// The double parameter turns whole numbers such as 28 into the variant's double, the one
// alternative that MenuEntryPartLook::Number returns.
MenuEntrySetter Number(MenuEntryProperty property, double value) {
    return {property, value};
}
MenuEntrySetter Thickness(MenuEntryProperty property, double left, double top, double right, double bottom) {
    return {property, QMarginsF(left, top, right, bottom)};
}
// An alignment has no typed getter in MenuEntryPartLook; it is read through operator[].
MenuEntrySetter Align(MenuEntryProperty property, Qt::Alignment alignment) {
    return {property, alignment};
}
// fromRgba keeps the alpha of 0, whereas QColor's constructor from a QRgb would ignore it and give
// opaque white. The result still counts as a set value, so Brush returns a colour for it and not
// nullopt.
MenuEntrySetter Transparent(MenuEntryProperty property) {
    return {property, QColor::fromRgba(0x00FFFFFFu)};
}

} // namespace MenuEntrySetters

namespace {
namespace MenuRuleBuilding {

using P = MenuEntryProperty;
using Part = MenuEntryPart;
namespace S = MenuEntryState;

using namespace MenuEntrySetters;

// The look of a top-level or in-menu entry itself: background, text, height 28, padding 10, 0, 10, 0.
std::vector<MenuEntrySetter> Entry28(MenuEntrySetter background) {
    return {std::move(background), Key(P::Foreground, "TextFillColorPrimary"), Number(P::Height, 28),
            Thickness(P::Padding, 10, 0, 10, 0), Align(P::VerticalAlignment, Qt::AlignVCenter)};
}
// The header presenter under pointer-over, focus, press and open: transparent, primary text.
std::vector<MenuEntrySetter> HeaderActive() {
    return {Transparent(P::Background), Key(P::Foreground, "TextFillColorPrimary")};
}
// A disabled entry can also be under the pointer, so the rules using this follow the pointer-over,
// focus and pressed rules of their class.
std::vector<MenuEntrySetter> HeaderDisabled() {
    return {Transparent(P::Background), Key(P::Foreground, "TextFillColorDisabled")};
}

std::vector<MenuEntryRule> BuildRules() {
    const QString main = MenuItemStyles::MainMenuItemClass;
    const QString dialog = MenuItemStyles::DialogMenuItemClass;
    const QString parent = MenuItemStyles::ParentMenuItemClass;
    const QString sub = MenuItemStyles::SubMenuItemClass;
    const QString context = MenuItemStyles::ContextMenuItemClass;
    const QString shortcut = MenuItemStyles::ShortcutMenuItemClass;
    std::vector<MenuEntryRule> rules;
    // Leaves Within empty, so each rule added here holds in any menu. The order of the calls is
    // the order of precedence.
    const auto add = [&rules](const QString& cls, std::uint8_t states, Part part, std::vector<MenuEntrySetter> setters) {
        rules.push_back(MenuEntryRule{cls, states, part, std::move(setters)});
    };

    // Main menu entries.
    add(main, 0, Part::Entry, Entry28(Key(P::Background, "SolidBackgroundFillColorBase")));
    add(main, S::PointerOver, Part::Header, HeaderActive());
    add(main, S::Focus, Part::Header, HeaderActive());
    add(main, S::Pressed, Part::Header, HeaderActive());
    // With the pointer over a disabled entry the states are 1 + 8 = 9: the pointer-over rule sets
    // the primary text key first, then this one replaces it with the disabled key.
    add(main, S::Disabled, Part::Header, HeaderDisabled());
    // Comes after the disabled rule, so an entry that is both open and disabled (24) ends with the
    // primary text key.
    add(main, S::Open, Part::Header, HeaderActive());

    // Dialog menu entries: another background and no look of their own while open.
    add(dialog, 0, Part::Entry, Entry28(Key(P::Background, "SolidBackgroundFillColorSecondary")));
    add(dialog, S::PointerOver, Part::Header, HeaderActive());
    add(dialog, S::Focus, Part::Header, HeaderActive());
    add(dialog, S::Pressed, Part::Header, HeaderActive());
    add(dialog, S::Disabled, Part::Header, HeaderDisabled());

    // Entries that open a sub-menu; the chevron keeps the primary text colour in every state.
    add(parent, 0, Part::Entry, Entry28(Transparent(P::Background)));
    add(parent, 0, Part::Chevron,
        {Number(P::Width, 6), Number(P::Height, 12), Thickness(P::Margin, 0, 0, 0, 0),
         Align(P::VerticalAlignment, Qt::AlignVCenter), Key(P::Fill, "TextFillColorPrimary")});
    // Requires no state, so these alignments hold in all states; the state rules below set only
    // background and foreground and leave them in place.
    add(parent, 0, Part::Header,
        {Align(P::VerticalAlignment, Qt::AlignVCenter), Align(P::VerticalContentAlignment, Qt::AlignVCenter)});
    add(parent, S::PointerOver, Part::Header, HeaderActive());
    add(parent, S::Focus, Part::Header, HeaderActive());
    add(parent, S::Pressed, Part::Header, HeaderActive());
    add(parent, S::Disabled, Part::Header, HeaderDisabled());
    add(parent, S::Open, Part::Header, HeaderActive());

    // Ordinary entries inside a menu: a disabled header is also drawn at 0.7; icons 14 by 14; the
    // check mark moves into the icon column, so it lines up with the neighbours' icons.
    add(sub, 0, Part::Entry, Entry28(Transparent(P::Background)));
    add(sub, S::PointerOver, Part::Header, HeaderActive());
    add(sub, S::Focus, Part::Header, HeaderActive());
    add(sub, S::Pressed, Part::Header, HeaderActive());
    add(sub, S::Disabled, Part::Header,
        {Transparent(P::Background), Number(P::Opacity, 0.7), Key(P::Foreground, "TextFillColorDisabled")});
    // The base look of the icon. The state rules that follow replace only its foreground, so size,
    // alignment and margin stay. Focus has no icon rule: an entry that only has the focus keeps
    // the secondary colour.
    add(sub, 0, Part::Icon,
        {Number(P::Width, 14), Number(P::MaxWidth, 14), Number(P::Height, 14), Number(P::MaxHeight, 14),
         Align(P::VerticalAlignment, Qt::AlignVCenter), Align(P::HorizontalAlignment, Qt::AlignHCenter),
         Thickness(P::Margin, 0, 0, 0, 0), Key(P::Foreground, "TextFillColorSecondary")});
    add(sub, S::PointerOver, Part::Icon, {Key(P::Foreground, "TextFillColorPrimary")});
    add(sub, S::Pressed, Part::Icon, {Key(P::Foreground, "TextFillColorPrimary")});
    add(sub, S::Disabled, Part::Icon, {Key(P::Foreground, "TextFillColorDisabled")});
    add(sub, 0, Part::ToggleIcon, {Number(P::GridColumn, 1), Number(P::Width, 14), Number(P::Height, 14)});

    // Context and drop-down menu entries: no fixed height, as tall as their content plus 5 and 5.
    add(context, 0, Part::Entry,
        {Thickness(P::Padding, 15, 5, 0, 5), Transparent(P::Background), Key(P::Foreground, "TextFillColorPrimary")});
    add(context, S::PointerOver, Part::Header, HeaderActive());
    add(context, S::Focus, Part::Header, HeaderActive());
    add(context, S::Pressed, Part::Header, HeaderActive());
    add(context, S::Disabled, Part::Header, HeaderDisabled());
    // The shortcut text: 24 before it and 12 after it.
    add(shortcut, 0, Part::GestureText, {Thickness(P::Margin, 24, 0, 12, 0)});
    // Merging goes by property: an entry with both the parent and the context class takes the
    // margin 24, 0, 10, 0 from here but keeps the Fill of the parent rule, since this one sets
    // none.
    add(context, 0, Part::Chevron, {Number(P::Width, 6), Number(P::Height, 12), Thickness(P::Margin, 24, 0, 10, 0)});
    // Sets no width or height, unlike the icon rule of ordinary entries, so for the context class
    // alone these rules leave the icon size unset.
    add(context, 0, Part::Icon,
        {Align(P::VerticalAlignment, Qt::AlignVCenter), Align(P::HorizontalAlignment, Qt::AlignHCenter),
         Thickness(P::Margin, 0, 0, 0, 0), Key(P::Foreground, "TextFillColorSecondary")});
    add(context, S::PointerOver, Part::Icon, {Key(P::Foreground, "TextFillColorPrimary")});
    add(context, S::Pressed, Part::Icon, {Key(P::Foreground, "TextFillColorPrimary")});
    add(context, S::Disabled, Part::Icon, {Key(P::Foreground, "TextFillColorDisabled")});
    return rules;
}

} // namespace MenuRuleBuilding
} // namespace

// Gives nullopt both for an unset property and for one holding another type: a Height of 28 comes
// back as 28, while a Padding, which holds margins, comes back empty.
std::optional<double> MenuEntryPartLook::Number(MenuEntryProperty property) const {
    const auto& value = (*this)[property];
    if (!value) return std::nullopt;
    // get_if takes a pointer to the variant inside the optional and returns null on another type,
    // where std::get would throw.
    if (const auto* number = std::get_if<double>(&*value)) return *number;
    return std::nullopt;
}

std::optional<QMarginsF> MenuEntryPartLook::Thickness(MenuEntryProperty property) const {
    const auto& value = (*this)[property];
    if (!value) return std::nullopt;
    if (const auto* thickness = std::get_if<QMarginsF>(&*value)) return *thickness;
    return std::nullopt;
}

// Narrows the stored value to the two kinds a brush can have. A palette key is passed on as text,
// still to be looked up by the caller.
std::optional<std::variant<QString, QColor>> MenuEntryPartLook::Brush(MenuEntryProperty property) const {
    const auto& value = (*this)[property];
    if (!value) return std::nullopt;
    if (const auto* key = std::get_if<QString>(&*value)) return std::variant<QString, QColor>(*key);
    if (const auto* colour = std::get_if<QColor>(&*value)) return std::variant<QString, QColor>(*colour);
    return std::nullopt;
}

void MenuItemStyles::Populate(PresentationServices::StyleCollection& styles) {
    // The bar lets its window show through: each top-level entry fills its own box from its class.
    // The sheet leaves the entries of bars and menus to the style under it (MenuEntryStyle), which it
    // does only where it is told that style can draw over a coloured background.
    styles.Add(StyleRule{QStringLiteral("QMenuBar"),
                         {Literal(QStringLiteral("background-color"), QStringLiteral("transparent")),
                          Literal(QStringLiteral("border"), QStringLiteral("none")),
                          Literal(QStringLiteral("spacing"), QStringLiteral("0px")),
                          Literal(QStringLiteral("-qt-style-features"), QStringLiteral("background-color"))}});
    styles.Add(StyleRule{QStringLiteral("QMenu"),
                         {Literal(QStringLiteral("padding"), QStringLiteral("4px")),
                          Literal(QStringLiteral("-qt-style-features"), QStringLiteral("background-color"))}});
    // With 4px above and below the 1px line a separator takes 9px of height, and the line stops
    // 8px short of each side.
    styles.Add(StyleRule{QStringLiteral("QMenu::separator"),
                         {Literal(QStringLiteral("height"), QStringLiteral("1px")),
                          Dynamic(QStringLiteral("background-color"), QStringLiteral("ControlStrokeColorDefault")),
                          Literal(QStringLiteral("margin"), QStringLiteral("4px 8px"))}});
}

const std::vector<MenuEntryRule>& MenuItemStyles::EntryRules() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The initialisation of a local static is thread-safe.
    static const std::vector<MenuEntryRule> rules = MenuRuleBuilding::BuildRules();
    return rules;
}

// Starts with every property unset and overwrites as rules match. For the icon of a subMenuItem
// entry in states 9 (pointer over and disabled) the foreground goes from secondary to primary to
// disabled, while the width stays 14 from the base rule. An entry's local padding and height are
// not included, because no entry is passed in; the caller has to read those properties itself.
MenuEntryPartLook MenuItemStyles::Resolve(const QStringList& classes, const QStringList& within, std::uint8_t states,
                                           MenuEntryPart part) {
    MenuEntryPartLook look;
    const auto apply = [&](const std::vector<MenuEntryRule>& rules) {
        for (const MenuEntryRule& rule : rules) {
            // The mask test asks that all states of the rule hold and ignores extra ones: a rule
            // with 0 passes in any state, and one for Open (16) fails when states is 1.
            if (rule.Part != part || (rule.States & states) != rule.States) continue;
            // An empty class lets a rule reach entries without classes as well. The order of the
            // classes on the entry plays no part, only that of the rules.
            if (!rule.Class.isEmpty() && !classes.contains(rule.Class)) continue;
            if (!rule.Within.isEmpty() && !within.contains(rule.Within)) continue;
            // The enum value is the array index, so MenuEntryPropertyCount must grow with
            // MenuEntryProperty or this writes past the end.
            for (const MenuEntrySetter& setter : rule.Setters)
                look.Values[static_cast<std::size_t>(setter.Property)] = setter.Value;
        }
    };
    // Has to run before EntryRules: there is no ranking by specificity, so where both set a
    // property the second table wins, even over a rule narrowed by Within.
    apply(DropDownToolbarButtonStyles::MenuEntryRules());
    apply(EntryRules());
    return look;
}

// A null entry and one without the property both give an empty list.
QStringList MenuItemStyles::ClassesOf(const QAction* entry) {
    return entry ? entry->property(PresentationServices::StyleClasses::PropertyName).toStringList() : QStringList();
}

// Adding a class twice changes nothing. ClassesOf returns a copy, so the longer list has to be
// written back with setProperty.
void MenuItemStyles::AddClass(QAction* entry, const QString& styleClass) {
    if (!entry) return;
    QStringList classes = ClassesOf(entry);
    if (classes.contains(styleClass)) return;
    classes << styleClass;
    entry->setProperty(PresentationServices::StyleClasses::PropertyName, classes);
}

// QVariant has no constructor for QMarginsF, hence fromValue; a reader gets it back with
// value<QMarginsF>(). A second call replaces the first padding, and a null entry is ignored.
void MenuItemStyles::SetLocalPadding(QAction* entry, const QMarginsF& padding) {
    if (entry) entry->setProperty(LocalPaddingProperty, QVariant::fromValue(padding));
}

// Stored as a double. A height of 0 is still a set property, distinct from an entry that was never
// given one.
void MenuItemStyles::SetLocalHeight(QAction* entry, double height) {
    if (entry) entry->setProperty(LocalHeightProperty, height);
}

} // namespace Lumo::Controls::Core
