#pragma once
// Key classification and the text filters of number entry, shared by the number boxes and the grids.
#include <QString>

class QKeyEvent;
class QWidget;

namespace Lumo::Controls::Core::Utilities {

class InputKey {
public:
    InputKey() = delete;

    // The number-row and keypad digit keys (Qt reports both as Qt::Key_0 .. Qt::Key_9).
    static bool IsNumericKey(int qtKey);
    // Tab, End, Home, Left, Up, Right and Down; Page Up and Page Down are not navigation keys here.
    static bool IsNavigationKey(int qtKey);
    // The dynamic property a grid sets to true while it edits its current cell.
    static constexpr const char* EditedProperty = "edited";

    // Whether Backspace or Delete, pressed with `source` focused, deletes a grid's selected rows:
    // true outside any grid and on a grid whose cell is not being edited; false for an editor inside
    // a grid (the key edits that editor's text) and while the grid itself is editing a cell.
    static bool IsGridRowDeleteKey(const QKeyEvent& event, const QWidget* source);

    // The ASCII digits of the text, in order.
    static QString KeepDigits(const QString& text);
    // What a signed decimal keeps of the text: ASCII digits, the first decimal point, a "-" before
    // anything else; a lone comma before a digit counts as the decimal point. The rest is dropped.
    static QString KeepSignedDecimal(const QString& text);
    // The position of the text's comma when it holds exactly one ",", no "." and a digit directly
    // follows the comma; otherwise -1.
    static int FindDecimalComma(const QString& text);
};

} // namespace Lumo::Controls::Core::Utilities
