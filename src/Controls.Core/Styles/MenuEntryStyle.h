#pragma once
// The painted half of the menu item styles. The style classes of menu entries sit on QActions, which
// a Qt style sheet cannot select, so this style sizes and draws the entries of every menu and menu
// bar itself: the entry rules of MenuItemStyles give each entry its height, padding, header colour
// and opacity, icon size and colour, check-mark place, chevron and shortcut margins, in their order;
// what they leave unset keeps the toolkit's own menu look (the rounded highlight of the entry under
// the pointer, the check mark's shape, an entry without classes). Lies over the toolkit style, under
// the application style sheet, which still draws the menus' frames and separators.
#include <QProxyStyle>

class QAction;
class QStyleOptionMenuItem;

namespace Lumo::Controls::Core {

class MenuEntryStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The toolkit's own menu look, where no rule sets a value.
    static constexpr double ToolkitMinimumEntryWidth = 120;
    static constexpr double ToolkitIconSize = 16;
    static constexpr double ToolkitHighlightRadius = 4;

    // Draws over `base`, which it takes over.
    explicit MenuEntryStyle(QStyle* base);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The entry an option stands for on the menu or menu bar that asks: by its place when drawn, by
    // its text, icon and kind when measured (the toolkit measures before it places). Null for an
    // option that stands for no entry of `owner`.
    static const QAction* EntryOf(const QStyleOptionMenuItem& option, const QWidget* owner, bool byPlace);
};

} // namespace Lumo::Controls::Core
