/*
 * Checks the text arithmetic behind masked date editing without creating a widget. An edit takes a
 * text, a selection and a caret, and gives back a handled flag and, if something changes, the new
 * text and caret. A table of single edits runs row by row through RunCase, which picks the entry
 * point from the row. The plain tests after it chain edits, probe the position and digit helpers,
 * and compare the segments computed from a mask. Blanking writes an underscore and leaves
 * separators in place, so positions stay fixed during editing.
 */
#include "Controls.Core/MaskedDateTextBox.h"
#include "Controls.Core/MaskedSegmentEditing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Lumo::Controls::Core;

namespace {

// Segments are half-open ranges: in "12/25/2020" the day is {3, 5}, positions 3 and 4. Positions 2
// and 5 belong to no segment because they hold the separators, and the last end, 10, equals the
// text length.
const std::vector<MaskedSegment> MonthFirstSegments{{0, 2}, {3, 5}, {6, 10}};
const std::vector<MaskedSegment> YearFirst{{0, 4}, {5, 7}, {8, 10}};

enum class Input { Key, Text, Paste };

// Rows fill this aggregate by position, so a new field in the middle shifts the values of the
// whole table. The segments come last because their default lets month-first rows leave them out.
struct EditCase {
    const char* name;
    QString text;
    // Start may be greater than end: the reversed-selection row passes 5 and 3 and expects the
    // same result as 3 and 5. Equal values mean that nothing is selected.
    int selectionStart;
    int selectionEnd;
    int caret;
    Input input;
    // Read for Input::Key alone; text and paste rows carry Other as a filler.
    SegmentKey key;
    QString payload; // the digit of a digit key, the typed text or the clipboard text
    // True together with no expected text means that the key is swallowed without an edit, as for
    // Backspace at position 0. Paste rows do not have this flag compared.
    bool handled;
    std::optional<QString> expectedText; // none: no edit
    // Compared only when an edit is expected, so the 0 in rows without one has no meaning.
    int expectedCaret;
    std::vector<MaskedSegment> segments = MonthFirstSegments;
};

SegmentOutcome RunCase(const EditCase& c) {
    const SegmentEditState state{c.text, c.selectionStart, c.selectionEnd, c.caret};
    switch (c.input) {
    case Input::Key:
        // Keys such as Backspace have an empty payload, which has no character at index 0, so they
        // pass a null QChar instead.
        return MaskedSegmentEditing::KeyDown(state, c.segments, c.key, c.payload.isEmpty() ? QChar() : c.payload[0]);
    case Input::Text:
        return MaskedSegmentEditing::TextInput(state, c.segments, c.payload);
    case Input::Paste:
        // Paste yields only the optional edit, so the flag is filled in here to fit the common
        // result type. It takes the blank text instead of segments, which is what the row with an
        // empty starting text builds on.
        return {true, MaskedSegmentEditing::Paste(state, QStringLiteral("__/__/____"), c.payload)};
    }
    return {};
}

// These constants and the segment lists must stay above the table: objects at namespace scope in
// one source file are constructed in order of definition, and the rows copy them.
const QString Empty = QStringLiteral("__/__/____");
const QString Full = QStringLiteral("12/25/2020");

// The month-to-year row shows the order of work: the selection from 1 to 8 is blanked to
// "1_/__/__20", then 9 is written at its first editable position, giving "19/__/__20". The caret
// then stays right behind the digit, at 2, whereas a digit typed at position 1 without a selection
// moves it over the separator to 3.
const std::vector<EditCase> EditCases{
    {"digit on a separator goes after it", Full, 2, 2, 2, Input::Key, SegmentKey::Digit, "7", true, "12/75/2020", 4},
    {"second digit jumps the separator", Empty, 1, 1, 1, Input::Key, SegmentKey::Digit, "2", true, "_2/__/____", 3},
    {"digit at the end changes nothing", Full, 10, 10, 10, Input::Key, SegmentKey::Digit, "1", false, std::nullopt, 0},
    {"text digit at the end changes nothing", Full, 10, 10, 10, Input::Text, SegmentKey::Other, "1", false, std::nullopt, 0},
    {"last digit leaves the caret at the end", "12/25/202_", 9, 9, 9, Input::Key, SegmentKey::Digit, "0", true, Full, 10},
    {"backspace after a separator", Full, 3, 3, 3, Input::Key, SegmentKey::Backspace, "", true, "1_/25/2020", 1},
    {"backspace at the start is consumed", Full, 0, 0, 0, Input::Key, SegmentKey::Backspace, "", true, std::nullopt, 0},
    {"delete on the last year digit", Full, 9, 9, 9, Input::Key, SegmentKey::Delete, "", true, "12/25/202_", 10},
    {"delete at the end is consumed", Full, 10, 10, 10, Input::Key, SegmentKey::Delete, "", true, std::nullopt, 0},
    {"delete before a separator skips to the next field", Full, 1, 1, 1, Input::Key, SegmentKey::Delete, "", true, "1_/25/2020", 3},
    {"digit over the selected day", Full, 3, 5, 5, Input::Key, SegmentKey::Digit, "3", true, "12/3_/2020", 4},
    {"digit over the selected day, reversed selection", Full, 5, 3, 3, Input::Key, SegmentKey::Digit, "3", true, "12/3_/2020", 4},
    {"digit over month-to-year selection", Full, 1, 8, 8, Input::Key, SegmentKey::Digit, "9", true, "19/__/__20", 2},
    {"digit over the whole text", Full, 0, 10, 10, Input::Key, SegmentKey::Digit, "4", true, "4_/__/____", 1},
    {"digit over a selected separator", Full, 2, 3, 3, Input::Key, SegmentKey::Digit, "4", true, "12/45/2020", 4},
    {"backspace blanks the selection", Full, 1, 7, 7, Input::Key, SegmentKey::Backspace, "", true, "1_/__/_020", 1},
    {"delete blanks the selection", Full, 0, 10, 0, Input::Key, SegmentKey::Delete, "", true, Empty, 0},
    {"space blanks the next position", Full, 2, 2, 2, Input::Key, SegmentKey::Space, "", true, "12/_5/2020", 4},
    {"space at the end is consumed", Full, 10, 10, 10, Input::Key, SegmentKey::Space, "", true, std::nullopt, 0},
    {"space over a selection", Full, 3, 5, 5, Input::Key, SegmentKey::Space, "", true, "12/__/2020", 4},
    {"typed prompt character blanks", Full, 0, 0, 0, Input::Text, SegmentKey::Other, "_", true, "_2/25/2020", 1},
    {"typed letter is left to the mask", Full, 0, 0, 0, Input::Text, SegmentKey::Other, "a", false, std::nullopt, 0},
    {"other keys are not ours", Full, 0, 0, 0, Input::Key, SegmentKey::Other, "", false, std::nullopt, 0},
    {"empty text leaves keys unhandled", "", 0, 0, 0, Input::Key, SegmentKey::Digit, "1", false, std::nullopt, 0},
    {"Arabic-Indic three", Empty, 0, 0, 0, Input::Text, SegmentKey::Other, QString(QChar(0x0663)), true, "3_/__/____", 1},
    {"full-width five", Empty, 0, 0, 0, Input::Text, SegmentKey::Other, QString(QChar(0xFF15)), true, "5_/__/____", 1},
    {"mathematical digit outside the basic plane", Empty, 0, 0, 0, Input::Text, SegmentKey::Other,
     QString::fromUcs4(U"\U0001D7D7"), true, "9_/__/____", 1},
    {"paste keeps only digits", Empty, 0, 0, 0, Input::Paste, SegmentKey::Other, "ab 1-2.3", true, "12/3_/____", 4},
    {"paste drops digits past the end", Full, 8, 8, 8, Input::Paste, SegmentKey::Other, "98765", true, "12/25/2098", 10},
    {"paste without digits changes nothing", Full, 0, 10, 10, Input::Paste, SegmentKey::Other, "abc", true, std::nullopt, 0},
    {"paste over a selection blanks it first", Full, 3, 10, 10, Input::Paste, SegmentKey::Other, "0", true, "12/0_/____", 4},
    {"paste of other scripts", Empty, 0, 0, 0, Input::Paste, SegmentKey::Other, QString(QChar(0x0661)) + QChar(0xFF12), true, "12/__/____", 3},
    {"paste into an empty text starts from the mask", "", 0, 0, 0, Input::Paste, SegmentKey::Other, "12252020", true, Full, 10},
    {"year-first: digit over the selected year", "2020/12/25", 0, 4, 4, Input::Key, SegmentKey::Digit, "1", true, "1___/12/25", 1, YearFirst},
    {"year-first: fourth year digit jumps the separator", "202_/__/__", 3, 3, 3, Input::Key, SegmentKey::Digit, "1", true, "2021/__/__", 5, YearFirst},
};

// GoogleTest registers the table's suite with the prefix "Cases/", so the plain tests below can
// share this name although they use another fixture class.
class MaskedSegmentEditingTest : public ::testing::TestWithParam<EditCase> {};

} // namespace

TEST_P(MaskedSegmentEditingTest, ProducesTheTextCaretAndHandledFlag) {
    const EditCase& c = GetParam();
    const SegmentOutcome outcome = RunCase(c);
    // For a paste the flag is a constant set by RunCase, so comparing it would test nothing.
    if (c.input != Input::Paste) {
        EXPECT_EQ(outcome.Handled, c.handled);
    }
    // Must be an assertion that stops the test, because the lines below dereference the edit. When
    // neither side has one, the row ends here.
    ASSERT_EQ(outcome.Edit.has_value(), c.expectedText.has_value())
        << (outcome.Edit ? outcome.Edit->Text.toStdString() : std::string("no edit"));
    if (c.expectedText) {
        EXPECT_EQ(outcome.Edit->Text.toStdString(), c.expectedText->toStdString());
        EXPECT_EQ(outcome.Edit->Caret, c.expectedCaret);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskedSegmentEditingTest, ::testing::ValuesIn(EditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two row names must still differ
                             // once "year-first: digit" has become "year_first__digit".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast keeps a negative char from reaching isalnum, where it
                                 // would be undefined behaviour.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(MaskedSegmentEditingTest, TypingEightDigitsFillsTheDateAndJumpsTheSeparators) {
    SegmentEditState state{Empty, 0, 0, 0};
    std::vector<int> carets;
    for (QChar digit : QStringLiteral("12252020")) {
        const auto outcome = MaskedSegmentEditing::KeyDown(state, MonthFirstSegments, SegmentKey::Digit, digit);
        ASSERT_TRUE(outcome.Handled);
        ASSERT_TRUE(outcome.Edit);
        // Start, end and caret all take the new caret, so the next digit meets no selection and
        // continues where the last one stopped.
        state = {outcome.Edit->Text, outcome.Edit->Caret, outcome.Edit->Caret, outcome.Edit->Caret};
        carets.push_back(outcome.Edit->Caret);
    }
    EXPECT_EQ(state.Text, Full);
    // 2 and 5 are absent: the second and fourth digits end a field, and the caret steps over the
    // separator to 3 and 6.
    EXPECT_EQ(carets, (std::vector<int>{1, 3, 4, 6, 7, 8, 9, 10}));
}

// Out-of-range positions are accepted, and the two directions report failure differently: forward
// gives the text length, 10, while backward gives -1. Backward looks strictly before the position,
// so from 3 it passes the separator at 2 and lands on 1.
TEST(MaskedSegmentEditingTest, PositionHelpers) {
    EXPECT_EQ(MaskedSegmentEditing::NextEditablePosition(Full, -5), 0);
    EXPECT_EQ(MaskedSegmentEditing::NextEditablePosition(Full, 2), 3);
    EXPECT_EQ(MaskedSegmentEditing::NextEditablePosition(Full, 10), 10);
    EXPECT_EQ(MaskedSegmentEditing::PreviousEditablePosition(Full, 3), 1);
    EXPECT_EQ(MaskedSegmentEditing::PreviousEditablePosition(Full, 99), 9);
    EXPECT_EQ(MaskedSegmentEditing::PreviousEditablePosition(Full, 0), -1);
    EXPECT_EQ(MaskedSegmentEditing::KeyToDigit(Qt::Key_7), QChar(u'7'));
    EXPECT_EQ(MaskedSegmentEditing::KeyToDigit(Qt::Key_A), std::nullopt);
    EXPECT_EQ(MaskedSegmentEditing::ToAsciiDigit(U'x'), std::nullopt);
    EXPECT_EQ(MaskedSegmentEditing::ToAsciiDigit(U'\u0968'), QChar(u'2')); // Devanagari two
    EXPECT_EQ(MaskedSegmentEditing::ToAsciiDigit(U'\u00B2'), std::nullopt); // superscript two is no decimal digit
}

// The ranges come from the zeros of the mask, so moving the year to the front moves the four-wide
// segment with it.
TEST(MaskedSegmentEditingTest, DateSegmentsFollowTheMaskOrder) {
    EXPECT_EQ(MaskedDateTextBox::ComputeSegments("0000/00/00"), YearFirst);
    EXPECT_EQ(MaskedDateTextBox::ComputeSegments("00/00/0000"), MonthFirstSegments);
}
