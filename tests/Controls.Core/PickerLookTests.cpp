/*
 * Renders the date and time pickers under the light and the dark theme and compares single pixels,
 * sizes and angles with the theme's colours and the expected measures. A typical test brings a
 * picker into a state (hovered, focused, locked or open), lets the animations finish with Settle,
 * and only then samples, since a pixel taken during a fade would match neither end colour. Along
 * the way images are saved under names that carry the theme suffix. The last test stands apart
 * from the themed suite and switches the theme while the window is showing.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.Core/Popup.h"
#include "Controls.Core/Styles/CoreStyleSheet.h"

#include "CalendarTestSupport.h"
#include "ThemedWindowLookTest.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

// Holds one picker of each kind, and a plain line edit whose use is to take the focus so that the
// pickers can return to rest. The children belong to the window through their parent, so the
// pointers stay valid as long as it lives.
class PickerLookWindow : public QWidget {
public:
    PickerLookWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        date = new MaskedDatePicker(this);
        date->setObjectName("DatePicker");
        date->SetShortDateFormat("MM/dd/yyyy");
        date->setFixedWidth(135);
        time = new MaskedTimePicker(this);
        time->setObjectName("TimePicker");
        time->setFixedWidth(135);
        other = new QLineEdit(this);
        layout->addWidget(date);
        layout->addWidget(time);
        layout->addWidget(other);
        resize(200, 120);
    }
    MaskedDatePicker* date;
    MaskedTimePicker* time;
    QLineEdit* other;
};

// Settle is static so that the theme switch test at the end, which has no instance of this
// fixture, can call it too.
struct PickerLookTest : ThemedWindowLook::Test<PickerLookWindow> {
    // The pickers' 100 ms frame fade and chevron turn and a pop-up's entrance fade run to their end.
    static void Settle() { FinishStateAnimations(); }
};

} // namespace

TEST_P(PickerLookTest, FrameColoursFollowTheState) {
    MaskedDatePicker& picker = *window.date;
    // The first point lies on the top edge at mid-width, away from the corners; the second lies
    // just inside the left edge at half height.
    const QPoint border(picker.width() / 2, 0);
    const QPoint inside(4, picker.height() / 2);
    EXPECT_EQ(picker.height(), 24);
    // The message includes the hover state because the resting colour is expected only while the
    // pointer is elsewhere.
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("ControlStrokeColorDefault"), 3))
        << PixelAt(picker, border).name(QColor::HexArgb).toStdString() << " vs "
        << Key("ControlStrokeColorDefault").name(QColor::HexArgb).toStdString() << " hover " << picker.underMouse();
    EXPECT_TRUE(ColorNear(PixelAt(picker, inside), Key("ControlFillColorDefault"), 3))
        << PixelAt(picker, inside).name(QColor::HexArgb).toStdString() << " vs "
        << Key("ControlFillColorDefault").name(QColor::HexArgb).toStdString();
    MoveTo(picker, QPoint(10, 10));
    Settle();
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("ControlStrokeColorSecondary"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(picker, inside), Key("ControlFillColorSecondary"), 3));
    // The pointer is still over the picker, so this also shows that the focus accent wins over the
    // hover stroke.
    picker.TextPart()->setFocus();
    Settle();
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("SystemAccentColor"), 3));
    EXPECT_DOUBLE_EQ(picker.CurrentFrameThickness(), 1.5);
    // Disabled under the pointer shows the disabled colours.
    window.other->setFocus();
    // The focus was moved away first, so the disabled colours are not competing with the accent.
    // The pointer then goes to a new spot inside the picker, which shows that hovering does not
    // change them.
    picker.SetIsLocked(true);
    MoveTo(picker, QPoint(12, 12));
    Settle();
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("ControlStrokeColorDisabled"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(picker, inside), Key("ControlFillColorDisabled"), 3));
    GrabToPng(window, "pickers-disabled-" + Suffix());
    picker.SetIsLocked(false);
}

TEST_P(PickerLookTest, TheTextPartIsBorderlessAndTheChevronTurnsWhileOpen) {
    MaskedDatePicker& picker = *window.date;
    picker.SetDateTime(QDateTime(QDate(2024, 7, 19), QTime(0, 0), Qt::UTC));
    auto& text = *picker.TextPart();
    EXPECT_EQ(text.palette().color(QPalette::Text), Key("TextFillColorPrimary"));
    picker.OpenPopup();
    Settle();
    // The glyph makes a half turn on opening and comes back to 0 on closing; both ends are read
    // after settling.
    EXPECT_DOUBLE_EQ(picker.DropDownButton()->GlyphAngle(), 180.0);
    GrabToPng(window, "pickers-open-" + Suffix());
    GrabToPng(*picker.PopupPart(), "date-popup-" + Suffix());
    GrabToPng(*picker.PopupPart(), "date-popup-" + Suffix() + "-x2", 2.0);
    picker.ClosePopup();
    Settle();
    EXPECT_DOUBLE_EQ(picker.DropDownButton()->GlyphAngle(), 0.0);
}

TEST_P(PickerLookTest, OtherMonthDaysShowTheirOwnFill) {
    MaskedDatePicker& picker = *window.date;
    // 30 June 2024 is a Sunday and 1 July a Monday, so a calendar showing July has a June day
    // close at hand to compare with.
    picker.SetDateTime(QDateTime(QDate(2024, 7, 19), QTime(0, 0), Qt::UTC));
    picker.OpenPopup();
    Settle();
    Calendar& calendar = *picker.CalendarPart();
    // The image is thrown away. Grabbing makes Qt lay out and paint the calendar, so the cell
    // rectangles read next are current.
    calendar.grab();
    const QRect other = calendar.CellRect(QDate(2024, 6, 30));
    const QRect own = calendar.CellRect(QDate(2024, 7, 2));
    const QRect selected = calendar.CellRect(QDate(2024, 7, 19));
    // An empty rectangle would mean that the day is not displayed, and the pixel samples below
    // would be meaningless.
    ASSERT_FALSE(other.isEmpty());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_GE(own.width(), Calendar::MinimumCellSize - 2);
    // Four pixels in from the corner is past both the margin and the outline, so this reads the
    // fill itself.
    EXPECT_TRUE(ColorNear(PixelAt(calendar, other.topLeft() + QPoint(4, 4)), Key("SubtleFillColorTertiary"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft() + QPoint(4, 4)), Key("SubtleFillColorSecondary"), 3));
    // The 1-wide margin between cells shows the separator colour, the selected day an accent outline.
    EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft()), Key("ControlStrokeColorDefault"), 3));
    // Two pixels in from the left edge at half height hits the outline, between the margin at 0
    // and the fill at 4.
    EXPECT_TRUE(ColorNear(PixelAt(calendar, selected.topLeft() + QPoint(2, selected.height() / 2)),
                          Key("SystemAccentColor"), 3));
    EXPECT_GE(calendar.width(), 210);
    // A day under the pointer shows the secondary stroke as its outline.
    auto* view = calendar.findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    // The day cells live in the inner view's viewport, which receives the mouse events, so the
    // point is mapped from calendar coordinates into its own.
    MoveTo(*view->viewport(), view->viewport()->mapFrom(&calendar, own.center()));
    EXPECT_EQ(calendar.HoveredDate(), QDate(2024, 7, 2));
    EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft() + QPoint(2, own.height() / 2)),
                          Key("ControlStrokeColorSecondary"), 3));
    // The previous and next buttons sit side by side at the right of the header and still page.
    auto& previous = Require<QWidget>(calendar, "qt_calendar_prevmonth");
    auto& next = Require<QWidget>(calendar, "qt_calendar_nextmonth");
    // QRect::right() is left + width - 1, so adding 1 gives the first column after the button;
    // equality means no gap and no overlap.
    EXPECT_EQ(previous.geometry().right() + 1, next.geometry().left());
    EXPECT_GT(previous.geometry().left(), calendar.width() / 2);
    // Starting from July, one step forward shows month 8 and two steps back show month 6.
    Click(next);
    EXPECT_EQ(calendar.monthShown(), 8);
    Click(previous);
    Click(previous);
    EXPECT_EQ(calendar.monthShown(), 6);
    picker.ClosePopup();
}

TEST_P(PickerLookTest, TheCalendarsNextButtonShrinksWhilePressed) {
    MaskedDatePicker& picker = *window.date;
    picker.SetDateTime(QDateTime(QDate(2024, 7, 19), QTime(0, 0), Qt::UTC));
    // Opens through the button rather than by OpenPopup, so the click path is covered as well;
    // without an open pop-up the check below has nothing to press.
    Click(*picker.DropDownButton());
    Settle();
    ASSERT_TRUE(picker.IsDropDownOpen());
    // The shared check gets the colour lookup as a function, which keeps it independent of this
    // fixture's type.
    CalendarTestSupport::CheckNextButtonShrinksWhilePressed(*picker.CalendarPart(), *picker.PopupPart(),
                                                            [&](const char* k) { return Key(k); },
                                                            "masked-picker-popup-pressed-" + Suffix());
    picker.ClosePopup();
}

TEST_P(PickerLookTest, TheCalendarClimbsToYearAndDecadeViews) {
    MaskedDatePicker& picker = *window.date;
    picker.SetDateTime(QDateTime(QDate(2024, 7, 19), QTime(0, 0), Qt::UTC));
    Click(*picker.DropDownButton());
    Settle();
    ASSERT_TRUE(picker.IsDropDownOpen());
    CalendarTestSupport::CheckYearAndDecadeViews(*picker.CalendarPart(), [&](const char* k) { return Key(k); },
                                                 "masked-picker-views-" + Suffix());
    EXPECT_TRUE(picker.IsDropDownOpen()) << "moving between the views keeps the pop-up open";
    // Climbing through the views is browsing only and must leave the chosen date as it was.
    EXPECT_EQ(picker.DateTime(), std::optional(QDateTime(QDate(2024, 7, 19), QTime(0, 0), Qt::UTC)));
    picker.ClosePopup();
}

TEST_P(PickerLookTest, ThePresenterIs145WideWith23HighRows) {
    MaskedTimePicker& picker = *window.time;
    picker.SetSelectedTime(QTime(13, 45, 30));
    picker.OpenPopup();
    Settle();
    TimePickerPresenter& presenter = *picker.PresenterPart();
    EXPECT_EQ(presenter.width(), 145);
    EXPECT_EQ(picker.PopupPart()->width(), 145);
    EXPECT_EQ(presenter.ItemHeight(), 23);
    auto& hours = Require<TimePickerColumn>(presenter, "PART_HourSelector");
    EXPECT_EQ(hours.SelectedRowRect().height(), 23);
    // The column's height is a whole number of rows, so no row is cut off at its edges.
    EXPECT_EQ(hours.height(), 23 * TimePickerColumn::VisibleRows);
    // Band and item both the light accent at 0.6 over the presenter's fill.
    const QColor fill = Key("ControlFillColorDefault");
    const QColor accent = Key("SystemAccentColorLight2");
    // Blends one colour over another by hand, channel by channel: a top of 1.0 at 0.6 over 0.5
    // gives 0.6 + 0.2 = 0.8. The result is opaque, and the alpha of either colour is ignored.
    auto over = [](const QColor& top, double a, const QColor& under) {
        return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                                top.blueF() * a + under.blueF() * (1 - a));
    };
    // Two layers at 0.6 add up: the accent's share is 0.6 + 0.4 * 0.6 = 0.84, leaving 0.16 for the
    // fill. A single layer would be visibly paler.
    const QColor expected = over(accent, 0.6, over(accent, 0.6, fill));
    EXPECT_TRUE(ColorNear(PixelAt(hours, hours.SelectedRowRect().topLeft() + QPoint(2, 2)), expected, 4))
        << PixelAt(hours, hours.SelectedRowRect().topLeft() + QPoint(2, 2)).name().toStdString() << " vs "
        << expected.name().toStdString();
    GrabToPng(*picker.PopupPart(), "time-popup-" + Suffix());
    GrabToPng(*picker.PopupPart(), "time-popup-" + Suffix() + "-x2", 2.0);
    picker.ClosePopup();
    // With the pop-up closed and the focus in the line edit, the images below show both pickers at
    // rest.
    window.other->setFocus();
    Settle();
    GrabToPng(window, "pickers-rest-" + Suffix());
    GrabToPng(window, "pickers-rest-" + Suffix() + "-x2", 2.0);
}

// Runs each test of the suite once per theme. The lambda supplies the last part of the test name,
// which must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Themes, PickerLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark),
                         [](const auto& info) { return info.param == ThemeVariant::Dark ? "Dark" : "Light"; });

TEST(PickerThemeSwitchTest, ASwitchRecoloursFrameCalendarAndPresenter) {
    // The theme object is declared before the window and so outlives it when the test ends.
    Orrivel::AppTheme look{ThemeVariant::Light};
    PickerLookWindow window;
    ThemedWindowLook::ShowWithFocusElsewhere(window);
    SetTheme(look.Theme(), ThemeVariant::Dark);
    PickerLookTest::Settle();
    // Looks the colour up at the time of the call, so after the switch the expected values are the
    // dark ones.
    auto key = [&](const char* k) { return look.Theme().Color(QString::fromLatin1(k)); };
    MaskedDatePicker& picker = *window.date;
    EXPECT_TRUE(ColorNear(PixelAt(picker, QPoint(picker.width() / 2, 0)), key("ControlStrokeColorDefault"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(picker, QPoint(4, 12)), key("ControlFillColorDefault"), 3));
    // The pop-ups were never opened here, so the calendar and the presenter are asked for their
    // colours instead of being sampled; hidden parts must follow the switch too.
    EXPECT_EQ(picker.CalendarPart()->CellBackground(), key("SubtleFillColorSecondary"));
    EXPECT_EQ(window.time->PresenterPart()->HighlightColor(), key("SystemAccentColorLight2"));
    EXPECT_EQ(picker.DropDownButton()->GlyphColor(), key("TextFillColorPrimary"));
}
