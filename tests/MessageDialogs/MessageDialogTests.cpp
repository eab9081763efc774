/*
 * Opens real message dialogs, answers them by key, click or close, and checks the answer, the look
 * and the position. Some tests build a MessageDialog directly; others ask
 * ShowMessageDialogService, which hands back a task while the dialog is open. OpenDialog then
 * finds the dialog, End or a mouse click answers it, and Await collects the result. That order
 * matters, because awaiting a modal question before answering it would wait for an answer that
 * cannot come. The fixture supplies the theme, a visible owner and the service.
 */
#include "MessageDialogs/MessageDialog.h"
#include "MessageDialogs/ShowMessageDialogService.h"

#include "App/Resources/AppTheme.h"
#include "Common/Exceptions.h"
#include "DialogServices/DialogPlacement.h"
#include "DialogServices/ThemedIcon.h"
#include "TestSupport/Await.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Lumo::MessageDialogs;
using Lumo::DialogServices::ThemedIcon;
using Lumo::DialogServices::WindowStartupLocation;
using Lumo::PresentationServices::ThemeVariant;
using TestSupport::Await;

namespace {

class MessageDialogTest : public ::testing::Test {
protected:
    // Declared first so that the theme exists before the owner widget is built and is still there
    // when the owner is destroyed.
    Orrivel::AppTheme app{ThemeVariant::Light};
    QWidget owner;
    ShowMessageDialogService service;

    void SetUp() override {
        owner.setGeometry(100, 100, 600, 500);
        owner.show();
        // The placement tests measure against the owner's frame, so it has to be on screen first.
        // If this fails, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // A failed assertion can leave a dialog open, and OpenDialog in the next test would find it.
    // Dialogs with an owner are covered as well, since a window counts as top-level even when it
    // has a parent. The cast spares the fixture's own owner widget.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<MessageDialog*>(w)) delete w;
        }
    }
};

// Returns a visible dialog or null. Pending events are handled first, so a dialog that was just
// closed or shown is seen in its present state. Children of the owner are preferred.
MessageDialog* OpenDialog(QWidget* owner = nullptr) {
    QApplication::processEvents();
    const auto candidates = owner ? owner->findChildren<MessageDialog*>() : QList<MessageDialog*>{};
    for (MessageDialog* d : candidates)
        if (d->isVisible()) return d;
    // Also reached when the owner has no visible dialog, so a result alone does not prove that the
    // dialog belongs to that owner.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MessageDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

enum class Ending { Enter, Escape, CloseButton };

// Ends a dialog as a user would. Keys go to the focused widget, as real input does, and reach the
// dialog if that widget ignores them; without a focused widget the dialog receives them directly.
void End(MessageDialog* dialog, Ending ending) {
    QApplication::setActiveWindow(dialog);
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    switch (ending) {
    case Ending::Enter:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case Ending::Escape:
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    case Ending::CloseButton:
        // Takes the same close path as the title bar, without pressing a button.
        dialog->close();
        break;
    }
}

const char* EndingName(Ending e) {
    return e == Ending::Enter ? "Enter" : e == Ending::Escape ? "Escape" : "title-bar close";
}

} // namespace

// Covers five kinds with three endings each. Enter gives the answer of the default button, while
// Escape and the title bar agree for every kind.
TEST_F(MessageDialogTest, EachKindAnswersEnterEscapeAndTheCloseButtonAsItsTableSays) {
    struct Case {
        MessageDialogType type;
        Ending ending;
        MessageDialogResponse expected;
    };
    using R = MessageDialogResponse;
    using T = MessageDialogType;
    const Case cases[] = {
        {T::Error, Ending::Enter, R::Ok},
        {T::Error, Ending::Escape, R::Ok},
        {T::Error, Ending::CloseButton, R::Ok},
        {T::Ok, Ending::Enter, R::Ok},
        {T::Ok, Ending::Escape, R::Ok},
        {T::Ok, Ending::CloseButton, R::Ok},
        {T::OkCancel, Ending::Enter, R::Ok},
        {T::OkCancel, Ending::Escape, R::Cancel},
        {T::OkCancel, Ending::CloseButton, R::Cancel},
        {T::YesNo, Ending::Enter, R::Yes},
        {T::YesNo, Ending::Escape, R::No},
        {T::YesNo, Ending::CloseButton, R::No},
        {T::YesNoCancel, Ending::Enter, R::Yes},
        {T::YesNoCancel, Ending::Escape, R::Cancel},
        {T::YesNoCancel, Ending::CloseButton, R::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.type) << ", " << EndingName(c.ending));
        // The dialog as the service shows it: modal over the owner, answered by the user.
        auto* dialog = new MessageDialog("Title", "Message", c.type);
        // The guard turns null if the dialog is destroyed while the call is still waiting.
        QPointer<Lumo::DialogServices::DialogWindow> guard(dialog);
        // The dialog is already visible when this returns; the task ends only once the dialog is
        // closed.
        auto shown = Lumo::DialogServices::DialogWindow::ShowDialogAsync(guard, &owner);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        End(dialog, c.ending);
        Await(std::move(shown));
        EXPECT_FALSE(dialog->isVisible());
        // Closing hides the dialog but does not destroy it, so the answer can still be read and
        // the loop deletes the dialog itself.
        EXPECT_EQ(dialog->Response(), c.expected);
        delete dialog;
    }
}

TEST_F(MessageDialogTest, TheServiceReturnsTheAnswerOfEachQuestion) {
    // The task is kept and not awaited yet, because the dialog must first be found and clicked.
    // The same pattern repeats for each question.
    auto yesNo = service.ShowYesNoDialogAsync("Delete Preset", "Delete the preset?", &owner);
    MessageDialog* dialog = OpenDialog(&owner);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("NoButton"), Qt::LeftButton);
    EXPECT_EQ(Await(std::move(yesNo)), MessageDialogResponse::No);

    auto yesNoCancel = service.ShowYesNoCancelDialogAsync("Unsaved Changes", "Save the chart?", &owner);
    dialog = OpenDialog(&owner);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("YesButton"), Qt::LeftButton);
    EXPECT_EQ(Await(std::move(yesNoCancel)), MessageDialogResponse::Yes);

    auto info = service.ShowInfoDialogAsync("Information", "Done.", &owner);
    dialog = OpenDialog(&owner);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    Await(std::move(info));
    // Lets any remaining events run before checking that no answered dialog is still visible.
    QApplication::processEvents();
    EXPECT_EQ(OpenDialog(&owner), nullptr);
}

// The dialogs here are built but never shown, so everything checked is settled by the constructor.
TEST_F(MessageDialogTest, ButtonsComeInTheTableOrderWithTheirRolesAndLook) {
    struct Case {
        MessageDialogType type;
        QStringList ids;
        QString defaultId;
        QString cancelId;
        QString icon;
    };
    const Case cases[] = {
        {MessageDialogType::Error, {"OkButton"}, "OkButton", "OkButton", "ErrorImage"},
        {MessageDialogType::Ok, {"OkButton"}, "OkButton", "OkButton", "InformationImage"},
        {MessageDialogType::OkCancel, {"OkButton", "CancelButton"}, "OkButton", "CancelButton", "InformationImage"},
        {MessageDialogType::YesNo, {"YesButton", "NoButton"}, "YesButton", "NoButton", "QuestionImage"},
        {MessageDialogType::YesNoCancel,
         {"YesButton", "NoButton", "CancelButton"},
         "YesButton",
         "CancelButton",
         "QuestionImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        MessageDialog dialog("Title", "Text", c.type);
        EXPECT_EQ(dialog.objectName(), "MessageDialog");
        EXPECT_EQ(dialog.windowTitle(), "Title");
        EXPECT_EQ(dialog.DialogTitle(), "Title");
        EXPECT_EQ(dialog.Message(), "Text");
        EXPECT_EQ(dialog.MessageText()->text(), "Text");
        EXPECT_EQ(dialog.ButtonsStackPanel()->objectName(), "ButtonsPanel");
        // Children come in the order in which they were added, which makes the list comparison a
        // check of the button order.
        auto buttons = dialog.ButtonsStackPanel()->findChildren<QPushButton*>();
        QStringList ids;
        for (QPushButton* b : buttons)
            ids << b->objectName();
        EXPECT_EQ(ids, c.ids);
        for (QPushButton* b : buttons) {
            EXPECT_EQ(b->isDefault(), b->objectName() == c.defaultId) << b->objectName().toStdString();
            // In kinds with a single button, OkButton is both the default and the cancel button,
            // which is why Enter and Escape give the same answer there.
            EXPECT_EQ(dialog.CancelButton() == b, b->objectName() == c.cancelId) << b->objectName().toStdString();
            EXPECT_EQ(b->property("classes").toStringList(), QStringList{"regularButton"});
        }
        for (QString icon : {"ErrorImage", "InformationImage", "QuestionImage"}) {
            // isVisible would be false for every icon because the dialog is not shown. isVisibleTo
            // tells whether the icon would appear along with the dialog, which holds for exactly
            // one of the three.
            EXPECT_EQ(dialog.findChild<QWidget*>(icon)->isVisibleTo(&dialog), icon == c.icon) << icon.toStdString();
        }
        EXPECT_EQ(ThemedIcon::GetGeometry(&dialog), MessageDialog::WindowIconGeometry(c.type));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        // The answer for closing without a button is in place from the start, so a dialog that
        // ends in any other way than by a button already holds it.
        EXPECT_EQ(dialog.Response(), MessageDialog::ClosedResponse(c.type));
    }
}

// The exception leaves the constructor, so no dialog exists afterwards. It carries the refused
// value as the text "5".
TEST_F(MessageDialogTest, AnUnknownKindIsRefusedWithTheTypeNamed) {
    try {
        MessageDialog dialog("Title", "Text", static_cast<MessageDialogType>(5));
        FAIL() << "no exception";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "type");
        EXPECT_EQ(e.Message(), "No message dialog type was provided when instantiating a new message dialog.");
        EXPECT_EQ(e.ActualValue(), std::optional<std::string>("5"));
    }
    EXPECT_EQ(OpenDialog(), nullptr);
}

// Call and Await stand in the same expression, so the refusal is caught whether it is thrown by
// the call or delivered through the task.
TEST_F(MessageDialogTest, QuestionsWithoutAnOwnerAreRefusedAndShowNothing) {
    EXPECT_THROW(Await(service.ShowInfoDialogAsync("T", "M", nullptr)), Lumo::ArgumentNullException);
    EXPECT_THROW(Await(service.ShowYesNoDialogAsync("T", "M", nullptr)), Lumo::ArgumentNullException);
    try {
        Await(service.ShowYesNoCancelDialogAsync("T", "M", nullptr));
        FAIL() << "no exception";
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "owner");
    }
    EXPECT_EQ(OpenDialog(), nullptr);
}

// Without an owner there is no window to block, so the error is shown on its own and the caller
// goes on at once.
TEST_F(MessageDialogTest, AnErrorWithoutAnOwnerIsModelessAndTheCallReturnsAtOnce) {
    auto task = service.ShowErrorDialogAsync("Error", "Something failed.", nullptr);
    // Completed without anyone answering the box.
    Await(std::move(task));
    MessageDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_TRUE(dialog->isVisible());
    // Centred on the screen.
    const QRect screen = dialog->screen()->availableGeometry();
    // Two pixels of tolerance absorb the rounding of centres when a width or height is even.
    EXPECT_NEAR(dialog->frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(dialog->frameGeometry().center().y(), screen.center().y(), 2);
    // It stays open on its own until answered, and then goes away.
    QPointer<MessageDialog> guard(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    // Deferred deletion only posts an event, so it is delivered here explicitly; otherwise the
    // guard could still point at the closed dialog.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The counterpart to the case without an owner: here the caller has to wait until the error is
// dismissed.
TEST_F(MessageDialogTest, AnErrorWithAnOwnerCompletesOnlyWhenClosed) {
    bool done = false;
    // The coroutine's captures must outlive it, so the lambda is a named local.
    auto body = [&]() -> QCoro::Task<void> {
        co_await service.ShowErrorDialogAsync("Error", "Failed.", &owner);
        done = true;
    };
    // The coroutine starts running at once and suspends at co_await with the dialog open. The flag
    // is set only after it resumes, so it has to be false even after events have been handled.
    auto task = body();
    QApplication::processEvents();
    EXPECT_FALSE(done);
    MessageDialog* dialog = OpenDialog(&owner);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    End(dialog, Ending::Escape);
    Await(std::move(task));
    EXPECT_TRUE(done);
}

TEST_F(MessageDialogTest, LongTextWrapsAndGrowsOnlyTheHeight) {
    MessageDialog shortDialog("T", "Short.", MessageDialogType::Ok);
    MessageDialog longDialog("T", QString("A long message that does not fit on one line. ").repeated(8),
                             MessageDialogType::Ok);
    for (MessageDialog* d : {&shortDialog, &longDialog}) {
        // Applies the layout's size without showing the dialogs, so the two can be compared
        // directly.
        d->adjustSize();
    }
    EXPECT_EQ(longDialog.width(), shortDialog.width());
    // The margin of 40 pixels requires real extra lines of text and not just a slightly different
    // size.
    EXPECT_GT(longDialog.height(), shortDialog.height() + 40);
    EXPECT_EQ(longDialog.MessageText()->width(), MessageDialog::MessageWidth);
}

TEST_F(MessageDialogTest, PlacementFollowsTheRuleOrCentresOnTheOwner) {
    struct Case {
        std::optional<WindowStartupLocation> rule;
        bool centredOnOwner;
    };
    const Case cases[] = {
        {std::nullopt, true}, {WindowStartupLocation::CenterOwner, true}, {WindowStartupLocation::CenterScreen, false}};
    // Puts the owner's centre near (320, 280), away from the centre of a larger screen, so that
    // the two placements give different positions.
    owner.move(20, 30);
    QApplication::processEvents();
    for (const Case& c : cases) {
        // An empty rule stands for no rule, and the service then centres on the owner. The lambda
        // may refer to c because the service does not outlive this pass of the loop.
        ShowMessageDialogService placed(
            c.rule ? ShowMessageDialogService::PlacementRule([&c](QWidget*) { return *c.rule; })
                   : ShowMessageDialogService::PlacementRule());
        auto task = placed.ShowInfoDialogAsync("T", "M", &owner);
        MessageDialog* dialog = OpenDialog(&owner);
        ASSERT_NE(dialog, nullptr);
        const QPoint centre = dialog->frameGeometry().center();
        const QPoint expected =
            c.centredOnOwner ? owner.frameGeometry().center() : dialog->screen()->availableGeometry().center();
        EXPECT_NEAR(centre.x(), expected.x(), 2);
        EXPECT_NEAR(centre.y(), expected.y(), 2);
        End(dialog, Ending::Enter);
        Await(std::move(task));
    }
}

TEST_F(MessageDialogTest, ADialogDestroyedWithItsOwnerEndsAsClosedWithoutAButton) {
    auto* transient = new QWidget;
    transient->show();
    auto task = service.ShowYesNoCancelDialogAsync("T", "M", transient);
    ASSERT_NE(OpenDialog(transient), nullptr);
    // Deleting the owner also deletes the dialog, which is its child, while the task is still
    // waiting. The task has to finish without touching the dialog and gives the answer for
    // closing, which is Cancel for this kind.
    delete transient;
    EXPECT_EQ(Await(std::move(task)), MessageDialogResponse::Cancel);
}

TEST_F(MessageDialogTest, WithTheShellsRuleAQuestionOverTheMainWindowIsCentredOnTheScreenElseOnItsOwner) {
    QWidget* mainWindow = &owner;
    // A second window at another place, with its centre near (1450, 550) when it is placed as
    // asked, so centring on it cannot be mistaken for centring on the fixture's owner.
    QWidget chartWindow;
    chartWindow.setGeometry(1200, 300, 500, 400);
    chartWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chartWindow));
    // The rule is asked with the window the question is shown over, so a single service can place
    // its dialogs differently from one call to the next.
    ShowMessageDialogService shell([mainWindow](QWidget* over) {
        return Lumo::DialogServices::DialogPlacement::StartupLocationFor(over, mainWindow);
    });
    for (QWidget* over : {mainWindow, static_cast<QWidget*>(&chartWindow)}) {
        auto task = shell.ShowYesNoDialogAsync("Question", "Go on?", over);
        MessageDialog* dialog = OpenDialog(over);
        ASSERT_NE(dialog, nullptr);
        const QPoint expected =
            over == mainWindow ? dialog->screen()->availableGeometry().center() : chartWindow.frameGeometry().center();
        EXPECT_NEAR(dialog->frameGeometry().center().x(), expected.x(), 2);
        EXPECT_NEAR(dialog->frameGeometry().center().y(), expected.y(), 2);
        End(dialog, Ending::CloseButton);
        EXPECT_EQ(Await(std::move(task)), MessageDialogResponse::No);
    }
}
