// Half-typed text in the masked pickers and the number boxes survives focus changes that are not the
// user leaving the field (the window losing activation, the box's own context menu), and is committed
// when the focus really moves on.
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"

#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Lumo::Controls::Core;
using namespace TestSupport;

namespace {

// One kind of field: how to make it with a value, how to leave a half edit in it, and its value as text.
struct FieldKind {
    // Becomes the first half of the generated test name, so it has to be unique among the kinds
    // and hold only letters, digits and underscores.
    const char* name;
    // The widget it returns is a child of the given parent, which deletes it; callers keep a plain
    // pointer.
    std::function<QWidget*(QWidget& parent)> make;
    // Finds the QLineEdit that takes the keys: a part inside a picker, the field itself for a
    // number box.
    std::function<QLineEdit&(QWidget& field)> textPart;
    std::function<void(QLineEdit& box)> halfEdit;
    QString halfEditedText;
    std::function<QString(QWidget& field)> value;
    QString originalValue;
    // What a commit of the half edit leaves: a picker restores the text of its value.
    QString committedText;
    // For the pickers this equals originalValue, because a date or time with a gap in it is no
    // value and the commit falls back to the old one. The number boxes take the edit: 12 becomes
    // 125.
    QString committedValue;
};

QLineEdit& PickerText(QWidget& field) { return Require<QLineEdit>(field, "PART_MaskedTextBox"); }
// The cast is unchecked, so this fits only a kind whose widget is itself a QLineEdit.
QLineEdit& Itself(QWidget& field) { return static_cast<QLineEdit&>(field); }

// Deletes the day (the user is about to retype it).
void DeleteDay(QLineEdit& box) {
    // Characters 3 and 4 of "06/15/1990" are the day. The mask keeps its slashes, so the key
    // leaves "06/__/1990".
    box.setSelection(3, 2);
    PressKey(box, Qt::Key_Backspace);
    ProcessEvents();
}
// Deletes the minutes.
void DeleteMinutes(QLineEdit& box) {
    // In "14:30:00" characters 3 and 4 are the minutes, so the text becomes "14:__:00".
    box.setSelection(3, 2);
    PressKey(box, Qt::Key_Backspace);
    ProcessEvents();
}
// Types one more digit at the end.
void AppendDigit(QLineEdit& box) {
    // QLineEdit selects its whole text when focus arrives by Tab. Moving the caret without marking
    // drops that selection; otherwise the digit would replace "12" and leave "5" instead of "125".
    box.end(false);
    TypeText(box, QStringLiteral("5"));
    ProcessEvents();
}

// One row for each field under test. The expected texts depend on the value and format set in make
// and on the positions the edit functions use, so these have to change together.
const FieldKind Kinds[] = {
    {"DatePicker",
     [](QWidget& parent) -> QWidget* {
         auto* picker = new MaskedDatePicker(&parent);
         // A fixed format keeps the text independent of the machine's locale and puts the day
         // where DeleteDay expects it.
         picker->SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
         picker->SetDateTime(QDateTime(QDate(1990, 6, 15), QTime(0, 0), Qt::UTC));
         return picker;
     },
     PickerText, DeleteDay, QStringLiteral("06/__/1990"),
     [](QWidget& field) {
         const auto value = static_cast<MaskedDatePicker&>(field).DateTime();
         // An empty value reads as "none", so a field that lost its value fails the comparison
         // with a readable message.
         return value ? value->date().toString(Qt::ISODate) : QStringLiteral("none");
     },
     QStringLiteral("1990-06-15"), QStringLiteral("06/15/1990"), QStringLiteral("1990-06-15")},
    {"TimePicker",
     [](QWidget& parent) -> QWidget* {
         auto* picker = new MaskedTimePicker(&parent);
         picker->SetSelectedTime(QTime(14, 30, 0));
         return picker;
     },
     PickerText, DeleteMinutes, QStringLiteral("14:__:00"),
     [](QWidget& field) {
         const auto value = static_cast<MaskedTimePicker&>(field).SelectedTime();
         return value ? value->toString(Qt::ISODate) : QStringLiteral("none");
     },
     QStringLiteral("14:30:00"), QStringLiteral("14:30:00"), QStringLiteral("14:30:00")},
    {"NumericTextBox",
     [](QWidget& parent) -> QWidget* {
         auto* box = new NumericTextBox(&parent);
         box->SetNumber(12);
         return box;
     },
     Itself, AppendDigit, QStringLiteral("125"),
     [](QWidget& field) {
         const auto value = static_cast<NumericTextBox&>(field).Number();
         return value ? QString::number(*value) : QStringLiteral("none");
     },
     QStringLiteral("12"), QStringLiteral("125"), QStringLiteral("125")},
    {"PositiveIntegerTextBox",
     [](QWidget& parent) -> QWidget* {
         auto* box = new PositiveIntegerTextBox(&parent);
         box->SetNumber(12);
         return box;
     },
     Itself, AppendDigit, QStringLiteral("125"),
     [](QWidget& field) {
         const auto value = static_cast<PositiveIntegerTextBox&>(field).Number();
         return value ? QString::number(*value) : QStringLiteral("none");
     },
     QStringLiteral("12"), QStringLiteral("125"), QStringLiteral("125")},
};

// How the focus leaves the field, and whether the user thereby left it.
enum class Leave { Tab, Click, WindowDeactivated, OwnContextMenu };

// A way to move the focus, paired with whether the field has to treat it as the end of the edit.
struct FocusCase {
    const char* name;
    Leave leave;
    bool commits;
};

const FocusCase Cases[] = {
    {"Tab", Leave::Tab, true},
    {"ClickElsewhere", Leave::Click, true},
    {"WindowDeactivated", Leave::WindowDeactivated, false},
    {"OwnContextMenu", Leave::OwnContextMenu, false},
};

// Points into Kinds and Cases, which live as long as the program, so the parameters can be copied
// freely.
struct FieldFocusCase {
    const FieldKind* kind;
    const FocusCase* focus;
};

class FieldFocusTest : public ::testing::TestWithParam<FieldFocusCase> {
protected:
    // The window owns the field and the other box as its children. googletest builds a new fixture
    // for each case, so no text or focus carries over.
    QWidget window;
    QWidget* field = nullptr;
    QLineEdit* other = nullptr;

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        // Made before the other box, because Qt's Tab order follows the order of creation: Tab
        // then goes from the field to "Other".
        field = GetParam().kind->make(window);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("Other"));
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(300, 100);
        ShowAndWait(window);
    }
    QLineEdit& Box() { return GetParam().kind->textPart(*field); }
    QString Value() { return GetParam().kind->value(*field); }
};

// Asks the box for its menu as the menu key would and returns the popup now open, or null if there
// is none. The box has to show the menu without blocking, since a nested menu loop would keep
// sendEvent from returning.
QMenu* OpenContextMenu(QLineEdit& box) {
    const QPoint at(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, box.mapToGlobal(at));
    QApplication::sendEvent(&box, &request);
    ProcessEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

// Runs for each field with each way of moving the focus. Both the text and the value are checked,
// since a field could keep its text and still change its value, or the reverse.
TEST_P(FieldFocusTest, HalfTypedTextIsCommittedOnlyWhenTheUserLeavesTheField) {
    const FieldKind& kind = *GetParam().kind;
    QLineEdit& box = Box();
    box.setFocus(Qt::TabFocusReason);
    ProcessEvents();
    kind.halfEdit(box);
    ASSERT_EQ(box.text(), kind.halfEditedText);
    const int caret = box.cursorPosition();

    // Declared outside the switch so that it stays open during the checks. Closed at the end of
    // its case, it could hand activation back before the text is compared.
    QWidget elsewhere;  // another window of the application, or the program the user switched to
    switch (GetParam().focus->leave) {
    case Leave::Tab:
        PressKey(box, Qt::Key_Tab);
        break;
    case Leave::Click:
        Click(*other);
        break;
    case Leave::WindowDeactivated:
        elsewhere.resize(100, 100);
        ShowAndWait(elsewhere);
        elsewhere.activateWindow();
        // Tells Qt directly which window is active, so the focus change does not depend on the
        // platform granting the activation request.
        QApplication::setActiveWindow(&elsewhere);
        break;
    case Leave::OwnContextMenu: {
        QMenu* menu = OpenContextMenu(box);
        ASSERT_NE(menu, nullptr);
        // Qt sends the box a focus-out event with the popup reason when a menu opens, yet still
        // reports it as the focus widget. The field therefore has to go by the reason, not by the
        // event alone.
        EXPECT_EQ(QApplication::focusWidget(), &box) << "the menu takes no focus of its own";
        break;
    }
    }
    ProcessEvents();

    // Cases that commit end here: the half edit is gone, so there is nothing to come back to.
    if (GetParam().focus->commits) {
        EXPECT_EQ(Value(), kind.committedValue);
        EXPECT_EQ(box.text(), kind.committedText);
        return;
    }
    EXPECT_EQ(box.text(), kind.halfEditedText) << "the half-typed text was replaced";
    EXPECT_EQ(Value(), kind.originalValue);

    // Coming back: the text stays as typed, with the caret where it was and nothing selected.
    if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    // After the menu case this window is already the active one; after the deactivation case this
    // is what brings the focus back.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ProcessEvents();
    // Without the focus back in the box, the selection and caret checks below would prove nothing.
    ASSERT_TRUE(box.hasFocus());
    EXPECT_EQ(box.text(), kind.halfEditedText);
    EXPECT_FALSE(box.hasSelectedText()) << "returning focus selected the half-typed text";
    EXPECT_EQ(box.cursorPosition(), caret);
}

INSTANTIATE_TEST_SUITE_P(AllFieldsAndFocusReasons, FieldFocusTest,
                         ::testing::ValuesIn([] {
                             // Pairs each kind with each focus case, four by four, giving 16 tests
                             // with names such as "TimePicker_Click" built from the two name
                             // fields; for that case the full suffix is
                             // "TimePicker_ClickElsewhere".
                             std::vector<FieldFocusCase> cases;
                             for (const auto& kind : Kinds)
                                 for (const auto& focus : Cases) cases.push_back({&kind, &focus});
                             return cases;
                         }()),
                         [](const auto& info) {
                             return std::string(info.param.kind->name) + "_" + info.param.focus->name;
                         });

// Follows one edit through the menu: the day is deleted, "21" is pasted into the gap, and Return
// turns the completed text into the value.
TEST(FieldFocusPaste, TheContextMenusPasteCompletesAHalfEditedDate) {
    QWidget window;
    auto* picker = new MaskedDatePicker(&window);
    picker->SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    picker->SetDateTime(QDateTime(QDate(1990, 6, 15), QTime(0, 0), Qt::UTC));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(picker);
    window.resize(300, 60);
    ShowAndWait(window);
    QLineEdit& box = PickerText(*picker);
    box.setFocus(Qt::TabFocusReason);
    ProcessEvents();
    DeleteDay(box);
    ASSERT_EQ(box.text(), "06/__/1990");

    // Filled before the menu opens, since QLineEdit's standard menu decides whether Paste is
    // enabled when it is built.
    QApplication::clipboard()->setText(QStringLiteral("21"));
    // Position 3 is the start of the day gap, so the two pasted digits fill characters 3 and 4.
    box.setCursorPosition(3);
    QMenu* menu = OpenContextMenu(box);
    ASSERT_NE(menu, nullptr);
    // Looked up by object name, because the visible text of an action can be translated.
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste")) paste = action;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    menu->setActiveAction(paste);
    // The key goes through the menu instead of calling paste->trigger(), so the menu closes as it
    // does for a user, with the focus events that brings.
    PressKey(*menu, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(box.text(), "06/21/1990") << "the paste went into the text the user left";
    PressKey(box, Qt::Key_Return);
    ProcessEvents();
    // Guards the dereference on the next line, as the picker's value can be empty.
    ASSERT_TRUE(picker->DateTime());
    EXPECT_EQ(picker->DateTime()->date(), QDate(1990, 6, 21));
}
