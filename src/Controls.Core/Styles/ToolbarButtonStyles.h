#pragma once
// The square icon buttons of the toolbars: the style class "toolbarButton" on a QPushButton, 28 by 28,
// a rounded face filled and outlined from the palette that changes with pointer-over, keyboard focus,
// press and the disabled state. The glyph's colour per glyph class comes from its icon (GlyphIcon);
// the press shrink and the 1.5-wide focus outline are drawn by the control library's state effects.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QString>

#include <vector>

namespace Lumo::Controls::Core {

struct MenuEntryRule;

class ToolbarButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/ToolbarButtonStyles");
    static inline const QString ToolbarButtonClass = QStringLiteral("toolbarButton");
    static void Populate(PresentationServices::StyleCollection& styles);
};

// A toolbar button that opens a menu: the style class "dropDownToolbarButton", 42 by 28, the glyph at
// the left and a small chevron at the right. The entries of its menu have a look of their own, which
// the menu item styles (a later file) partly override; MenuEntryStyle draws them.
class DropDownToolbarButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/DropDownToolbarButtonStyles");
    static inline const QString DropDownToolbarButtonClass = QStringLiteral("dropDownToolbarButton");
    static void Populate(PresentationServices::StyleCollection& styles);
    // The rules for the entries of the button's menu, in file order.
    static const std::vector<MenuEntryRule>& MenuEntryRules();
};

} // namespace Lumo::Controls::Core
