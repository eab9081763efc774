#pragma once
// Menu entries: their sizes, paddings and state colours, through six style classes on the entries
// (the QAction's dynamic property "classes"): "mainMenuItem" and "dialogMenuItem" for the top-level
// entries of the main window's and the dialog windows' menu bars, "subMenuItem" and "parentMenuItem"
// for ordinary entries and entries that open a sub-menu, "contextMenuItem" for the entries of
// context menus and drop-down button menus, and "shortcutMenuItem", which only places the shortcut
// text.
//
// A Qt style sheet selects widgets, never actions, so the file is in two halves: Populate gives menus
// and menu bars the frames a sheet can reach, and EntryRules holds the entry rules in their order,
// which MenuEntryStyle reads to size and draw each entry. A view may give one entry a padding or a
// height of its own (the dynamic properties below); such a local value wins over every rule.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class QAction;

namespace Lumo::Controls::Core {

// The parts of an entry that the rules address.
enum class MenuEntryPart {
    Entry,       // the entry itself (its layout area)
    Header,      // the presenter of the entry's text
    Chevron,     // the arrow of an entry that opens a sub-menu
    GestureText, // the shortcut text
    ToggleIcon,  // the check mark of a checkable entry
    Icon,        // the entry's path icon
};

enum class MenuEntryProperty {
    Background,
    Foreground,
    Height,
    MinHeight,
    Width,
    MinWidth,
    MaxWidth,
    MaxHeight,
    Padding,
    Margin,
    VerticalAlignment,
    HorizontalAlignment,
    VerticalContentAlignment,
    Opacity,
    Fill,
    GridColumn,
};
inline constexpr std::size_t MenuEntryPropertyCount = 16;

// The states a rule can require; every state it names must hold.
namespace MenuEntryState {
inline constexpr std::uint8_t PointerOver = 1;
inline constexpr std::uint8_t Focus = 2;
inline constexpr std::uint8_t Pressed = 4;
inline constexpr std::uint8_t Disabled = 8;
inline constexpr std::uint8_t Open = 16; // the entry's sub-menu (or a top-level entry's menu) is showing
} // namespace MenuEntryState

// A number, a thickness (left, top, right, bottom), a palette key, a fixed colour or an alignment.
using MenuEntryValue = std::variant<double, QMarginsF, QString, QColor, Qt::Alignment>;

struct MenuEntrySetter {
    MenuEntryProperty Property;
    MenuEntryValue Value;
};

struct MenuEntryRule {
    QString Class; // the entry's class; empty for every entry
    std::uint8_t States;
    MenuEntryPart Part;
    std::vector<MenuEntrySetter> Setters;
    // The class of a drop-down button whose menu holds the entry; empty for any menu.
    QString Within = {};
};

// Shorthands for the setters of entry rules.
namespace MenuEntrySetters {
MenuEntrySetter Key(MenuEntryProperty property, const char* paletteKey);
MenuEntrySetter Number(MenuEntryProperty property, double value);
MenuEntrySetter Thickness(MenuEntryProperty property, double left, double top, double right, double bottom);
MenuEntrySetter Align(MenuEntryProperty property, Qt::Alignment alignment);
// The fixed transparent brush #00FFFFFF.
MenuEntrySetter Transparent(MenuEntryProperty property);
} // namespace MenuEntrySetters

// The values the rules give one part, per property; unset where no rule matched.
struct MenuEntryPartLook {
    std::array<std::optional<MenuEntryValue>, MenuEntryPropertyCount> Values;

    const std::optional<MenuEntryValue>& operator[](MenuEntryProperty property) const {
        return Values[static_cast<std::size_t>(property)];
    }
    std::optional<double> Number(MenuEntryProperty property) const;
    std::optional<QMarginsF> Thickness(MenuEntryProperty property) const;
    // A palette key or a fixed colour.
    std::optional<std::variant<QString, QColor>> Brush(MenuEntryProperty property) const;
};

class MenuItemStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/MenuItemStyles");
    static inline const QString MainMenuItemClass = QStringLiteral("mainMenuItem");
    static inline const QString DialogMenuItemClass = QStringLiteral("dialogMenuItem");
    static inline const QString ParentMenuItemClass = QStringLiteral("parentMenuItem");
    static inline const QString SubMenuItemClass = QStringLiteral("subMenuItem");
    static inline const QString ContextMenuItemClass = QStringLiteral("contextMenuItem");
    static inline const QString ShortcutMenuItemClass = QStringLiteral("shortcutMenuItem");

    // An entry's own padding (QMarginsF, left, top, right, bottom) and height (a number), set by a view.
    static constexpr const char* LocalPaddingProperty = "menuItemPadding";
    static constexpr const char* LocalHeightProperty = "menuItemHeight";

    // The frames of menus and menu bars.
    static void Populate(PresentationServices::StyleCollection& styles);

    // The entry rules in file order: a later rule wins over an earlier one, property by property.
    static const std::vector<MenuEntryRule>& EntryRules();
    // What the rules of the style files give one part of an entry with these classes in these states,
    // in a menu of a drop-down button with the classes `within` (the drop-down toolbar button's
    // entry rules come first, as its file comes before this one).
    static MenuEntryPartLook Resolve(const QStringList& classes, const QStringList& within, std::uint8_t states,
                                     MenuEntryPart part);

    // The style classes of an entry, and putting one on it (a view's entries are QActions).
    static QStringList ClassesOf(const QAction* entry);
    static void AddClass(QAction* entry, const QString& styleClass);
    // Gives one entry a padding or a height of its own.
    static void SetLocalPadding(QAction* entry, const QMarginsF& padding);
    static void SetLocalHeight(QAction* entry, double height);
};

} // namespace Lumo::Controls::Core
