/*
 * Gives key handlers and input filters stateless answers about an edit before it happens. A caller
 * can build the text that an insertion would leave and test that result, so a change is refused
 * before the box shows it. Half-typed numbers must pass, otherwise a sign or a point could not be
 * typed first.
 */
#include "Controls.Core/NumberEntry.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <algorithm>

namespace Lumo::Controls::Core::NumberEntry {

bool IsTextBoxGesture(const QKeyEvent& event) {
    // Paste is not in the table, so a caller that filters pasted text has to handle that key
    // itself.
    static const QKeySequence::StandardKey gestures[] = {
        QKeySequence::Copy,              QKeySequence::Cut,               QKeySequence::SelectAll,
        QKeySequence::Undo,              QKeySequence::Redo,              QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,   QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,   QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord,   QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,   QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,  QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
    };
    return std::any_of(std::begin(gestures), std::end(gestures),
                       [&event](QKeySequence::StandardKey key) { return event.matches(key); });
}

QString ProjectInsertion(const QLineEdit& box, const QString& input) {
    const QString text = box.text();
    // With no selection both ends are the caret. Example: "12.5" with "2." selected has start 1
    // and end 3, so the input "7" gives "1" + "7" + "5" = "175".
    int start = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    int end = box.hasSelectedText() ? box.selectionEnd() : box.cursorPosition();
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, 0, static_cast<int>(text.size()));
    if (start > end) std::swap(start, end);
    return text.left(start) + input + text.mid(end);
}

bool IsValidSignedDecimal(const QString& text) {
    // Only a first "-" is skipped, so "-.5" passes, while "1-" fails at the minus and "1.2.3" at
    // its second point.
    int i = text.startsWith(u'-') ? 1 : 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (point) return false;
            point = true;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool IsDigitsOnly(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace Lumo::Controls::Core::NumberEntry
