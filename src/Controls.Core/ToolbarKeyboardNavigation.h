#pragma once
// Toolbars that are one tab stop: Tab enters the toolbar at the button used last (or the first
// button that can take the focus), Left and Right move between the enabled, visible buttons without
// wrapping, and a clicked toolbar button acts without taking the focus from where the user works.
//
// A toolbar's buttons are the panel's direct child widgets. The remembered button is the one child
// that is a tab stop (Qt::TabFocus); the others take the focus only from the arrow keys.
class QWidget;

namespace Lumo::Controls::Core {

class ToolbarKeyboardNavigation {
public:
    ToolbarKeyboardNavigation() = delete;

    static void SetIsToolbar(QWidget* panel, bool isToolbar);
    static bool GetIsToolbar(const QWidget* panel);
    // The toolbar's remembered button, or null.
    static QWidget* RememberedButton(const QWidget* panel);

    // A pointer press does not move the focus to the element; the keyboard still can.
    static void SetKeepsFocusOnPointerPress(QWidget* element, bool keeps);
    static bool GetKeepsFocusOnPointerPress(const QWidget* element);
};

} // namespace Lumo::Controls::Core
