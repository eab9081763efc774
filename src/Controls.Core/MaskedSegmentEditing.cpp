/*
 * Works out what a key, a typed character or a paste makes of a masked text, without touching a
 * widget or keeping state between calls. KeyDown and TextInput sort the input, handing digits to
 * TypeDigit and blanks to TypedBlank, while Paste does its own placing. All of them find their
 * positions with the small helpers at the top. Results come back as a new text and caret, which
 * the caller has to apply. Characters are replaced one for one, so a text that is not empty keeps
 * its length and its separators.
 */
#include "Controls.Core/MaskedSegmentEditing.h"

#include <QList>
#include <Qt>

#include <algorithm>

namespace Lumo::Controls::Core {

std::optional<QChar> MaskedSegmentEditing::KeyToDigit(int qtKey) {
    // Qt reports keypad digits with the same key codes (and the keypad modifier).
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return QChar(u'0' + (qtKey - Qt::Key_0));
    return std::nullopt;
}

std::optional<QChar> MaskedSegmentEditing::ToAsciiDigit(char32_t codePoint) {
    // The category test keeps out characters that look like digits but are not decimal ones, such
    // as a superscript two; U+0663, the Arabic-Indic three, passes and becomes '3'.
    if (QChar::category(codePoint) != QChar::Number_DecimalDigit) return std::nullopt;
    const int value = QChar::digitValue(codePoint);
    if (value < 0 || value > 9) return std::nullopt;
    return QChar(u'0' + value);
}

int MaskedSegmentEditing::NextEditablePosition(const QString& text, int from) {
    for (int i = std::max(from, 0); i < text.size(); ++i) {
        if (IsEditable(text[i])) return i;
    }
    return static_cast<int>(text.size());
}

int MaskedSegmentEditing::PreviousEditablePosition(const QString& text, int from) {
    // The search starts one before `from`, because Backspace acts on the character left of the
    // caret; a `from` past the end is cut to the length first.
    for (int i = std::min(from, static_cast<int>(text.size())) - 1; i >= 0; --i) {
        if (IsEditable(text[i])) return i;
    }
    return -1;
}

int MaskedSegmentEditing::SkipSeparators(const QString& text, int i) {
    i = std::max(i, 0);
    while (i < text.size() && !IsEditable(text[i])) ++i;
    // An i that was already past the end comes back as the length, so callers need only compare
    // with the length to learn that no position is left.
    return std::min(i, static_cast<int>(text.size()));
}

void MaskedSegmentEditing::BlankEditablePositions(QString& characters, int from, int to) {
    for (int i = std::max(from, 0); i < to && i < characters.size(); ++i) {
        // The prompt character counts as editable too, so blanking changes no position's kind and
        // positions found before it still hold after it.
        if (IsEditable(characters[i])) characters[i] = PromptChar;
    }
}

std::optional<int> MaskedSegmentEditing::TryGetSelectedSegment(const std::vector<MaskedSegment>& segments, int from,
                                                              int to) {
    for (const MaskedSegment& s : segments) {
        // Both ends must match: in "12:34" with the segment [0, 2), a selection of [0, 1) or [0,
        // 3) is not a whole field. The caller passes the ends in ascending order.
        if (s.Start == from && s.End == to) return s.Start;
    }
    return std::nullopt;
}

SegmentOutcome MaskedSegmentEditing::TypeDigit(const SegmentEditState& state,
                                               const std::vector<MaskedSegment>& segments, QChar digit) {
    const QString& text = state.Text;
    const int length = static_cast<int>(text.size());
    if (state.SelectionStart == state.SelectionEnd) {
        const int i = SkipSeparators(text, state.Caret);
        // No editable position at or after the caret: the digit cannot be placed.
        if (i >= length) return {};
        QString result = text;
        result[i] = digit;
        // The caret moves on past separators: '2' typed at 1 in "1_:__" gives "12:__" with the
        // caret at 3, ready for the next field.
        const int caret = std::min(SkipSeparators(result, i + 1), length);
        return {true, SegmentEdit{result, caret}};
    }
    const int from = std::min(state.SelectionStart, state.SelectionEnd);
    const int to = std::max(state.SelectionStart, state.SelectionEnd);
    QString result = text;
    if (auto start = TryGetSelectedSegment(segments, from, to)) {
        // A whole field selected (as a double click selects it): the digit starts the field anew.
        BlankEditablePositions(result, from, to);
        // The start is used as an index without a further check, so segments must lie inside the
        // text and begin at an editable position. With [0, 2) selected in "12:34", a 5 gives
        // "5_:34" and the caret 1.
        result[*start] = digit;
        return {true, SegmentEdit{result, *start + 1}};
    }
    BlankEditablePositions(result, from, to);
    const int i = SkipSeparators(result, from);
    // Consumed, but the blanking is not applied when the digit has nowhere to go.
    if (i >= length) return {true, std::nullopt};
    result[i] = digit;
    // Here the caret may rest before a separator: with [1, 4) selected in "12:34", a 5 gives
    // "15:_4" and the caret 2. The next digit skips the separator itself.
    return {true, SegmentEdit{result, i + 1}};
}

SegmentOutcome MaskedSegmentEditing::KeyDown(const SegmentEditState& state,
                                             const std::vector<MaskedSegment>& segments, SegmentKey key,
                                             QChar digit) {
    if (key == SegmentKey::Space) return {true, TypedBlank(state)};
    const QString& text = state.Text;
    if (text.isEmpty()) return {};
    const int length = static_cast<int>(text.size());
    if (state.SelectionStart == state.SelectionEnd) {
        switch (key) {
        case SegmentKey::Backspace: {
            const int p = PreviousEditablePosition(text, state.Caret);
            // Handled without an edit: the key is used up at the start of the text, so the caller
            // does not pass it on to the line edit.
            if (p < 0) return {true, std::nullopt};
            QString result = text;
            result[p] = PromptChar;
            // The caret lands on the blanked position: Backspace at 3 in "12:34" passes over the
            // colon and gives "1_:34" with the caret at 1.
            return {true, SegmentEdit{result, p}};
        }
        case SegmentKey::Delete: {
            const int p = NextEditablePosition(text, state.Caret);
            if (p >= length) return {true, std::nullopt};
            QString result = text;
            result[p] = PromptChar;
            // Unlike Backspace, Delete moves the caret on, so repeated presses blank one position
            // after another: at 1 in "12:34" it gives "1_:34" and the caret 3.
            return {true, SegmentEdit{result, NextEditablePosition(result, p + 1)}};
        }
        case SegmentKey::Digit:
            return TypeDigit(state, segments, digit);
        default:
            return {};
        }
    }
    switch (key) {
    case SegmentKey::Backspace:
    case SegmentKey::Delete: {
        const int from = std::min(state.SelectionStart, state.SelectionEnd);
        const int to = std::max(state.SelectionStart, state.SelectionEnd);
        QString result = text;
        BlankEditablePositions(result, from, to);
        return {true, SegmentEdit{result, from}};
    }
    case SegmentKey::Digit:
        return TypeDigit(state, segments, digit);
    default:
        return {};
    }
}

SegmentOutcome MaskedSegmentEditing::TextInput(const SegmentEditState& state,
                                               const std::vector<MaskedSegment>& segments, const QString& text) {
    if (text.isEmpty()) return {};
    char32_t codePoint = text[0].unicode();
    // QString holds UTF-16, so a digit beyond U+FFFF arrives as two units that must be joined
    // before it can be classified; half a pair is left unhandled.
    if (text[0].isHighSurrogate()) {
        if (text.size() < 2 || !text[1].isLowSurrogate()) return {};
        codePoint = QChar::surrogateToUcs4(text[0], text[1]);
    } else if (text[0].isLowSurrogate()) {
        return {};
    }
    if (codePoint == U' ' || codePoint == PromptChar.unicode()) return {true, TypedBlank(state)};
    const auto digit = ToAsciiDigit(codePoint);
    if (!digit) return {};
    if (state.Text.isEmpty()) return {};
    return TypeDigit(state, segments, *digit);
}

std::optional<SegmentEdit> MaskedSegmentEditing::TypedBlank(const SegmentEditState& state) {
    const QString& text = state.Text;
    if (text.isEmpty()) return std::nullopt;
    const int length = static_cast<int>(text.size());
    QString result = text;
    int p = 0;
    int caret = 0;
    if (state.SelectionStart == state.SelectionEnd) {
        p = NextEditablePosition(text, state.Caret);
        caret = NextEditablePosition(text, p + 1);
    } else {
        const int from = std::min(state.SelectionStart, state.SelectionEnd);
        const int to = std::max(state.SelectionStart, state.SelectionEnd);
        BlankEditablePositions(result, from, to);
        p = NextEditablePosition(result, from);
        // With a selection the caret goes just behind the first blanked position and not behind
        // the selection: [0, 2) in "12:34" gives "__:34" and the caret 1.
        caret = p + 1;
    }
    // Returning nothing loses no blanking, since p reaches the length only when no editable
    // position exists from the start of the selection on.
    if (p >= length) return std::nullopt;
    result[p] = PromptChar;
    return SegmentEdit{result, caret};
}

std::optional<SegmentEdit> MaskedSegmentEditing::Paste(const SegmentEditState& state, const QString& emptyMask,
                                                       const QString& clipboardText) {
    if (clipboardText.isEmpty()) return std::nullopt;
    QString result = state.Text.isEmpty() ? emptyMask : state.Text;
    if (result.isEmpty()) return std::nullopt;
    const int length = static_cast<int>(result.size());
    int from = 0;
    if (state.SelectionStart == state.SelectionEnd) {
        from = std::max(state.Caret, 0);
    } else {
        from = std::min(state.SelectionStart, state.SelectionEnd);
        BlankEditablePositions(result, from, std::max(state.SelectionStart, state.SelectionEnd));
    }
    bool placed = false;
    for (char32_t codePoint : clipboardText.toUcs4()) {
        const auto digit = ToAsciiDigit(codePoint);
        // Separators in the pasted text are passed over and do not line up the fields: "9:30"
        // pasted at 0 into "__:__" gives "93:0_" with the caret at 4.
        if (!digit) continue;
        from = SkipSeparators(result, from);
        // The mask is full; the remaining digits are dropped and those already placed are kept.
        if (from >= length) break;
        result[from] = *digit;
        ++from;
        placed = true;
    }
    // Without a digit nothing changes, not even the blanking of the selection.
    if (!placed) return std::nullopt;
    from = SkipSeparators(result, from);
    return SegmentEdit{result, std::min(from, length)};
}

} // namespace Lumo::Controls::Core
