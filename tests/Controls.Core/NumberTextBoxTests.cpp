/*
 * Drives the decimal and the positive integer box with simulated keys, clipboard pastes, focus
 * changes and context menus inside a real, shown window. Typing and pasting are filtered at once,
 * but the number changes only on a commit by Enter or focus loss, which clamps the value and
 * rewrites the text. The tests therefore look at the text first and at the number after a commit.
 * The fixture's window also notes the keys that the boxes let through, and one test binds the
 * number to an outside source that may refuse a value.
 */
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo::Controls::Core;
using TestSupport::ProcessEvents;

namespace {

// A window that records every key that reaches it past the boxes.
class KeyRecordingWindow : public QWidget {
public:
    std::vector<int> Keys;

protected:
    // Qt passes a key press on to the parent when the child ignores it, so a key listed here is
    // one that the focused box did not consume.
    void keyPressEvent(QKeyEvent* event) override { Keys.push_back(event->key()); }
};

struct NumericFixture : ::testing::Test {
    // The window is declared before the boxes because their initialisers take its address. As
    // their parent it also deletes them, so the raw pointers need no cleanup.
    KeyRecordingWindow window;
    NumericTextBox* box = new NumericTextBox(&window);
    PositiveIntegerTextBox* integer = new PositiveIntegerTextBox(&window);

    // Focus events need an exposed, active window, and commit on focus loss depends on them. The
    // decimal box starts with the focus; tests of the integer box move it.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(integer);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        box->setFocus();
        TestSupport::ProcessEvents();
    }
};

} // namespace

TEST_F(NumericFixture, TheBoxesNameThemselvesAndTakeTheTextBoxLook) {
    EXPECT_EQ(box->objectName(), "NumericTextBoxControl");
    EXPECT_EQ(integer->objectName(), "PositiveIntegerTextBoxControl");
    EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(box, "regularTextBox"));
    EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(integer, "regularTextBox"));
}

TEST_F(NumericFixture, MinusOnlyFirstAndOnceAndNothingBeforeTheSign) {
    // The minus arrives after the "1" and is refused by itself, while the following "2" is still
    // taken.
    QTest::keyClicks(box, "1-2");
    EXPECT_EQ(box->text(), "12");
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->text(), "-12");
    box->setCursorPosition(0);
    // With the cursor ahead of the sign each of the three keys is refused: a second minus, and a
    // digit or point that would stand before it.
    QTest::keyClicks(box, "-5.");
    EXPECT_EQ(box->text(), "-12");
    box->end(false);
    QTest::keyClicks(box, ".5.");
    EXPECT_EQ(box->text(), "-12.5");
    // The whole text selected: the selection is left out and the insertion starts at 0.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->text(), "-");
    // The keypad's point and digit follow the same rules, passing through the unfinished "-." on
    // the way.
    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(box->text(), "-.7");
}

TEST_F(NumericFixture, EscapePageUpAndLettersStopInTheBoxes) {
    for (QWidget* target : std::vector<QWidget*>{box, integer}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_PageUp);
        QTest::keyClick(target, Qt::Key_F5);
        QTest::keyClick(target, Qt::Key_A);
    }
    // Four keys went to each of the two boxes. An empty list shows that all eight were consumed,
    // and the empty texts show that the letter was consumed without being inserted.
    EXPECT_TRUE(window.Keys.empty());
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(integer->text(), "");
    // Enter commits and travels on.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window.Keys, std::vector<int>{Qt::Key_Return});
}

TEST_F(NumericFixture, PasteKeepsANumbersCharactersOrNothing) {
    QGuiApplication::clipboard()->setText("1,5");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1.5");
    // Clearing matters because a paste inserts into the present text, and a second point beside
    // "1.5" would be refused.
    box->clear();
    QGuiApplication::clipboard()->setText("1,234.5 kg");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1234.5");
    // A second point or a sign after digits refuses the paste as a whole.
    QGuiApplication::clipboard()->setText("0.25");
    // Inserting here would give "1234.50.25", so not even the digits of the clipboard text are
    // used.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1234.5");
    // The cursor now stands after "12". The filter turns "a-1" into "-1", which would put a sign
    // behind digits.
    box->setCursorPosition(2);
    QGuiApplication::clipboard()->setText("a-1");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1234.5");
    integer->setFocus();
    // The integer box keeps digits only, so the minus and the space fall away and "12" remains.
    QGuiApplication::clipboard()->setText("a-1 2");
    QTest::keyClick(integer, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(integer->text(), "12");
}

TEST_F(NumericFixture, CommitClampsIntoTheBoundsAndRewritesTheText) {
    box->SetMinValue(0);
    box->SetMaxValue(360);
    QTest::keyClicks(box, "400");
    // Bounds are not applied while typing: "400" may stand in the box, and there is no number
    // until Enter clamps it to 360.
    EXPECT_EQ(box->Number(), std::nullopt);
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(box->Number(), 360.0);
    EXPECT_EQ(box->text(), "360");
    EXPECT_EQ(box->cursorPosition(), 3);
    // Lowering the bound coerces the number again.
    box->SetMaxValue(90);
    EXPECT_EQ(box->Number(), 90.0);
    EXPECT_EQ(box->text(), "90");
    // Focus loss commits too.
    box->selectAll();
    // The typed text replaces the selected "90". Moving the focus commits 12.5, and the rewrite
    // drops the trailing zero.
    QTest::keyClicks(box, "12.50");
    integer->setFocus();
    EXPECT_EQ(box->Number(), 12.5);
    EXPECT_EQ(box->text(), "12.5");
}

TEST_F(NumericFixture, ALoneSignOrPointClearsTheNumberAndTheSourceDecides) {
    std::optional<double> source = 5.0;
    bool acceptsNone = true;
    // The first function writes to the source and the second reads it back. The writer silently
    // ignores an empty value once acceptsNone is false, which is how the refusal below comes
    // about.
    box->SetNumberBinding(std::make_shared<ValueBinding<std::optional<double>>>(
        [&](const std::optional<double>& v) {
            if (v || acceptsNone) source = v;
        },
        [&] { return source; }));
    // Binding alone is enough to make the box show the source's value.
    EXPECT_EQ(box->text(), "5");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Minus);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->Number(), std::nullopt);
    EXPECT_EQ(source, std::nullopt);
    EXPECT_EQ(box->text(), "");
    // A source that refuses none brings its number back.
    source = 7.0;
    // The source is a plain local whose assignment notifies nobody, so the box is given the same 7
    // directly.
    box->SetNumber(7.0);
    acceptsNone = false;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Period);
    // A lone point commits as no number, the writer drops it, and the box must then read the
    // source again instead of keeping its own empty value.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->Number(), 7.0);
    EXPECT_EQ(box->text(), "7");
}

TEST_F(NumericFixture, IntegerBoxKeepsOneOrMoreAndCountsOverflowAsTheLargestInteger) {
    integer->setFocus();
    // A minimum of -5 does not open the range downwards: the floor of 1 still holds, so a typed 0
    // commits as 1.
    integer->SetMinValue(-5);
    QTest::keyClicks(integer, "0");
    QTest::keyClick(integer, Qt::Key_Return);
    EXPECT_EQ(integer->Number(), 1);
    EXPECT_EQ(integer->text(), "1");
    integer->selectAll();
    QTest::keyClicks(integer, "99999999999");
    QTest::keyClick(integer, Qt::Key_Return);
    EXPECT_EQ(integer->Number(), 2147483647);
    integer->SetMaxValue(120);
    EXPECT_EQ(integer->Number(), 120);
    integer->selectAll();
    // Only the digits 4 and 5 get through; sign, point and letter are each refused as they are
    // typed.
    QTest::keyClicks(integer, "-4.5x");
    EXPECT_EQ(integer->text(), "45");
    // A maximum below the lower bound leaves the number alone.
    integer->SetMinValue(0);
    integer->SetMaxValue(0);
    // The floor stays at 1 while the maximum is 0, which leaves no valid range to clamp 77 into.
    integer->SetNumber(77);
    EXPECT_EQ(integer->Number(), 77);
    // Parsing trims spaces and accepts a sign; the floor of 1 is not applied at this step.
    EXPECT_EQ(PositiveIntegerTextBox::TryParseEntry(" -3 "), -3);
    EXPECT_EQ(PositiveIntegerTextBox::TryParseEntry(""), std::nullopt);
    EXPECT_EQ(PositiveIntegerTextBox::TryParseEntry("12a"), std::nullopt);
}

TEST_F(NumericFixture, TabSelectsTheNumericBoxButNeverTheIntegerBox) {
    box->SetNumber(12.5);
    integer->SetNumber(30);
    integer->setFocus(Qt::TabFocusReason);
    TestSupport::ProcessEvents();
    EXPECT_FALSE(integer->hasSelectedText());
    box->setFocus(Qt::TabFocusReason);
    TestSupport::ProcessEvents();
    EXPECT_EQ(box->selectedText(), "12.5");
    // The focus has to leave the box first, since setFocus on a widget that already has it sends
    // no focus event.
    integer->setFocus(Qt::MouseFocusReason);
    box->setFocus(Qt::MouseFocusReason);
    TestSupport::ProcessEvents();
    EXPECT_FALSE(box->hasSelectedText());
}

namespace {
// Opens the box's context menu and chooses one of its standard entries.
void ChooseFromContextMenu(QWidget& box, const char* action) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &event);
    ProcessEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT returns from this helper only; the calling test goes on to its own checks.
    ASSERT_NE(menu, nullptr);
    auto* entry = menu->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(entry, nullptr);
    // Triggering the action runs it without a mouse click and does not dismiss the menu, hence the
    // close that follows.
    entry->trigger();
    menu->close();
    ProcessEvents();
}
} // namespace

TEST_F(NumericFixture, PasteFromTheContextMenuIsFilteredToo) {
    // The clipboard is filled before the menu opens, because Qt's standard line edit menu enables
    // its paste entry according to what the clipboard holds then.
    QGuiApplication::clipboard()->setText("abc 2,5");
    ChooseFromContextMenu(*box, "edit-paste");
    EXPECT_EQ(box->text(), "2.5");
    integer->setFocus();
    QGuiApplication::clipboard()->setText("x7y");
    ChooseFromContextMenu(*integer, "edit-paste");
    EXPECT_EQ(integer->text(), "7");
}
