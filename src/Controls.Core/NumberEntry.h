#pragma once
// What the two number boxes share: the standard editing gestures that a text box keeps for itself
// before any filter sees a key, and the signed-decimal check of the text a change would produce.
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace Lumo::Controls::Core::NumberEntry {

// Copy, cut, select-all, undo, redo and the caret and selection movements of the line edit.
bool IsTextBoxGesture(const QKeyEvent& event);
// The line edit's text with the selection (clamped to the text) replaced by the input.
QString ProjectInsertion(const QLineEdit& box, const QString& input);
// An optional "-" first, then only ASCII digits and at most one "."; "", "-", "." and "-." included.
bool IsValidSignedDecimal(const QString& text);
// Whether the text consists of ASCII digits only (the empty text included).
bool IsDigitsOnly(const QString& text);

} // namespace Lumo::Controls::Core::NumberEntry
