/*
 * Plays the user of the name dialog: opens it over an owner, types and clicks, then reads the text
 * that remains once it has closed. Most tests go through Ask, which sets the initial text, shows
 * the dialog, runs the given actions and waits for the close. While open, Text() follows the box
 * exactly; saving trims it, and every other ending tested empties it. Because a saved answer can
 * also be empty, IsSubmitted is what separates saving from cancelling.
 */
#include "Dialogs.Core/NameDataEntryDialog.h"

#include "App/Resources/AppTheme.h"
#include "Dialogs.Core/IconResources.h"
#include "DialogServices/ThemedIcon.h"
#include "TestSupport/Await.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Lumo::Dialogs::Core;
using Lumo::DialogServices::DialogWindow;
using Lumo::PresentationServices::ThemeVariant;
using TestSupport::Await;

namespace {

class NameDataEntryDialogTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    QWidget owner;
    // A QPointer does not own the dialog, but turns null when it is deleted, so tests may replace
    // it.
    QPointer<NameDataEntryDialog> dialog = new NameDataEntryDialog;

    void SetUp() override {
        owner.resize(600, 400);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // Runs before the members are destroyed, so the dialog goes while its owner and the theme
    // still exist. A null pointer is fine for delete.
    void TearDown() override { delete dialog.data(); }

    // Shows the dialog as its opener does; the user's actions follow; returns the text read after it
    // has closed.
    template <class Act> QString Ask(const QString& initial, Act act) {
        dialog->SetText(initial);
        auto shown = DialogWindow::ShowDialogAsync(QPointer<DialogWindow>(dialog.data()), &owner);
        // Focus and key handling need an active window, and this does not wait for the window
        // system to grant it.
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        // The actions must end by closing the dialog, or the wait below has nothing to finish it.
        act();
        Await(std::move(shown));
        EXPECT_FALSE(dialog->isVisible());
        return dialog->Text();
    }

    // The parts are looked up by object name on each call, never kept, since the dialog behind
    // them can be replaced during a test.
    QLineEdit* Box() { return dialog->findChild<QLineEdit*>("PART_TextBox"); }
    QPushButton* Save() { return dialog->findChild<QPushButton*>("SaveButton"); }
    QPushButton* Cancel() { return dialog->findChild<QPushButton*>("CancelButton"); }
};

} // namespace

TEST_F(NameDataEntryDialogTest, TheViewHasItsTitleIconAndNamedParts) {
    EXPECT_EQ(dialog->objectName(), "NameDataEntryDialogWindow");
    EXPECT_EQ(dialog->windowTitle(), "Enter Name");
    // Asserted first because the checks below use these pointers directly.
    ASSERT_NE(Box(), nullptr);
    ASSERT_NE(Save(), nullptr);
    ASSERT_NE(Cancel(), nullptr);
    EXPECT_EQ(Box()->width(), 300);
    EXPECT_EQ(Box()->property("classes").toStringList(), QStringList{"regularTextBox"});
    EXPECT_TRUE(Save()->isDefault());
    EXPECT_EQ(dialog->CancelButton(), Cancel());
    EXPECT_EQ(Save()->text(), "Save");
    EXPECT_EQ(Cancel()->text(), "Cancel");
    // Cancel first, then Save, at the right.
    dialog->show();
    QApplication::processEvents();
    EXPECT_LT(Cancel()->x() + Cancel()->width(), Save()->x());
    // Right-aligned under the 300-wide box, with the dialog's margin of 15.
    EXPECT_EQ(Save()->mapTo(dialog, QPoint(Save()->width(), 0)).x(), dialog->width() - 15);
    EXPECT_EQ(dialog->width(), 300 + 2 * 15);
    EXPECT_EQ(Lumo::DialogServices::ThemedIcon::GetGeometry(dialog),
              Lumo::Dialogs::Core::IconResources::EditIconGeometry);
    EXPECT_FALSE(dialog->windowIcon().isNull());
}

TEST_F(NameDataEntryDialogTest, AnInitialNameIsShownWithTheCaretAfterItAndSaveEnabled) {
    const QString answer = Ask("Major aspects", [this] {
        EXPECT_TRUE(Box()->hasFocus());
        EXPECT_EQ(Box()->text(), "Major aspects");
        // "Major aspects" has 13 characters, so 13 is the position after the last one. With
        // nothing selected, the typed " 2" extends the name instead of replacing it.
        EXPECT_EQ(Box()->cursorPosition(), 13);
        EXPECT_FALSE(Box()->hasSelectedText());
        EXPECT_TRUE(Save()->isEnabled());
        QTest::keyClicks(Box(), " 2");
        // Return reaches Save because it is the default button.
        QTest::keyClick(Box(), Qt::Key_Return);
    });
    EXPECT_EQ(answer, "Major aspects 2");
    EXPECT_TRUE(dialog->IsSubmitted());
}

TEST_F(NameDataEntryDialogTest, SaveIsDisabledUntilSomethingIsTypedAndTheAnswerIsTrimmed) {
    const QString answer = Ask("", [this] {
        EXPECT_FALSE(Save()->isEnabled());
        QTest::keyClick(Box(), Qt::Key_Return); // Enter does nothing while Save is disabled
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(Box(), "  Outer planets ");
        // Still with its spaces: trimming while the user types would remove a blank before the
        // next word could follow.
        EXPECT_EQ(dialog->Text(), "  Outer planets ");
        EXPECT_TRUE(Save()->isEnabled());
        QTest::mouseClick(Save(), Qt::LeftButton);
    });
    EXPECT_EQ(answer, "Outer planets");
}

TEST_F(NameDataEntryDialogTest, ThreeSpacesEnableSaveAndSaveReturnsTheEmptyText) {
    const QString answer = Ask("", [this] {
        QTest::keyClicks(Box(), "   ");
        // Save looks at the untrimmed text, three characters long, while the answer is trimmed
        // afterwards and ends up empty.
        EXPECT_TRUE(Save()->isEnabled());
        QTest::mouseClick(Save(), Qt::LeftButton);
    });
    EXPECT_EQ(answer, "");
}

TEST_F(NameDataEntryDialogTest, EscapeCancelAndTheCloseButtonLeaveNoName) {
    const char* endings[] = {"Escape", "Cancel", "title-bar close"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        // Each ending needs a fresh dialog, so that neither the text nor the submitted state of
        // the previous round carries over.
        delete dialog.data();
        dialog = new NameDataEntryDialog;
        const QString answer = Ask("Old name", [this, ending] {
            // Typing first shows that cancelling drops the edit and the initial name alike:
            // neither "Old name changed" nor "Old name" comes back.
            QTest::keyClicks(Box(), " changed");
            const std::string which = ending;
            if (which == "Escape")
                QTest::keyClick(Box(), Qt::Key_Escape);
            else if (which == "Cancel")
                QTest::mouseClick(Cancel(), Qt::LeftButton);
            else
                dialog->close();
        });
        EXPECT_EQ(answer, "");
        // The empty answer alone would not prove a cancel, as saving only spaces gives it too.
        EXPECT_FALSE(dialog->IsSubmitted());
    }
}

TEST_F(NameDataEntryDialogTest, TextSetInCodeReachesTheBoxAndTheSaveButton) {
    // The dialog is never shown here: the box and the button must follow the text without an event
    // loop.
    dialog->SetText("Name");
    EXPECT_EQ(Box()->text(), "Name");
    EXPECT_TRUE(Save()->isEnabled());
    dialog->SetText("");
    EXPECT_FALSE(Save()->isEnabled());
}
