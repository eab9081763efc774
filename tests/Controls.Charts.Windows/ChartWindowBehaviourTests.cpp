// The chart window's own behaviour: closing with and without unsaved changes, the save gestures and
// buttons, time stepping from the keyboard and from typed text, the unit keys, keys during a body drag,
// and the body-metrics pop-ups.
#include "ChartWindowTestSupport.h"

#include "Common/LastResortHooks.h"
#include "TestSupport/Await.h"

#include "Controls.Charts.Windows/BodyMetricsWindow.h"
#include "Controls.Charts.Windows/ChartWindowCloseCoordinator.h"
#include "Controls.Charts.Windows/ChartWindowLauncher.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts.Windows/BodyMetricsWindowPlacement.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "Controls.Core/MaskedDatePicker.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace ChartWindowTests {
namespace {

using Lumo::Controls::Charts::TimeStepUnit;
using Lumo::Controls::Charts::UnsavedChangesResolution;
using TestSupport::Click;
using TestSupport::PressKey;
using TestSupport::ProcessEvents;

// A chart-file service whose save fails with an error it does not report itself.
class FailingChartFiles final : public Lumo::Controls::Charts::IChartFileService {
public:
    QCoro::Task<std::optional<std::string>> SaveAsync(Lumo::Controls::Charts::ChartSaveRequest, QWidget*,
                                                      std::stop_token) override {
        // Inside a coroutine the exception does not leave the call. It is kept in the task and
        // rethrown where the task is awaited, which is how a real failing save would reach the
        // window.
        throw Lumo::InvalidOperationException("The disk is full.");
        // Never reached, but it must stay: a function is a coroutine only if its body contains
        // such a keyword. Without it the throw would leave SaveAsync directly, before any task
        // existed.
        co_return std::nullopt;
    }
};

// Transit searches that find nothing: enough for the wheel to let bodies be dragged.
class NoTransits final : public Lumo::Controls::Charts::ITransitSearchService {
public:
    using Found = std::optional<Lumo::Controls::Charts::TransitSearchResult>;
    // Finishes without suspending, so a caller that awaits it goes on at once with an empty
    // result. The other searches here do the same.
    QCoro::Task<Found> FindTransitAsync(Lumo::Controls::Charts::TransitSearchRequest, std::stop_token) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<Lumo::Controls::Charts::StationSearchResult>>
    FindStationAsync(Lumo::Controls::Charts::MotionSearchRequest, std::stop_token) override {
        co_return std::nullopt;
    }
    QCoro::Task<Found> FindStationTurnAsync(Lumo::Controls::Charts::MotionSearchRequest, SE::MotionState,
                                            std::stop_token) override {
        co_return std::nullopt;
    }
    QCoro::Task<Found> FindReturnAsync(Lumo::Controls::Charts::MotionSearchRequest, std::stop_token) override {
        co_return std::nullopt;
    }
    QCoro::Task<Found> FindAspectAsync(Lumo::Controls::Charts::AspectSearchRequest, std::stop_token) override {
        co_return std::nullopt;
    }
};

// The fixture's window pointer becomes null when the window is deleted, which is how the tests
// recognise a completed close. The chart outlives a window made by Open, so IsDisposed() can still
// be read afterwards.
class ChartWindowBehaviourTest : public ChartWindowFixture {
protected:
    // A saved chart with a change since: closing it asks.
    ChartWindow& OpenSavedAndChanged() {
        ChartWindow& shown = Open(Natal());
        // Saving has to come before the change. It gives the chart its file path, and a changed
        // chart without a path is closed without a question. It also leaves one request in
        // env.Files, so the next save is found at index 1.
        Click(Get("SaveChartButton"));
        EXPECT_TRUE(chart->FilePath().has_value());
        Click(Get("ChartShowChartInformationCheckBox"));
        EXPECT_TRUE(chart->ShouldPromptToSaveChanges());
        return shown;
    }
    // The user closes the window (Qt delivers every close of a shown window as the window system's).
    void UserClose() {
        // The events are run so that work the close leaves to the event loop, such as deleting the
        // window, is done before the test looks. Callers check window.isNull() before they use the
        // window again.
        window->close();
        ProcessEvents();
    }
    // Casting to a reference throws std::bad_cast if the chart is of another kind, so this may be
    // called only after a mundane chart or another one with a moving moment was opened.
    VM::TransitingChartViewModelBase& Moving() { return dynamic_cast<VM::TransitingChartViewModelBase&>(*chart); }
    // Null when no widget of the application has the focus.
    QWidget* Focused() { return QApplication::focusWidget(); }
};

// --- Closing ----------------------------------------------------------------------------------------

TEST_F(ChartWindowBehaviourTest, ANeverSavedOrUnchangedChartClosesAtOnceAndIsDisposed) {
    // Two different reasons for closing without a question: the first pass has a change but no
    // file, the second a file but no change. Open replaces both window and chart, so the passes do
    // not affect each other.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved, unchanged" : "never saved, changed");
        Open(Natal());
        if (saved)
            Click(Get("SaveChartButton"));
        else
            Click(Get("ChartShowChartInformationCheckBox"));
        EXPECT_FALSE(chart->ShouldPromptToSaveChanges());
        UserClose();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(questions->Asked.empty());
        EXPECT_TRUE(chart->IsDisposed());
    }
}

TEST_F(ChartWindowBehaviourTest, YesSavesToTheChartsPathAndClosesAndASecondCloseDuringTheQuestionDoesNothing) {
    OpenSavedAndChanged();
    // Copied before the close, to compare later with the path that the save was asked to use.
    const std::string path = *chart->FilePath();
    UserClose();
    ASSERT_FALSE(window.isNull());
    // The question does not block: the close is refused for now, the window stays, and the answer
    // given further down resumes it.
    ASSERT_EQ(questions->Asked.size(), 1u);
    EXPECT_EQ(questions->Asked[0].Title, QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(questions->Asked[0].Message, QStringLiteral("Would you like to save your changes before closing?"));
    EXPECT_EQ(questions->Asked[0].Owner, window.data());
    EXPECT_TRUE(window->HasPendingClose());

    UserClose();  // the second click on the close button
    EXPECT_EQ(questions->Asked.size(), 1u);
    EXPECT_FALSE(window.isNull());
    // The coordinator asking meanwhile is told to wait.
    EXPECT_EQ(TestSupport::Await(window->TryResolveUnsavedChangesAsync()), UnsavedChangesResolution::Cancel);

    // Yes continues the waiting close, which saves first and lets the window go only after the
    // save has succeeded.
    questions->Answer(MessageDialogResponse::Yes);
    ProcessEvents();
    // Request 0 is the save made by OpenSavedAndChanged, so request 1 is the one that the answer
    // caused.
    ASSERT_EQ(env.Files->Requests.size(), 2u);
    EXPECT_EQ(env.Files->Requests[1].CurrentFilePath(), std::optional(path));
    EXPECT_FALSE(env.Files->Requests[1].PromptForPath());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(chart->IsDisposed());
}

TEST_F(ChartWindowBehaviourTest, NoClosesWithoutSavingAndCancelKeepsTheWindowAndItsChanges) {
    OpenSavedAndChanged();
    UserClose();
    questions->Answer(MessageDialogResponse::Cancel);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // The pending mark must be cleared by Cancel. If it stayed set, the next close would be
    // ignored like a second click during the question, and the window could not be closed any
    // more.
    EXPECT_FALSE(window->HasPendingClose());
    EXPECT_TRUE(chart->IsDirty());
    EXPECT_FALSE(chart->IsDisposed());

    UserClose();  // asks again
    ASSERT_EQ(questions->Asked.size(), 2u);
    questions->Answer(MessageDialogResponse::No);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(env.Files->Requests.size(), 1u);  // only the first save
    EXPECT_TRUE(chart->IsDisposed());
}

TEST_F(ChartWindowBehaviourTest, YesWithAFailedWriteKeepsTheWindowOpenAndTheNextCloseAsksAgain) {
    OpenSavedAndChanged();
    env.Files->Answer = std::nullopt;  // the file service reported its failure and saved nothing
    UserClose();
    // The answer is Yes, but the service returns no path. The close is given up, and the chart
    // stays dirty so that the changes are still offered for saving next time.
    questions->Answer(MessageDialogResponse::Yes);
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(chart->IsDirty());
    UserClose();
    EXPECT_EQ(questions->Asked.size(), 2u);
    // Answers the second question as well, so that no close is left waiting when the test ends.
    questions->Answer(MessageDialogResponse::No);
}

TEST_F(ChartWindowBehaviourTest, ACloseConfirmedByTheCoordinatorGoesThroughWithoutAQuestion) {
    OpenSavedAndChanged();
    // With this mark set, the window takes the decision as already made: it reports Discard
    // although the chart is still dirty, and a close passes without asking.
    window->SetIsCloseConfirmed(true);
    EXPECT_EQ(TestSupport::Await(window->TryResolveUnsavedChangesAsync()), UnsavedChangesResolution::Discard);
    UserClose();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(questions->Asked.empty());
}

TEST_F(ChartWindowBehaviourTest, TheCoordinatorsQuestionAnswersForTheWindow) {
    OpenSavedAndChanged();
    // The task runs as far as its question before the call returns, so the question is there
    // without any event processing. It must be answered before the task is awaited, since it
    // cannot finish earlier.
    auto resolving = window->TryResolveUnsavedChangesAsync();
    ASSERT_EQ(questions->Asked.size(), 1u);
    questions->Answer(MessageDialogResponse::No);
    EXPECT_EQ(TestSupport::Await(resolving), UnsavedChangesResolution::Discard);
    EXPECT_FALSE(window.isNull());  // the coordinator closes the owner, not the window itself

    // A new chart that was never saved has nothing to ask about, so the result is Proceed. Discard
    // is kept for changes that were knowingly given up.
    Open(Natal());
    EXPECT_EQ(TestSupport::Await(window->TryResolveUnsavedChangesAsync()), UnsavedChangesResolution::Proceed);
}

// --- Saving -----------------------------------------------------------------------------------------

TEST_F(ChartWindowBehaviourTest, CtrlSSavesOnlyWhatChangedWhileCtrlShiftSAlwaysAsksForAPath) {
    Open(Natal());
    Click(Get("SaveChartButton"));
    ASSERT_EQ(env.Files->Requests.size(), 1u);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);  // saved and unchanged
    EXPECT_EQ(env.Files->Requests.size(), 1u);
    // The chart is unchanged and has a path, yet a request is made, and it asks for a path. Both
    // conditions that stop or shorten a plain Ctrl+S are thus ignored.
    PressKey(*window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(env.Files->Requests.size(), 2u);
    EXPECT_TRUE(env.Files->Requests[1].PromptForPath());
    // Makes a change, because the plain Ctrl+S below would otherwise have nothing to save.
    Click(Get("ChartShowBodyLatitudeCheckBox"));
    // Also while a text box has the focus.
    auto& date = Get<QWidget>("ChartTimeStepUnitDropdown");
    // The key is sent to the dropdown and not to the window, so this shows that the gesture also
    // works from a child widget. The path is known by now, so none is asked for.
    PressKey(date, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(env.Files->Requests.size(), 3u);
    EXPECT_FALSE(env.Files->Requests[2].PromptForPath());
}

TEST_F(ChartWindowBehaviourTest, AFailingSaveStartedFromTheKeyboardOrAButtonIsLoggedAsAnError) {
    auto services = Services();
    services.ChartFileService = std::make_shared<FailingChartFiles>();
    Open(Natal(services));
    // A chart that was never saved counts as something to save, so Ctrl+S reaches the failing
    // service without a change being made first.
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    Click(Get("SaveChartAsButton"));
    ProcessEvents();
    int errors = 0;
    for (const auto& entry : env.Logger->Entries())
        if (entry.Level == Lumo::Logging::LogLevel::Error && entry.Message == "Saving the chart from its window failed")
            ++errors;
    // One entry for the key and one for the button. A failure logged twice or lost on either way
    // would change the count.
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(window.isNull());
}

namespace {
// Global because the hook is given a plain function, which cannot carry a reference to the test's
// own variables.
int g_unobservedSaves = 0;
void CountUnobserved(std::exception_ptr) noexcept { ++g_unobservedSaves; }
} // namespace

TEST_F(ChartWindowBehaviourTest, AFailingSaveOfAChartWithoutALoggerGoesToTheLastResortHandlers) {
    auto services = Services();
    services.ChartFileService = std::make_shared<FailingChartFiles>();
    services.Logger = nullptr;
    Open(Natal(services));
    // Reset here because the counter lives as long as the process and would keep its value if the
    // test ran again.
    g_unobservedSaves = 0;
    Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(&CountUnobserved);
    // With no logger to write to, the exception has only the hook left to go to. The events are
    // run before the hook is removed, so a failure that surfaces in the event loop is still
    // counted.
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    ProcessEvents();
    // The handler applies to the whole process, so it is taken out again before another test can
    // reach it.
    Lumo::LastResortHooks::SetUnobservedTaskExceptionHandler(nullptr);
    EXPECT_EQ(g_unobservedSaves, 1);
}

// --- Keys -------------------------------------------------------------------------------------------

TEST_F(ChartWindowBehaviourTest, PlusTypesIntoAPlainTextBoxButStepsOnceFromTheDateAndFocusesTheStepButton) {
    Open(Mundane());
    // The panel is the box's parent and deletes it. The box stands for an ordinary text field in
    // the window, in contrast to the date field tested below, which is also edited as text.
    auto* box = new QLineEdit(&Get("ChartSettingsPanelContentControl"));
    Get("ChartSettingsPanelContentControl").layout()->addWidget(box);
    box->show();
    PressKey(*box, Qt::Key_Plus);
    EXPECT_EQ(box->text(), QStringLiteral("+"));
    EXPECT_EQ(Moving().ChartDate().Day(), 15);

    auto& date = Get<Lumo::Controls::Core::MaskedDatePicker>("ChartDatePicker");
    PressKey(*date.TextPart(), Qt::Key_Plus);
    EXPECT_EQ(Moving().ChartDate().Day(), 16);  // once, not once for the key and again for its text
    // The focus leaves the date for the button that matches the step. This is why the next key is
    // sent to the date's text part again and not to whatever has the focus.
    EXPECT_EQ(Focused(), &Get("ChartStepTimeForwardButton"));
    EXPECT_EQ(date.DateTime()->date(), QDate(2024, 1, 16));

    // Steps from 16 back to 15, and the focus goes to the other button.
    PressKey(*date.TextPart(), Qt::Key_Minus);
    EXPECT_EQ(Moving().ChartDate().Day(), 15);
    EXPECT_EQ(Focused(), &Get("ChartStepTimeBackButton"));
}

TEST_F(ChartWindowBehaviourTest, StepKeysAndTypedSignsStepTheMomentOutsideTextBoxes) {
    Open(Mundane());
    // The wheel takes no text, so signs typed while it has the focus are free to step the time.
    Get("WheelChartControl").setFocus();
    // Key and text are given separately because a keyboard layout can pair them differently, and
    // the window reacts to both. days is the expected step, with 0 for a combination that must be
    // ignored.
    struct Case {
        const char* name;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        int days;
    };
    // The rows with the underscore and with Ctrl show that the plus or minus key alone is not
    // enough. The last two rows use keys with no meaning for stepping, so there only the typed
    // sign can cause the step.
    const Case cases[] = {
        {"plus", Qt::Key_Plus, "+", Qt::NoModifier, +1},
        {"shift plus", Qt::Key_Plus, "+", Qt::ShiftModifier, +1},
        {"keypad add", Qt::Key_Plus, "+", Qt::KeypadModifier, +1},
        {"the plus key without shift", Qt::Key_Equal, "=", Qt::NoModifier, +1},
        {"minus", Qt::Key_Minus, "-", Qt::NoModifier, -1},
        {"keypad subtract", Qt::Key_Minus, "-", Qt::KeypadModifier, -1},
        {"shift minus types an underscore", Qt::Key_Minus, "_", Qt::ShiftModifier, 0},
        {"ctrl plus", Qt::Key_Plus, "+", Qt::ControlModifier, 0},
        {"a plus typed by another key", Qt::Key_AsciiTilde, "+", Qt::NoModifier, +1},
        {"a minus typed by another key", Qt::Key_Slash, "-", Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Moving().ChartDate();
        // The focused widget is looked up again for each row, because a step can move the focus.
        QTest::sendKeyEvent(QTest::Click, Focused(), c.key, c.text, c.modifiers);
        ProcessEvents();
        const auto after = Moving().ChartDate();
        // Reduced to a direction, since the moment keeps moving from row to row. It starts on day
        // 15, reaches 19 after the four plus rows, falls to 17 with the two minus rows, and ends
        // by way of 18 on 17.
        const int moved = after == before ? 0 : (before < after ? +1 : -1);
        EXPECT_EQ(moved, c.days);
        if (c.days != 0) {
            EXPECT_EQ(std::abs(after.Day() - before.Day()) % 30, 1);
        }
    }
}

TEST_F(ChartWindowBehaviourTest, ShiftWithAMainRowDigitSelectsTheUnitButTypesInATextBox) {
    Open(Natal());
    Get("WheelChartControl").setFocus();
    // As a US keyboard delivers Shift+3: the key and text of "#".
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_3, QStringLiteral("#"), Qt::ShiftModifier);
    EXPECT_EQ(chart->TimeStepUnit(), TimeStepUnit::Hours);
    // Digit n selects the unit with the value n - 1, so 3 gives value 2, which is Hours as checked
    // above. The order of the TimeStepUnit enumerators therefore decides what the keys do. Here
    // the text is the digit itself, as on layouts where Shift types digits.
    for (int digit = 1; digit <= 7; ++digit) {
        QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(Qt::Key_0 + digit), QString::number(digit),
                            Qt::ShiftModifier);
        EXPECT_EQ(chart->TimeStepUnit(), static_cast<TimeStepUnit>(digit - 1));
    }
    // Days is set first because a wrongly accepted 3 would turn it into Hours. The keys that
    // follow must all leave it alone: 8 is past the last unit, the keypad does not count as the
    // main row, and the third lacks Shift.
    chart->SetTimeStepUnit(TimeStepUnit::Days);
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_8, QStringLiteral("*"), Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_3, QStringLiteral("3"), Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_3, QStringLiteral("3"), Qt::NoModifier);
    EXPECT_EQ(chart->TimeStepUnit(), TimeStepUnit::Days);

    auto* box = new QLineEdit(&Get("ChartSettingsPanelContentControl"));
    Get("ChartSettingsPanelContentControl").layout()->addWidget(box);
    box->show();
    box->setFocus();
    // The same event that chose Hours on the wheel now only types its character, because the box
    // has the focus.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_3, QStringLiteral("#"), Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("#"));
    EXPECT_EQ(chart->TimeStepUnit(), TimeStepUnit::Days);
}

TEST_F(ChartWindowBehaviourTest, DuringABodyDragCtrlSDoesNothingAndEscapeCancelsTheDrag) {
    auto services = Services();
    services.TransitSearchService = std::make_shared<NoTransits>();
    // Built here and not with a helper because the chart must carry the transit search service.
    // The bodies are left to the defaults, from which the fourth is picked below; at(3) would
    // throw if there were fewer.
    chart = VM::MundaneChartViewModel::Create(
        services, Lumo::ChartContracts::MundaneChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), NewYork(),
                                                           SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                           SE::ReferencePlane::Ecliptic),
        std::nullopt, std::vector<double>{0, 90});
    // Hands the chart over, and Open sets the fixture's chart again, so the later uses of chart do
    // not touch a moved-from pointer.
    Open(std::move(chart));
    auto& wheel = Get<Lumo::Controls::Charts::ChartControl>("WheelChartControl");
    // Brings the drawing up to date first, since the position of the body is taken from the scene
    // and a pending change would leave it missing or old.
    wheel.FlushIfDirty();
    ASSERT_TRUE(wheel.Scene());
    const auto box = Lumo::Controls::Charts::Layout::ChartHitTester::FindBodyMarkBox(
        *wheel.Scene(), CE::ChartPointGroup::Primary, chart->ChartBodies().at(3).Nbr);
    ASSERT_TRUE(box.has_value());
    const QPoint body = box->center().toPoint();
    // The body is grabbed with Shift and the left button, at the centre of its mark.
    TestSupport::Press(wheel, body, Qt::LeftButton, Qt::ShiftModifier);
    TestSupport::MoveTo(wheel, body + QPoint(1, 1));
    // Pressed but not moved beyond the threshold: no drag yet, the keys work.
    ASSERT_FALSE(wheel.IsDraggingBody());
    // The counterpart to the check during the drag: with the button held but no drag begun, Ctrl+S
    // still saves, which also shows that the key reaches the window in this situation.
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(env.Files->Requests.size(), 1u);
    TestSupport::MoveTo(wheel, body + QPoint(4, 4));
    TestSupport::MoveTo(wheel, body + QPoint(30, 30));
    ASSERT_TRUE(wheel.IsDraggingBody());

    chart->SetTimeStepUnit(TimeStepUnit::Hours);  // a change Ctrl+S would save (the wheel shows none of it)
    // Without something to save, the missing request below would prove nothing. The drag is
    // checked again as well, because the change of unit must not have ended it.
    ASSERT_TRUE(chart->CanSave());
    ASSERT_TRUE(wheel.IsDraggingBody());
    const std::size_t saves = env.Files->Requests.size();
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(env.Files->Requests.size(), saves);
    const auto day = Moving().ChartDate();
    // Falls back to the window if nothing has the focus. The plus must be ignored too, since a
    // step would move the moment underneath the drag.
    QTest::sendKeyEvent(QTest::Click, Focused() ? Focused() : window.data(), Qt::Key_Plus, "+", Qt::NoModifier);
    ProcessEvents();
    EXPECT_EQ(Moving().ChartDate(), day);
    EXPECT_TRUE(wheel.IsDraggingBody());

    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(wheel.IsDraggingBody());
    // Escape ended the drag while the button was still down. The release completes the mouse
    // gesture, so no press is left open at the end.
    TestSupport::Release(wheel, body + QPoint(30, 30));
}

// --- Body metrics -----------------------------------------------------------------------------------

TEST_F(ChartWindowBehaviourTest, APopupOpensBesideItsBodyInsideTheScreenAndClosesWithTheWindow) {
    Open(Mundane());
    auto& wheel = Get<Lumo::Controls::Charts::ChartControl>("WheelChartControl");
    const CE::ChartPoint moon = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1);
    // Asks the placement code where a pop-up beside the Moon would go, so the test can steer that
    // point and need not know the wheel's layout.
    const auto anchor = Lumo::Controls::Charts::Windows::BodyMetricsWindowPlacement::BesideBody(
        wheel, CE::ChartPointGroup::Primary, 1);
    ASSERT_TRUE(anchor.has_value());
    // The chart window so far right and down that the Moon's pop-up would leave the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Shifts the window by the distance between the anchor and a point 20 pixels short of the
    // screen's right and bottom edges. With the right edge at 1919 and the anchor at 800, the
    // window moves by 1099 and the anchor lands on 1899.
    window->move(window->pos() + QPoint(area.right() - 20 - anchor->x(), area.bottom() - 20 - anchor->y()));
    ProcessEvents();
    // Measured again and not calculated, because the window system has the last word on where a
    // window ends up.
    const auto moved = Lumo::Controls::Charts::Windows::BodyMetricsWindowPlacement::BesideBody(
        wheel, CE::ChartPointGroup::Primary, 1);
    ASSERT_TRUE(moved.has_value());

    chart->ShowBodyMetricsCmd()->Execute(moon);
    ProcessEvents();
    ASSERT_EQ(window->Popups().size(), 1u);
    // A guarded pointer, as the pop-up can be deleted by its own close or together with the chart
    // window.
    QPointer<Lumo::Controls::Charts::Windows::BodyMetricsWindow> popup = window->Popups().begin()->second;
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    // frameGeometry includes the title bar and borders, so the whole pop-up has to be on the
    // screen and not just its content.
    EXPECT_TRUE(area.contains(popup->frameGeometry())) << "pop-up at " << popup->frameGeometry().x() << ","
                                                       << popup->frameGeometry().y();
    // Shows that the position was really corrected: a pop-up that happened to fit would sit at the
    // anchor itself.
    EXPECT_LT(popup->frameGeometry().x(), moved->x());  // moved back inside

    // Asking again raises the open one.
    chart->ShowBodyMetricsCmd()->Execute(moon);
    ProcessEvents();
    EXPECT_EQ(window->Popups().size(), 1u);

    // The user closes the pop-up: the chart forgets it.
    popup->close();
    ProcessEvents();
    // The window and the chart each keep their own list of pop-ups, and both must be emptied. An
    // entry left behind would stand for a pop-up that is gone, and the next request opens a new
    // one.
    EXPECT_TRUE(window->Popups().empty());
    EXPECT_TRUE(chart->BodyMetrics().Popups().empty());

    chart->ShowBodyMetricsCmd()->Execute(moon);
    ProcessEvents();
    ASSERT_EQ(window->Popups().size(), 1u);
    popup = window->Popups().begin()->second;
    UserClose();
    EXPECT_TRUE(window.isNull());
    // Either outcome will do, deleted or merely hidden. The null test must come first, as the
    // pointer may not be followed otherwise.
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    EXPECT_TRUE(chart->IsDisposed());
    EXPECT_TRUE(chart->BodyMetrics().Popups().empty());
}

} // namespace
} // namespace ChartWindowTests

namespace ChartWindowTests {
namespace {

// The real window behind the launcher and the close coordinator.
class ChartWindowOwnedTest : public ChartWindowBehaviourTest {
protected:
    // Supplies the launcher with real chart windows, so launching and closing are tested together
    // with the window's own behaviour.
    class Windows final : public Lumo::Controls::Charts::IChartWindowFactory {
    public:
        std::unique_ptr<Lumo::Controls::Charts::IChartWindow> CreateWindow() override {
            return std::make_unique<ChartWindow>();
        }
    };
    // Runs before the base fixture is torn down, so the owner and any window still parented to it
    // go while the environment exists. Deleting a null pointer does nothing if the owner is
    // already gone.
    ~ChartWindowOwnedTest() override { delete owner.data(); }

    QPointer<QWidget> owner = new QWidget();
};

TEST_F(ChartWindowOwnedTest, ALaunchedWindowOwnsItsChartAndEndsItOnceWhenTheUserClosesIt) {
    owner->show();
    Lumo::Controls::Charts::ChartWindowLauncher launcher(std::make_shared<Windows>());
    auto viewModel = Natal();
    // The launcher takes over the view model, which leaves viewModel empty after the move. This
    // guarded pointer is the only way left to see when the view model is deleted.
    QPointer<VM::ChartViewModelBase> launched = viewModel.get();
    launcher.Show(std::move(viewModel), owner.data());
    const auto owned = Lumo::Controls::Charts::OwnedWindows::Of(owner.data());
    ASSERT_EQ(owned.size(), 1u);
    // The window was made by the factory and not by Open, so the fixture's pointer is set by hand;
    // UserClose closes whatever it points to.
    window = qobject_cast<ChartWindow*>(owned[0]);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->DataContext(), launched.data());
    bool disposedBeforeDeletion = false;
    // The flag is set by the destroyed signal, so it records the deletion of the view model. It is
    // captured by reference, which holds because the deletion happens within UserClose, while the
    // variable still exists.
    QObject::connect(launched.data(), &QObject::destroyed, [&] { disposedBeforeDeletion = true; });
    UserClose();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(launched.isNull());  // went with its window
    EXPECT_TRUE(disposedBeforeDeletion);
}

TEST_F(ChartWindowOwnedTest, TheCoordinatorAsksTheWindowAndItsCloseThenGoesThroughWithoutAQuestion) {
    owner->show();
    OpenSavedAndChanged();
    // setParent replaces the window flags, so the old ones are passed along together with
    // Qt::Window. Without that flag the chart window would become an embedded child of the owner.
    window->setParent(owner.data(), window->windowFlags() | Qt::Window);
    // Changing the parent hides a widget, so it has to be shown again.
    window->show();
    ProcessEvents();
    auto coordination = Lumo::Controls::Charts::ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(owner.data());
    ASSERT_EQ(questions->Asked.size(), 1u);
    questions->Answer(MessageDialogResponse::No);
    // True tells the owner that it may close. The answer No is remembered on the window as a
    // confirmed close, which is what spares the user a second question below.
    EXPECT_TRUE(TestSupport::Await(coordination));
    EXPECT_TRUE(window->IsCloseConfirmed());
    window->close();  // as the owner's close takes its windows along
    ProcessEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(questions->Asked.size(), 1u);
    EXPECT_TRUE(chart->IsDisposed());
}

} // namespace
} // namespace ChartWindowTests

namespace ChartWindowTests {
namespace {

TEST_F(ChartWindowBehaviourTest, AWindowWithoutAChartIgnoresItsKeysAndClosesAtOnce) {
    OpenSavedAndChanged();
    const std::size_t saves = env.Files->Requests.size();
    // Takes the chart away while it has unsaved changes. The window must then go by having no
    // chart, and not by what the former one would still want to ask.
    window->SetDataContext(nullptr);
    EXPECT_EQ(window->DataContext(), nullptr);
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    Click(Get("SaveChartAsButton"));
    EXPECT_EQ(env.Files->Requests.size(), saves);
    // Nothing is left to resolve, so the answer is Proceed, although the detached chart was never
    // saved after its change.
    EXPECT_EQ(TestSupport::Await(window->TryResolveUnsavedChangesAsync()), UnsavedChangesResolution::Proceed);
    UserClose();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(questions->Asked.empty());
    EXPECT_FALSE(chart->IsDisposed());  // no longer the window's chart
}

} // namespace
} // namespace ChartWindowTests
