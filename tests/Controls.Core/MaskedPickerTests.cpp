/*
 * Works the masked date and time pickers as a user would, in a shown window, and checks the value,
 * the text and the pop-up against each other. Typed digits only change the text; leaving the box,
 * Enter or CommitText turns them into a value, and text that is no real date or time gives way to
 * the previous one. With a binding, the source has the last word on the value. Further tests cover
 * the pop-up parts, the accessibility peers, the date converter by itself and the deletion of a
 * picker that has the focus.
 */
#include "Controls.Core/Automation/PickerAutomationPeers.h"
#include "Controls.Core/DataGridDateBox.h"
#include "Controls.Core/DateTimeText.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"

#include "Common/Command.h"
#include "TestSupport/WindowTest.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo::Controls::Core;
using namespace TestSupport;

namespace {

const QString MonthFirstFormat = QStringLiteral("MM/dd/yyyy");

// QDateTime compares points in time, so the expected values are in UTC to match the picker's own;
// with no hour given it is midnight.
QDateTime Day(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0), Qt::UTC); }

// A window with a date picker, a time picker and a plain box to move the focus to; the key presses
// that leave the pickers unhandled are recorded.
class PickerWindow : public QWidget {
public:
    PickerWindow() {
        auto* layout = new QVBoxLayout(this);
        date = new MaskedDatePicker(this);
        date->setObjectName("DatePicker");
        date->SetShortDateFormat(MonthFirstFormat);
        time = new MaskedTimePicker(this);
        time->setObjectName("TimePicker");
        other = new QLineEdit(this);
        other->setObjectName("Other");
        layout->addWidget(date);
        layout->addWidget(time);
        layout->addWidget(other);
        resize(300, 120);
    }
    MaskedDatePicker* date;
    MaskedTimePicker* time;
    QLineEdit* other;
    std::vector<int> keys;

protected:
    // A key event that a child ignores is passed by Qt to its parent. This override does not pass
    // it on, so the journey ends here.
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

struct PickerFixture : ::testing::Test {
    PickerWindow window;
    // Both pickers give their text part the same name, so the search has to start at the picker,
    // not at the window.
    QLineEdit& dateBox() { return Require<QLineEdit>(*window.date, "PART_MaskedTextBox"); }
    QLineEdit& timeBox() { return Require<QLineEdit>(*window.time, "PART_MaskedTextBox"); }
    void SetUp() override { ShowAndWait(window); }
    // Focus comes first and its events are processed, because gaining focus may itself change the
    // selection. Then the whole text is selected so that the digits replace it, and the mask
    // supplies the separators: 04312020 reads 04/31/2020.
    void TypeInto(QLineEdit& box, const QString& digits) {
        box.setFocus(Qt::OtherFocusReason);
        ProcessEvents();
        box.selectAll();
        TypeText(box, digits);
        ProcessEvents();
    }
};

} // namespace

TEST_F(PickerFixture, AnImpossibleDateRestoresThePreviousTextOnTab) {
    window.date->SetDateTime(Day(2020, 4, 1));
    EXPECT_EQ(dateBox().text(), "04/01/2020");
    TypeInto(dateBox(), "04312020");
    // April has 30 days, but typing is not checked; the text is judged only on commit.
    EXPECT_EQ(dateBox().text(), "04/31/2020");
    PressKey(dateBox(), Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(dateBox().text(), "04/01/2020");
    EXPECT_EQ(window.date->DateTime(), Day(2020, 4, 1));
    // Without a previous date the empty mask comes back and the value stays none.
    window.date->SetDateTime(std::nullopt);
    TypeInto(dateBox(), "0230");
    // Losing the focus commits as Tab does. With only month and day typed, and 30 February at
    // that, there is nothing to accept.
    window.other->setFocus();
    ProcessEvents();
    EXPECT_EQ(dateBox().text(), "__/__/____");
    EXPECT_EQ(window.date->DateTime(), std::nullopt);
}

TEST_F(PickerFixture, CommittingAValidDateSetsMidnightOfIt) {
    window.date->SetDateTime(Day(2020, 4, 1, 15));
    TypeInto(dateBox(), "12252020");
    PressKey(dateBox(), Qt::Key_Tab);
    EXPECT_EQ(window.date->DateTime(), Day(2020, 12, 25));
    // The same text over a value with a time of day replaces it by midnight of that date.
    window.date->SetDateTime(Day(2020, 12, 25, 9));
    // The text is unchanged, yet the commit still drops the nine hours. The time picker differs:
    // it keeps a value whose text was not edited.
    window.date->CommitText();
    EXPECT_EQ(window.date->DateTime(), Day(2020, 12, 25));
}

TEST_F(PickerFixture, ClearingLetsTheSourceDecide) {
    std::optional<QDateTime> source = Day(1990, 6, 15);
    window.date->SetDateTimeBinding(std::make_shared<ValueBinding<std::optional<QDateTime>>>(
        [&](const std::optional<QDateTime>& v) {
            if (v) source = v; // this source cannot hold the absence of a date
        },
        [&] { return source; }));
    EXPECT_EQ(dateBox().text(), "06/15/1990");
    dateBox().setFocus();
    dateBox().selectAll();
    PressKey(dateBox(), Qt::Key_Delete);
    ProcessEvents();
    EXPECT_EQ(dateBox().text(), "__/__/____");
    // Clearing alone only empties the text. The commit offers none to the source, which ignores
    // it, and the picker then shows what the source still holds.
    window.other->setFocus();
    ProcessEvents();
    EXPECT_EQ(window.date->DateTime(), Day(1990, 6, 15));
    EXPECT_EQ(dateBox().text(), "06/15/1990");
    // A source that accepts none keeps none.
    std::optional<QTime> time = QTime(8, 30);
    window.time->SetSelectedTimeBinding(std::make_shared<ValueBinding<std::optional<QTime>>>(
        [&](const std::optional<QTime>& v) { time = v; }, [&] { return time; }));
    timeBox().setFocus();
    timeBox().selectAll();
    PressKey(timeBox(), Qt::Key_Backspace);
    window.other->setFocus();
    ProcessEvents();
    EXPECT_EQ(time, std::nullopt);
    EXPECT_EQ(timeBox().text(), "__:__:__");
}

TEST_F(PickerFixture, EnterCommitsAndRunsTheCommandOrTravelsOn) {
    TypeInto(dateBox(), "01022003");
    PressKey(dateBox(), Qt::Key_Return);
    EXPECT_EQ(window.date->DateTime(), Day(2003, 1, 2));
    // With no command set, Enter commits and then goes on to the window.
    EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_Return});
    int runs = 0;
    bool canRun = false;
    auto command = std::make_shared<Lumo::RelayCommand<>>([&](auto) { ++runs; }, [&](auto) { return canRun; });
    window.date->SetEnterCommand(command);
    // A command that cannot run counts like none: the key travels on. Once it can run, the key is
    // consumed and the count of recorded keys stays at 2.
    PressKey(dateBox(), Qt::Key_Enter);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(window.keys.size(), 2u);
    canRun = true;
    TypeInto(dateBox(), "03042005");
    PressKey(dateBox(), Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.keys.size(), 2u);
    EXPECT_EQ(window.date->DateTime(), Day(2005, 3, 4));
}

// A panel holds many pickers and opens few: the pop-up is made when first needed, and what was set
// before it existed is what it shows.
TEST_F(PickerFixture, ThePopupIsMadeOnFirstUseFromTheValuesSetBefore) {
    EXPECT_EQ(window.date->findChild<Popup*>(), nullptr);
    EXPECT_EQ(window.time->findChild<Popup*>(), nullptr);
    window.date->SetDateTime(Day(2021, 3, 10));
    window.time->SetClockIdentifier(TimePickerPresenter::TwelveHourClock);
    window.time->SetSelectedTime(QTime(15, 4, 5));

    // Asking for a part builds the pop-up without opening it.
    Calendar* calendar = window.date->CalendarPart();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(window.date->findChild<Popup*>(), window.date->PopupPart());
    EXPECT_FALSE(window.date->IsDropDownOpen());
    EXPECT_EQ(calendar->SelectedDate(), QDate(2021, 3, 10));
    EXPECT_EQ(calendar->monthShown(), 3);

    window.time->OpenPopup();
    ProcessEvents();
    ASSERT_TRUE(window.time->IsDropDownOpen());
    TimePickerPresenter* presenter = window.time->PresenterPart();
    EXPECT_EQ(presenter->ClockIdentifier(), TimePickerPresenter::TwelveHourClock);
    EXPECT_EQ(presenter->Time(), QTime(15, 4, 5));
    EXPECT_TRUE(presenter->hasFocus());
    window.time->ClosePopup();
}

TEST_F(PickerFixture, AltDownEscapeAndTheButtonOpenAndCloseThePopup) {
    auto* popup = window.date->PopupPart();
    dateBox().setFocus();
    PressKey(dateBox(), Qt::Key_Down, Qt::AltModifier);
    ProcessEvents();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_TRUE(window.date->property(MaskedPickerBase::DropDownOpenProperty).toBool());
    // Without a value the calendar shows this month with nothing selected.
    EXPECT_EQ(window.date->CalendarPart()->SelectedDate(), std::nullopt);
    EXPECT_EQ(window.date->CalendarPart()->monthShown(), QDate::currentDate().month());
    PressKey(*window.date->CalendarPart(), Qt::Key_Escape);
    ProcessEvents();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(window.date->property(MaskedPickerBase::DropDownOpenProperty).toBool());
    Click(*window.date->DropDownButton());
    ProcessEvents();
    EXPECT_TRUE(popup->IsOpen());
    // click() sends no mouse event, so the closing can only come from the button's own handler.
    window.date->DropDownButton()->click();
    ProcessEvents();
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PickerFixture, ClickingADayPicksItClosesThePopupAndSelectsTheText) {
    window.date->SetDateTime(Day(2021, 3, 10));
    window.date->OpenPopup();
    ProcessEvents();
    Calendar* calendar = window.date->CalendarPart();
    // A value change while the pop-up is open rewrites the text and leaves the calendar alone.
    window.date->SetDateTime(Day(2021, 5, 1));
    EXPECT_EQ(dateBox().text(), "05/01/2021");
    EXPECT_EQ(calendar->SelectedDate(), QDate(2021, 3, 10));
    // The image is thrown away; grab() makes Qt lay out and paint the calendar before a cell
    // position is asked for.
    calendar->grab();
    // The calendar still shows March although the value is now in May, so 17 March is a cell that
    // can be clicked.
    const QRect cell = calendar->CellRect(QDate(2021, 3, 17));
    ASSERT_FALSE(cell.isEmpty());
    // This is the name QCalendarWidget gives its inner table. Clicks have to go to the viewport of
    // that table, so the cell centre is mapped from calendar coordinates.
    auto* view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    Click(*view->viewport(), view->viewport()->mapFrom(calendar, cell.center()));
    ProcessEvents();
    EXPECT_EQ(window.date->DateTime(), Day(2021, 3, 17));
    EXPECT_FALSE(window.date->PopupPart()->IsOpen());
    EXPECT_TRUE(dateBox().hasFocus());
    EXPECT_EQ(dateBox().selectedText(), "03/17/2021");
}

TEST_F(PickerFixture, TheFirstClickSelectsAllOnReleaseAndASecondPlacesTheCaret) {
    window.date->SetDateTime(Day(2022, 2, 2));
    window.other->setFocus();
    ProcessEvents();
    // The box gains the focus by this click, so everything gets selected; the next one finds it
    // focused and only places the caret.
    Click(dateBox(), QPoint(20, dateBox().height() / 2));
    ProcessEvents();
    EXPECT_EQ(dateBox().selectedText(), "02/02/2022");
    Click(dateBox(), QPoint(20, dateBox().height() / 2));
    ProcessEvents();
    EXPECT_FALSE(dateBox().hasSelectedText());
    // Tabbing in selects all too.
    window.other->setFocus();
    window.time->SetSelectedTime(QTime(1, 2, 3));
    timeBox().setFocus(Qt::TabFocusReason);
    ProcessEvents();
    EXPECT_EQ(timeBox().selectedText(), "01:02:03");
}

TEST_F(PickerFixture, ATimeWithAFractionSurvivesARecommit) {
    const QTime exact(10, 0, 0, 500);
    window.time->SetSelectedTime(exact);
    EXPECT_EQ(timeBox().text(), "10:00:00");
    // Gaining and losing the focus commits the text 10:00:00, which has no fraction. Reading it
    // back would lose the 500 ms, so unedited text must leave the value as it is.
    timeBox().setFocus();
    window.other->setFocus();
    ProcessEvents();
    EXPECT_EQ(window.time->SelectedTime(), exact);
    TypeInto(timeBox(), "250000");
    PressKey(timeBox(), Qt::Key_Return);
    EXPECT_EQ(timeBox().text(), "10:00:00");
    TypeInto(timeBox(), "235959");
    PressKey(timeBox(), Qt::Key_Return);
    EXPECT_EQ(window.time->SelectedTime(), QTime(23, 59, 59));
}

TEST_F(PickerFixture, ThePresenterConfirmsAndDismisses) {
    window.time->SetSelectedTime(QTime(6, 7, 8));
    PressKey(timeBox(), Qt::Key_Down, Qt::AltModifier);
    ProcessEvents();
    TimePickerPresenter* presenter = window.time->PresenterPart();
    ASSERT_TRUE(window.time->PopupPart()->IsOpen());
    EXPECT_EQ(presenter->Time(), QTime(6, 7, 8));
    auto& minutes = Require<TimePickerColumn>(*presenter, "PART_MinuteSelector");
    // These changes stay in the presenter; Escape drops them and the value keeps minute 7.
    Click(Require<QWidget>(*presenter, "PART_MinuteDownButton"));
    PressKey(minutes, Qt::Key_Down);
    PressKey(minutes, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_FALSE(window.time->PopupPart()->IsOpen());
    EXPECT_EQ(window.time->SelectedTime(), QTime(6, 7, 8));
    window.time->OpenPopup();
    ProcessEvents();
    // The reopened presenter starts from the value again, at minute 7. Up selects the smaller
    // number, so accepting gives 06:06:08.
    PressKey(minutes, Qt::Key_Up);
    Click(Require<QWidget>(*presenter, "PART_AcceptButton"));
    ProcessEvents();
    EXPECT_EQ(window.time->SelectedTime(), QTime(6, 6, 8));
    EXPECT_FALSE(window.time->PopupPart()->IsOpen());
    // A 12-hour clock shows a period column and reads the afternoon back.
    window.time->SetClockIdentifier(TimePickerPresenter::TwelveHourClock);
    // Hour 15 has to be split into 3 and the afternoon period, and put together again when read.
    presenter->SetTime(QTime(15, 4, 5));
    EXPECT_NE(Find<TimePickerColumn>(*presenter, "PART_PeriodSelector"), nullptr);
    EXPECT_EQ(presenter->Time(), QTime(15, 4, 5));
}

TEST_F(PickerFixture, LockingDisablesThePicker) {
    window.time->SetIsLocked(true);
    EXPECT_FALSE(window.time->isEnabled());
    // Qt disables the children along with their parent, so the text part needs no lock of its own.
    EXPECT_FALSE(timeBox().isEnabled());
    window.time->SetIsLocked(false);
    EXPECT_TRUE(window.time->isEnabled());
}

TEST_F(PickerFixture, PeersReportTheirTypeAndClass) {
    auto* dateInterface = QAccessible::queryAccessibleInterface(window.date);
    // Qt owns the interface it returns, so the test must not delete it. The cast gives null if the
    // picker has no peer of this type.
    auto* datePeer = dynamic_cast<Automation::PickerAutomationPeer*>(dateInterface);
    ASSERT_NE(datePeer, nullptr);
    EXPECT_EQ(datePeer->ClassName(), "MaskedDatePicker");
    EXPECT_EQ(datePeer->ControlType(), Automation::AutomationControlType::Calendar);
    auto* timePeer = dynamic_cast<Automation::PickerAutomationPeer*>(QAccessible::queryAccessibleInterface(window.time));
    ASSERT_NE(timePeer, nullptr);
    EXPECT_EQ(timePeer->ClassName(), "MaskedTimePicker");
    EXPECT_EQ(timePeer->ControlType(), Automation::AutomationControlType::Custom);
}

TEST(MaskDateTextConverterTest, ConvertsBothWaysAndReportsBadText) {
    const MaskDateTextConverter converter(MonthFirstFormat);
    // The hour 13 is dropped: only the date goes into the text.
    EXPECT_EQ(converter.Convert(QVariant::fromValue(Day(2020, 12, 25, 13))), QVariant(QStringLiteral("12/25/2020")));
    // A string, even one in the right form, is not a date-time and gives an invalid QVariant.
    EXPECT_FALSE(converter.Convert(QStringLiteral("12/25/2020")).isValid());
    // A row without a date must be rejected. 29 February exists in 2020 but not in 2021, QDate has
    // no year 0, and a yyyy year needs four digits, so 12/25/20 fails.
    const struct {
        const char* text;
        std::optional<QDate> date;
    } cases[] = {
        {"12/25/2020", QDate(2020, 12, 25)}, {"02/29/2020", QDate(2020, 2, 29)}, {"02/29/2021", std::nullopt},
        {"__/__/____", std::nullopt},        {"13/01/2020", std::nullopt},       {"12/25/0000", std::nullopt},
        {"", std::nullopt},                  {"12/25/20", std::nullopt},         {"12-25-2020", std::nullopt},
    };
    for (const auto& c : cases) {
        const DateConversion result = converter.ConvertBack(QString::fromLatin1(c.text));
        if (c.date) {
            EXPECT_EQ(result.Value, MaskedDatePicker::AtMidnight(*c.date)) << c.text;
            EXPECT_FALSE(result.Error) << c.text;
        } else {
            EXPECT_FALSE(result.Value) << c.text;
            ASSERT_TRUE(result.Error) << c.text;
            EXPECT_EQ(std::string(result.Error->what()),
                      "'" + std::string(c.text) + "' is not a date in the form MM/dd/yyyy.");
        }
    }
    const MaskDateTextConverter yearFirst(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(yearFirst.ConvertBack(QStringLiteral("2020/12/25")).Value, Day(2020, 12, 25));
    // Years are padded to the four digits of yyyy: 7 becomes 0007.
    EXPECT_EQ(DateTimeText::FormatDate(QDate(7, 3, 4), QStringLiteral("dd/MM/yyyy")), "04/03/0007");
}

namespace {

struct PickerDeletionCase {
    const char* name;
    bool date;
    bool popupOpen;
};

class PickerDeletion : public ::testing::TestWithParam<PickerDeletionCase> {};

} // namespace

// Deleting a picker while its window stays open (a panel swapped in place) must not run its handlers
// on the half-destroyed picker: the focus leaving its text part is reported from inside ~QWidget.
// Run under ASan/UBSan.
TEST_P(PickerDeletion, DeletingAFocusedPickerInAShownWindowIsSafe) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    MaskedPickerBase* picker = nullptr;
    if (GetParam().date) picker = new MaskedDatePicker(&window);
    else picker = new MaskedTimePicker(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(picker);
    layout->addWidget(other);
    window.resize(300, 80);
    ShowAndWait(window);
    auto& text = Require<QLineEdit>(*picker, "PART_MaskedTextBox");
    Click(text);
    ProcessEvents();
    ASSERT_TRUE(text.hasFocus());
    if (GetParam().popupOpen) {
        PressKey(text, Qt::Key_Down, Qt::AltModifier);
        ProcessEvents();
        ASSERT_TRUE(picker->IsDropDownOpen());
    }
    // A QObject leaves its parent when deleted, so the window will not delete the picker a second
    // time.
    delete picker;
    ProcessEvents();
    EXPECT_TRUE(window.isVisible());
    // Shows that the window still handles focus after the picker that held it is gone.
    other->setFocus();
    ProcessEvents();
    EXPECT_TRUE(other->hasFocus());
}

// Both kinds are deleted once with the pop-up closed and once with it open, when the pop-up has to
// go too.
INSTANTIATE_TEST_SUITE_P(Pickers, PickerDeletion,
                         ::testing::Values(PickerDeletionCase{"DateFocused", true, false},
                                           PickerDeletionCase{"TimeFocused", false, false},
                                           PickerDeletionCase{"DatePopupOpen", true, true},
                                           PickerDeletionCase{"TimePopupOpen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });
