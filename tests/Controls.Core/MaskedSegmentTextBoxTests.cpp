/*
 * Drives the real text boxes with key presses, clipboard contents, focus changes and menu actions,
 * and reads back their text and caret. A typed digit is first held as a pending edit and reaches
 * the text when the event loop runs, when a key the box does not handle arrives, or when focus
 * leaves. Tests therefore either call Settle before reading the text or check that one of the
 * other triggers applied the edit. Paste and cut are checked without settling.
 */
#include "Controls.Core/DataGridTimeBox.h"
#include "Controls.Core/MaskedDateTextBox.h"
#include "Controls.Core/MaskedTimeTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

using namespace Lumo::Controls::Core;

namespace {

// Runs the queued events, which applies a pending edit. Without this call after typing, Text()
// still returns the text from before the keys.
void Settle() { TestSupport::ProcessEvents(); }

} // namespace

TEST(MaskedSegmentTextBoxTest, StartsWithTheEmptyMaskAndReadsTextThroughIt) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    EXPECT_EQ(box.Text(), "__/__/____");
    // Bare digits are spread over the mask's editable positions, and the separators come from the
    // mask.
    box.SetText("12252020");
    EXPECT_EQ(box.Text(), "12/25/2020");
    // The space in the day field reads back as an underscore, so Text() has one form for a blank
    // position.
    box.SetText("1_/2 /2020");
    EXPECT_EQ(box.Text(), "1_/2_/2020");
    // A null string gives the blank mask, not an empty text, so callers that look for "no value"
    // meet underscores and separators.
    box.SetText(QString());
    EXPECT_EQ(box.Text(), "__/__/____");
    MaskedTimeTextBox time;
    EXPECT_EQ(time.Text(), "__:__:__");
    DataGridTimeBox cell;
    EXPECT_EQ(cell.Mask(), "00:00:00");
    EXPECT_EQ(time.Segments(), (std::vector<MaskedSegment>{{0, 2}, {3, 5}, {6, 8}}));
}

TEST(MaskedSegmentTextBoxTest, TypedDigitsFillTheDateWithTheCaretAtTheEnd) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "12252020");
    Settle();
    EXPECT_EQ(box.Text(), "12/25/2020");
    EXPECT_EQ(box.CaretIndex(), 10);
    EXPECT_FALSE(box.HasPendingEdit());
}

TEST(MaskedSegmentTextBoxTest, TwoDigitsBeforeTheEventLoopRunsLandInConsecutivePositions) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_0);
    // The keypad modifier checks that digits from the numeric block take the same path as those of
    // the main row.
    QTest::keyClick(&box, Qt::Key_4, Qt::KeypadModifier);
    // Nothing applied yet: the second digit built on the pending text.
    EXPECT_TRUE(box.HasPendingEdit());
    EXPECT_EQ(box.Text(), "__/__/____");
    Settle();
    // The 4 lands at position 1 only because it was computed from the pending "0_/__/____" with
    // caret 1. Computed from the visible blank text it would have replaced the 0.
    EXPECT_EQ(box.Text(), "04/__/____");
    EXPECT_EQ(box.CaretIndex(), 3);
}

TEST(MaskedSegmentTextBoxTest, AnUnhandledKeyAppliesThePendingEditFirst) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_1);
    // The order matters: if Left ran on the old text, the caret would start from 0 and the pending
    // edit would afterwards put it at 1.
    QTest::keyClick(&box, Qt::Key_Left);
    // Left moved the caret of the applied text: from 1 back to 0.
    EXPECT_FALSE(box.HasPendingEdit());
    EXPECT_EQ(box.Text(), "1_/__/____");
    EXPECT_EQ(box.CaretIndex(), 0);
}

TEST(MaskedSegmentTextBoxTest, LettersAndDigitsPastTheEndChangeNothing) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.SetText("12/25/2020");
    // Position 4 is the second day digit, a place that accepts input, so the two characters are
    // refused for what they are and not for where they are typed.
    box.setCursorPosition(4);
    QTest::keyClicks(&box, "x+");
    box.setCursorPosition(10);
    QTest::keyClick(&box, Qt::Key_5);
    // Lets an edit that was queued by mistake reach the text, where the check below would see it.
    Settle();
    EXPECT_EQ(box.Text(), "12/25/2020");
}

TEST(MaskedSegmentTextBoxTest, PasteWritesOnlyTheClipboardDigits) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.setCursorPosition(0);
    QGuiApplication::clipboard()->setText("ab 1-2.3");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "12/3_/____");
    EXPECT_EQ(box.CaretIndex(), 4);
    QGuiApplication::clipboard()->setText("no digits");
    // With everything selected, a paste that blanked the selection before looking for digits would
    // wipe the date; the text has to stay as it was.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "12/3_/____");
}

TEST(MaskedSegmentTextBoxTest, CutBlanksWhatItCopies) {
    MaskedDateTextBox box(QStringLiteral("00/00/0000"), nullptr);
    box.SetText("12/25/2020");
    // Qt takes a start and a length here, so this covers positions 3 and 4, unlike the start and
    // end pairs of the segments.
    box.setSelection(3, 2);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "25");
    EXPECT_EQ(box.Text(), "12/__/2020");
}

TEST(MaskedSegmentTextBoxTest, FocusLossAppliesThePendingEditBeforeOwnersHearOfIt) {
    QWidget window;
    auto* box = new MaskedTimeTextBox(&window);
    // Exists only to take the focus away from the first box.
    auto* other = new MaskedTimeTextBox(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    box->setFocus();
    box->setCursorPosition(0);
    QString seen;
    // Reads the text inside the signal handler, so the test sees what an owner would see at that
    // moment and not the state after later events.
    QObject::connect(box, &MaskedSegmentTextBox::LostFocus, [&] { seen = box->Text(); });
    QTest::keyClick(box, Qt::Key_2);
    // Guards the premise: had the edit been applied already, the focus change would prove nothing.
    ASSERT_TRUE(box->HasPendingEdit());
    other->setFocus();
    EXPECT_EQ(seen, "2_:__:__");
}

TEST(MaskedSegmentTextBoxTest, ContextMenuEditsKeepTheMask) {
    QWidget window;
    auto* box = new MaskedDateTextBox(QStringLiteral("00/00/0000"), &window);
    TestSupport::ShowAndWait(window);
    box->setFocus();
    box->SetText("12/25/2020");
    // Opens the context menu, triggers one action by name and closes the menu again. A failed
    // assertion leaves only this lambda, so the test carries on with the checks after the call.
    auto choose = [box](const char* name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &event);
        TestSupport::ProcessEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Looks the action up by object name, which does not depend on the caption shown.
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        action->trigger();
        menu->close();
        TestSupport::ProcessEvents();
    };
    box->setSelection(0, 2);
    choose("edit-delete");
    EXPECT_EQ(box->Text(), "__/25/2020");
    box->setCursorPosition(0);
    QGuiApplication::clipboard()->setText("month 7, day 4");
    choose("edit-paste");
    // The digits 7 and 4 go to positions 0 and 1, although the words around them speak of a month
    // and a day. Month 74 is kept: editing checks digits, not dates.
    EXPECT_EQ(box->Text(), "74/25/2020");
    box->setSelection(6, 4);
    choose("edit-cut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2020");
    EXPECT_EQ(box->Text(), "74/25/____");
}
