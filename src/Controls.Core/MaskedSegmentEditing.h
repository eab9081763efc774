#pragma once
// The editing rules of the masked date and time boxes, free of any widget: given the text, the
// selection and the caret, what a key, a typed character or a paste makes of them.
//
// The boxes are always in overwrite mode. The text always shows the whole mask: a position that holds
// a decimal digit or the prompt character is editable, every other position is a separator. A digit
// replaces the character at the next editable position and the caret jumps over separators by
// itself; Backspace, Delete and Space blank single positions instead of shifting the text; a paste
// fills the digit positions from the digits of the pasted text.
#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace Lumo::Controls::Core {

// One field of the mask: editable positions [Start, End).
struct MaskedSegment {
    int Start = 0;
    int End = 0;
    friend bool operator==(const MaskedSegment&, const MaskedSegment&) = default;
};

// What every edit starts from.
struct SegmentEditState {
    QString Text;
    int SelectionStart = 0;
    int SelectionEnd = 0;
    int Caret = 0;
};

// The text and caret an edit produces.
struct SegmentEdit {
    QString Text;
    int Caret = 0;
    friend bool operator==(const SegmentEdit&, const SegmentEdit&) = default;
};

// Whether the key or character was consumed, and the edit to apply (none when nothing changes).
struct SegmentOutcome {
    bool Handled = false;
    std::optional<SegmentEdit> Edit;
};

// The keys the editing rules tell apart.
enum class SegmentKey { Other, Backspace, Delete, Space, Digit };

class MaskedSegmentEditing {
public:
    MaskedSegmentEditing() = delete;

    static constexpr QChar PromptChar = u'_';

    // The ASCII digit of a number-row or keypad digit key (Qt::Key_0 .. Qt::Key_9), else none.
    static std::optional<QChar> KeyToDigit(int qtKey);
    // Any Unicode decimal digit, of any script, as the ASCII digit of the same value; else none.
    static std::optional<QChar> ToAsciiDigit(char32_t codePoint);

    static bool IsEditable(QChar c) { return (c >= u'0' && c <= u'9') || c == PromptChar; }
    // The first editable position at or after max(from, 0); the text's length when there is none.
    static int NextEditablePosition(const QString& text, int from);
    // The last editable position before min(from, length); -1 when there is none.
    static int PreviousEditablePosition(const QString& text, int from);
    // Moves i forward over separators (stays inside or at the end of the text).
    static int SkipSeparators(const QString& text, int i);
    // Blanks every editable position in [from, to) that lies inside the text; separators stay.
    static void BlankEditablePositions(QString& characters, int from, int to);
    // The start of the segment that equals [from, to) exactly, else none.
    static std::optional<int> TryGetSelectedSegment(const std::vector<MaskedSegment>& segments, int from, int to);

    // A key press (the paste gesture excepted, which the box handles itself).
    static SegmentOutcome KeyDown(const SegmentEditState& state, const std::vector<MaskedSegment>& segments,
                                  SegmentKey key, QChar digit = QChar());
    // Text that arrives without a handled key press; only its first code point counts.
    static SegmentOutcome TextInput(const SegmentEditState& state, const std::vector<MaskedSegment>& segments,
                                    const QString& text);
    // Space or the prompt character: blank the position at or after the caret (or the selection).
    static std::optional<SegmentEdit> TypedBlank(const SegmentEditState& state);
    // The clipboard's digits written from the caret (or over the selection). `emptyMask` stands in
    // for a text that is empty. None when no digit could be placed.
    static std::optional<SegmentEdit> Paste(const SegmentEditState& state, const QString& emptyMask,
                                            const QString& clipboardText);

private:
    static SegmentOutcome TypeDigit(const SegmentEditState& state, const std::vector<MaskedSegment>& segments,
                                    QChar digit);
};

} // namespace Lumo::Controls::Core
