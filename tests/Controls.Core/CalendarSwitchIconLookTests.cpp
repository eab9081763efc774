/*
 * Drives the calendar date picker, the toggle switch and the path icon through their states with
 * synthetic mouse and keyboard input, and compares rendered pixels, palettes and geometry with
 * colours looked up by name in the current theme. The parameterised tests share one fixture: a
 * window of controls with and without style classes, run once in the light and once in the dark
 * theme. Within a test the states follow one another on the same control, so a step relies on the
 * pointer, focus and enabled state the previous one left. Animations are finished before colours
 * that change over time are read. A last test, outside the fixture, switches the theme while the
 * window and its pop-up calendar are open.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/CalendarDatePicker.h"
#include "Controls.Core/PathIcon.h"
#include "Controls.Core/Popup.h"
#include "Controls.Core/Styles/PathIconStyles.h"
#include "Controls.Core/ToggleSwitch.h"
#include "PresentationServices/PathGeometry.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include "CalendarTestSupport.h"
#include "ThemedWindowLookTest.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

// One control of each kind with its class, and a few without, in one window.
class ClassedControlsWindow : public QWidget {
public:
    // Stacks the controls from top to bottom. The closing stretch takes the spare height, and the
    // margin of 12 leaves a rim with no control in it, which PointerAway uses as its parking
    // place.
    ClassedControlsWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        picker = new CalendarDatePicker(this);
        picker->setObjectName("RegularPicker");
        picker->SetDateFormat("MM/dd/yyyy");
        picker->setFixedWidth(150);
        StyleClasses::Add(picker, CalendarDatePicker::StyleClass);
        // Same date format and width as the classed picker, so a difference in look between the
        // two comes from the style class.
        plainPicker = new CalendarDatePicker(this);
        plainPicker->setObjectName("PlainPicker");
        plainPicker->SetDateFormat("MM/dd/yyyy");
        plainPicker->setFixedWidth(150);
        toggle = new ToggleSwitch(this);
        toggle->setObjectName("Toggle");
        StyleClasses::Add(toggle, ToggleSwitch::StyleClass);
        // No margins and no spacing, so the empty strip left of each icon belongs to the icon
        // itself and can be probed in its own coordinates.
        auto* icons = new QHBoxLayout();
        icons->setContentsMargins(0, 0, 0, 0);
        icons->setSpacing(0);
        // A filled square, so the whole icon box shows the icon's colour.
        const QPainterPath square = ParsePathGeometry("M 0,0 L 10,0 L 10,10 L 0,10 Z");
        listIcon = new PathIcon(this);
        listIcon->setObjectName("ListIcon");
        listIcon->SetData(square);
        StyleClasses::Add(listIcon, PathIconStyles::ListPathIconClass);
        glyphIcon = new PathIcon(this);
        glyphIcon->setObjectName("GlyphIcon");
        glyphIcon->SetData(square);
        // Two classes on one icon: the first gives the same size and margin as listIcon, the
        // second changes the colour it is drawn in when enabled.
        StyleClasses::Add(glyphIcon, PathIconStyles::ListPathIconClass);
        StyleClasses::Add(glyphIcon, "glyphType3");
        icons->addWidget(listIcon);
        icons->addWidget(glyphIcon);
        icons->addStretch(1);
        // A place to send the focus. Tests call setFocus on it to take the focus away from the
        // picker or the switch.
        other = new QLineEdit(this);
        other->setObjectName("Other");
        layout->addWidget(picker);
        layout->addWidget(plainPicker);
        layout->addWidget(toggle);
        layout->addLayout(icons);
        layout->addWidget(other);
        layout->addStretch(1);
        resize(240, 190);
    }
    // Children of the window, which deletes them with itself. The pointers are valid as long as
    // the window lives and must not be deleted by a test.
    CalendarDatePicker* picker;
    CalendarDatePicker* plainPicker;
    ToggleSwitch* toggle;
    PathIcon* listIcon;
    PathIcon* glyphIcon;
    QLineEdit* other;
};

// The window, the Key colour lookup and the Suffix for picture names come from the base. Expected
// colours are written as key names and looked up when compared, so the same test body serves both
// themes.
struct ClassedLookTest : ThemedWindowLook::Test<ClassedControlsWindow> {
    // Leaves the pointer far off the window and tells the widget that it left.
    void PointerAway(QWidget& widget) {
        // Two pixels in from the bottom right corner, which lies inside the layout margin of 12,
        // so no control is under the pointer there.
        MoveTo(window, QPoint(window.width() - 2, window.height() - 2));
        // The hover flag is cleared before the Leave event goes out, so a handler that asks
        // underMouse() already gets false. sendEvent delivers before it returns, which is why the
        // event may live on the stack and why the animations it starts can be finished right
        // after.
        widget.setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
        FinishStateAnimations();
    }
    // HexArgb puts the alpha first, as in #ffffffff for opaque white, so two colours that differ
    // just in alpha still read differently in the failure message.
    std::string Describe(const QColor& actual, const char* key) {
        return actual.name(QColor::HexArgb).toStdString() + " where " + key + " is " +
               Key(key).name(QColor::HexArgb).toStdString();
    }
};

// A point in the middle of the picker's top frame line, and one inside its face left of the text.
constexpr int FaceX = 3;

} // namespace

// One picker goes through all its states in a fixed order: resting, pointer over, pressed, focus,
// disabled, then an error on top. The steps can't be reordered freely, since each starts from the
// state the one before left behind.
TEST_P(ClassedLookTest, RegularCalendarDatePickerFrameFollowsEveryState) {
    CalendarDatePicker& picker = *window.picker;
    EXPECT_EQ(picker.height(), 24);
    EXPECT_EQ(window.plainPicker->height(), 32) << "without the class the picker keeps the standard height";
    // For the picker of 150 by 24 these are (75, 0) and (3, 12). Column 3 is past even the 1.5
    // wide focus frame and before the text, which starts at 8.
    const QPoint border(picker.width() / 2, 0);
    const QPoint face(FaceX, picker.height() / 2);
    struct Probe {
        const char* State;
        const char* Border;
        const char* Fill;
        double Thickness;
    };
    // Compares frame and fill at scale 1 and 2, with 3 as the allowed colour distance. The
    // thickness is asked from the picker, because row 0 is covered by a frame of 1 as well as one
    // of 1.5 and its colour can't tell them apart.
    auto check = [&](const Probe& p) {
        for (const qreal scale : {1.0, 2.0}) {
            const QColor frame = PixelAt(picker, border, scale);
            const QColor fill = PixelAt(picker, face, scale);
            EXPECT_TRUE(ColorNear(frame, Key(p.Border), 3)) << p.State << " x" << scale << ": " << Describe(frame, p.Border);
            EXPECT_TRUE(ColorNear(fill, Key(p.Fill), 3)) << p.State << " x" << scale << ": " << Describe(fill, p.Fill);
        }
        EXPECT_DOUBLE_EQ(picker.CurrentFrameThickness(), p.Thickness) << p.State;
    };
    check({"resting", "ControlStrokeColorDefault", "ControlFillColorDefault", 1});
    MoveTo(picker, QPoint(FaceX, 12));
    FinishStateAnimations();
    check({"pointer over", "ControlStrokeColorSecondary", "ControlFillColorSecondary", 1});
    // The button stays down until the Release below, so the pressed look can be probed in between.
    // The frame goes back to its resting colour here while the fill moves on to the tertiary one.
    Press(picker, QPoint(FaceX, 12));
    FinishStateAnimations();
    EXPECT_TRUE(picker.IsPressed());
    check({"pressed", "ControlStrokeColorDefault", "ControlFillColorTertiary", 1});
    Release(picker, QPoint(FaceX, 12));
    // The date text box takes the focus: the focus look, also under the pointer.
    Click(*picker.TextBox());
    FinishStateAnimations();
    EXPECT_FALSE(picker.IsPressed());
    check({"focus within", "SystemAccentColor", "ControlFillColorSecondary", 1.5});
    // The 1.5 frame covers the second pixel row half: a blend of the accent and the fill.
    GrabToPng(window, "calendar-picker-focus-" + Suffix());
    GrabToPng(picker, "calendar-picker-focus-" + Suffix() + "-x2", 2.0);
    // Disabled wins over pointer and focus, with the frame's resting width.
    picker.setEnabled(false);
    // The pointer is put on the picker after it was disabled, so a pointer-over look would show up
    // here if it still applied.
    MoveTo(picker, QPoint(FaceX, 10));
    FinishStateAnimations();
    check({"disabled", "ControlStrokeColorDisabled", "ControlFillColorDisabled", 1});
    // An error colours only the frame, over every other look.
    picker.SetHasErrors(true);
    FinishStateAnimations();
    const QColor errorFrame = PixelAt(picker, border);
    EXPECT_TRUE(ColorNear(errorFrame, Key("SystemFillColorCritical"), 3)) << Describe(errorFrame, "SystemFillColorCritical");
    EXPECT_TRUE(ColorNear(PixelAt(picker, face), Key("ControlFillColorDisabled"), 3));
    GrabToPng(window, "calendar-picker-disabled-error-" + Suffix());
    // The error stays set while the picker is enabled again and loses pointer and focus. The fill
    // returns to its resting colour but the frame stays critical, and it takes SetHasErrors(false)
    // to bring back the resting stroke.
    picker.setEnabled(true);
    PointerAway(picker);
    window.other->setFocus();
    FinishStateAnimations();
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("SystemFillColorCritical"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(picker, face), Key("ControlFillColorDefault"), 3));
    picker.SetHasErrors(false);
    FinishStateAnimations();
    EXPECT_TRUE(ColorNear(PixelAt(picker, border), Key("ControlStrokeColorDefault"), 3));
}

TEST_P(ClassedLookTest, RegularCalendarDatePickerHasABorderlessTextBoxAndAChevronButton) {
    CalendarDatePicker& picker = *window.picker;
    // A fixed date keeps the text the same on every run. With MM/dd/yyyy the month is padded to
    // two digits, hence 07.
    picker.SetSelectedDate(QDate(2024, 7, 19));
    QLineEdit& text = Require<QLineEdit>(picker, CalendarDatePicker::TextBoxName);
    CalendarDatePickerButton& button = Require<CalendarDatePickerButton>(picker, CalendarDatePicker::ButtonName);
    EXPECT_EQ(text.text(), "07/19/2024");
    // The text box: inside the resting frame, no box of its own, the picker's padding before the
    // text, the primary text colour; disabled text and placeholder in the disabled text colour.
    EXPECT_EQ(text.geometry().topLeft(), QPoint(1, 1));
    EXPECT_EQ(text.palette().color(QPalette::Active, QPalette::Text), Key("TextFillColorPrimary"));
    const QImage picture = Grab(picker);
    EXPECT_TRUE(ColorNear(ColorAt(picture, text.geometry().topLeft() + QPoint(1, 1)), Key("ControlFillColorDefault"), 3));
    // The rectangle covers columns 1 to 7 and rows 1 to 22, the inside of the 24 high frame. One
    // for the frame and 7 of padding put the first text column at 8, where the next rectangle
    // starts.
    EXPECT_FALSE(ShowsInk(picture, QRect(1, 1, 7, 22), Key("TextFillColorPrimary"), 40)) << "7 of padding before the text";
    EXPECT_TRUE(ShowsInk(picture, QRect(8, 1, 40, 22), Key("TextFillColorPrimary")));
    MoveTo(text, QPoint(20, 10));
    Click(text);
    FinishStateAnimations();
    // The point (8, 3) lies within the text box, so a background painted by the text box would
    // show here instead of the picker's focus fill.
    EXPECT_TRUE(ColorNear(PixelAt(picker, QPoint(8, 3)), Key("ControlFillColorSecondary"), 3)) << "no box of its own with the focus";
    EXPECT_EQ(text.palette().color(QPalette::Active, QPalette::Text), Key("TextFillColorPrimary"));
    window.other->setFocus();
    picker.setEnabled(false);
    FinishStateAnimations();
    EXPECT_EQ(text.palette().color(QPalette::Disabled, QPalette::Text), Key("TextFillColorDisabled"));
    EXPECT_EQ(text.palette().color(QPalette::Disabled, QPalette::PlaceholderText), Key("TextFillColorDisabled"));
    EXPECT_TRUE(ShowsInk(Grab(picker), QRect(8, 1, 40, 22), Key("TextFillColorDisabled")));
    // Enabled again because the chevron checks further down expect the primary text colour and the
    // resting fill.
    picker.setEnabled(true);
    // A picker without the class shows its disabled text in the same colour.
    window.plainPicker->setEnabled(false);
    FinishStateAnimations();
    EXPECT_EQ(window.plainPicker->TextBox()->palette().color(QPalette::Disabled, QPalette::Text),
              Key("TextFillColorDisabled"));
    EXPECT_EQ(window.plainPicker->TextBox()->palette().color(QPalette::Disabled, QPalette::PlaceholderText),
              Key("TextFillColorDisabled"));
    window.plainPicker->setEnabled(true);
    // The button: 32 wide at the right edge, never focused, only the chevron in the primary text
    // colour; the standard picker's button shows a calendar with today's number instead.
    EXPECT_EQ(button.width(), 32);
    // QRect::right() is the last column inside the rectangle, not the one after it. In a picker
    // 150 wide the button covers columns 117 to 148 and leaves 149 to the frame.
    EXPECT_EQ(button.geometry().right(), picker.width() - 2);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button.ShowsChevron());
    EXPECT_FALSE(window.plainPicker->Button()->ShowsChevron());
    EXPECT_DOUBLE_EQ(window.plainPicker->Button()->CurrentDayFontSize(), 12.0);
    EXPECT_EQ(button.GlyphColor(), Key("TextFillColorPrimary"));
    // The chevron at 0.85 over the picker's face, centred in the button; nothing else in it.
    const QColor ink = Key("TextFillColorPrimary"), under = Key("ControlFillColorDefault");
    // The colour a stroke of 0.85 opacity gives over the face, worked out per channel: black ink
    // (0) over white (1) gives 0.15, about 38 of 255. The result is opaque, and the alpha of the
    // two keys does not enter into it.
    const QColor chevronInk = QColor::fromRgbF(ink.redF() * 0.85f + under.redF() * 0.15f,
                                               ink.greenF() * 0.85f + under.greenF() * 0.15f,
                                               ink.blueF() * 0.85f + under.blueF() * 0.15f);
    // Six columns either side of the centre one make 13. With the button at 117 to 148 the integer
    // centre is 132 and the box spans 126 to 138.
    const QRect buttonRect = button.geometry();
    const QRect chevronBox(buttonRect.center().x() - 6, buttonRect.center().y() - 4, 13, 7);
    for (const qreal scale : {1.0, 2.0}) {
        const QImage face = Grab(picker, scale);
        EXPECT_TRUE(ShowsInk(face, chevronBox, chevronInk, 30)) << "x" << scale;
        // The strip takes the first 8 columns of the button, 117 to 124, and so ends before the
        // chevron box begins at 126.
        EXPECT_FALSE(ShowsInk(face, QRect(buttonRect.left(), 2, 8, 20), chevronInk, 30)) << "no frame, no content";
    }
    // The standard button draws its calendar sheet in the glyph colour, wider than the chevron.
    CalendarDatePicker& plain = *window.plainPicker;
    // The strip covers the columns 10 to 8 left of the centre. The chevron box reaches 6 to the
    // left, so ink found here can't come from a chevron.
    const QRect plainButton = plain.Button()->geometry();
    EXPECT_TRUE(ShowsInk(Grab(plain), QRect(plainButton.center().x() - 10, plainButton.center().y() - 9, 3, 18),
                         plain.Button()->GlyphColor(), 40));
    GrabToPng(window, "calendar-pickers-" + Suffix());
    GrabToPng(window, "calendar-pickers-" + Suffix() + "-x2", 2.0);
}

TEST_P(ClassedLookTest, RegularCalendarDatePickerOpensACompactCalendarAndTakesThePickedDay) {
    CalendarDatePicker& picker = *window.picker;
    picker.SetSelectedDate(QDate(2024, 7, 19));
    Click(*picker.Button());
    FinishStateAnimations();
    // Ends the test if the pop-up did not open, since everything below works on the calendar
    // inside it.
    ASSERT_TRUE(picker.IsDropDownOpen());
    EXPECT_DOUBLE_EQ(picker.Button()->GlyphAngle(), 180.0);
    Calendar& calendar = *picker.CalendarPart();
    EXPECT_EQ(calendar.font().pixelSize(), 12);
    EXPECT_GE(calendar.width(), 210);
    EXPECT_EQ(Require<QWidget>(calendar, "qt_calendar_navigationbar").height(), 32);
    // The picture is thrown away. Grabbing renders the calendar at once, so the cell rectangles
    // below are read after it has been laid out and painted for this month.
    calendar.grab();
    // The day just before 1 July, to probe the fill of a day from a neighbouring month. 2 July
    // stands for an ordinary day, as it is not the selected one.
    const QRect neighbour = calendar.CellRect(QDate(2024, 6, 30));
    const QRect own = calendar.CellRect(QDate(2024, 7, 2));
    const QRect selected = calendar.CellRect(QDate(2024, 7, 19));
    ASSERT_FALSE(neighbour.isEmpty());
    EXPECT_GE(own.width(), Calendar::MinimumCellSize - 2);
    EXPECT_GE(own.height(), Calendar::MinimumCellSize - 2);
    for (const qreal scale : {1.0, 2.0}) {
        // Three places in a cell are probed: the corner pixel for the separator in the margin, 2
        // in from the left at half height for the outline, and (4, 4) for the fill. They match
        // OutlinePoint and FillPoint in CalendarTestSupport.
        EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft() + QPoint(4, 4), scale), Key("SubtleFillColorSecondary"), 3));
        EXPECT_TRUE(ColorNear(PixelAt(calendar, neighbour.topLeft() + QPoint(4, 4), scale), Key("SubtleFillColorTertiary"), 3));
        EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft(), scale), Key("ControlStrokeColorDefault"), 3));
        EXPECT_TRUE(ColorNear(PixelAt(calendar, selected.topLeft() + QPoint(2, selected.height() / 2), scale),
                              Key("SystemAccentColor"), 3));
    }
    // Today is a day like any other.
    const QRect today = calendar.CellRect(QDate::currentDate());
    // Depends on the day of the run: an empty rectangle for today skips the check, and so does
    // today being the selected date.
    if (!today.isEmpty() && QDate::currentDate() != QDate(2024, 7, 19)) {
        EXPECT_TRUE(ColorNear(PixelAt(calendar, today.topLeft() + QPoint(4, 4)), Key("SubtleFillColorSecondary"), 3));
    }
    // A day under the pointer shows the secondary stroke as its outline.
    auto* view = calendar.findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    MoveTo(*view->viewport(), view->viewport()->mapFrom(&calendar, own.center()));
    EXPECT_TRUE(ColorNear(PixelAt(calendar, own.topLeft() + QPoint(2, own.height() / 2)),
                          Key("ControlStrokeColorSecondary"), 3));
    // Expects the calendar on July 2024 and leaves it on August, because the press ends in a
    // release over the button.
    CalendarTestSupport::CheckNextButtonShrinksWhilePressed(calendar, *picker.PopupPart(),
                                                            [&](const char* k) { return Key(k); },
                                                            "calendar-picker-popup-pressed-" + Suffix());
    // Back from August to July, so that the pictures show July and the cell of 23 July can be
    // picked below.
    Click(Require<QToolButton>(calendar, "qt_calendar_prevmonth"));
    GrabToPng(*picker.PopupPart(), "calendar-picker-popup-" + Suffix());
    GrabToPng(*picker.PopupPart(), "calendar-picker-popup-" + Suffix() + "-x2", 2.0);
    // Picking a day takes it, closes the pop-up and turns the chevron back.
    calendar.grab();
    // Asked for after the month has changed twice and a fresh grab, rather than worked out from
    // the rectangles read earlier.
    const QRect pick = calendar.CellRect(QDate(2024, 7, 23));
    ASSERT_FALSE(pick.isEmpty());
    Click(*view->viewport(), view->viewport()->mapFrom(&calendar, pick.center()));
    FinishStateAnimations();
    EXPECT_FALSE(picker.IsDropDownOpen());
    EXPECT_EQ(picker.SelectedDate(), QDate(2024, 7, 23));
    EXPECT_EQ(picker.TextBox()->text(), "07/23/2024");
    EXPECT_DOUBLE_EQ(picker.Button()->GlyphAngle(), 0.0);
    // Typed text is taken on Enter; text that is no date gives way to the date in force.
    TypeText(*picker.TextBox(), QString());
    // Selects the old text so that the typed text replaces it instead of being inserted into it.
    // The same goes for the second entry below.
    picker.TextBox()->selectAll();
    TypeText(*picker.TextBox(), "08/01/2024");
    PressKey(*picker.TextBox(), Qt::Key_Return);
    EXPECT_EQ(picker.SelectedDate(), QDate(2024, 8, 1));
    picker.TextBox()->selectAll();
    // Month 13 and day 45 are both out of range. The picker must keep 1 August as its date and
    // also put that date back into the text box.
    TypeText(*picker.TextBox(), "13/45/2024");
    PressKey(*picker.TextBox(), Qt::Key_Return);
    EXPECT_EQ(picker.SelectedDate(), QDate(2024, 8, 1));
    EXPECT_EQ(picker.TextBox()->text(), "08/01/2024");
}

TEST_P(ClassedLookTest, RegularCalendarDatePickerCalendarClimbsToYearAndDecadeViews) {
    CalendarDatePicker& picker = *window.picker;
    // The helper called below requires July 2024 on show with the 19th selected, and its expected
    // headers and cell indices are built on that.
    picker.SetSelectedDate(QDate(2024, 7, 19));
    Click(*picker.Button());
    FinishStateAnimations();
    ASSERT_TRUE(picker.IsDropDownOpen());
    Calendar& calendar = *picker.CalendarPart();
    // Ends in the month view of March 2023 with the selected date unchanged. A failed ASSERT
    // inside returns from the helper but not from this test, which then carries on with the lines
    // below.
    CalendarTestSupport::CheckYearAndDecadeViews(calendar, [&](const char* k) { return Key(k); },
                                                 "calendar-picker-views-" + Suffix());
    EXPECT_TRUE(picker.IsDropDownOpen()) << "moving between the views keeps the pop-up open";
    // The pop-up opens again on the month of the picker's date, in the month view.
    Click(Require<QPushButton>(calendar, Calendar::HeaderButtonName));
    // Closed in the year view of 2023. Mode, month and year all differ from what is expected after
    // reopening, so the checks below fail if the calendar just keeps its last view.
    picker.CloseDropDown();
    FinishStateAnimations();
    Click(*picker.Button());
    FinishStateAnimations();
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Month);
    EXPECT_EQ(calendar.monthShown(), 7);
    EXPECT_EQ(calendar.yearShown(), 2024);
    picker.CloseDropDown();
}

TEST_P(ClassedLookTest, ToggleSwitchTrackAndKnobFollowTheirStates) {
    ToggleSwitch& toggle = *window.toggle;
    const QRectF track = toggle.TrackRect();
    // Both points are in the middle column of the track, which the knob leaves clear when it rests
    // at either end. The first is on the top row for the frame, the second 4 further down, past a
    // frame of 1.5.
    const QPoint edge(static_cast<int>(track.center().x()), static_cast<int>(track.top()));
    const QPoint inside(static_cast<int>(track.center().x()), static_cast<int>(track.top()) + 4);
    // Worked out anew on each call, because the knob moves to the other side when the switch is
    // toggled.
    auto knobCentre = [&] { return toggle.KnobRect().center().toPoint(); };
    struct Probe {
        const char* State;
        const char* Border;
        const char* Fill;
        const char* Knob;
    };
    // Leaves the thickness to separate checks, since the colour on the top row is the same for a
    // frame of 1 and one of 1.5.
    auto check = [&](const Probe& p) {
        for (const qreal scale : {1.0, 2.0}) {
            const QColor frame = PixelAt(toggle, edge, scale);
            EXPECT_TRUE(ColorNear(frame, Key(p.Border), 3)) << p.State << " x" << scale << ": " << Describe(frame, p.Border);
            EXPECT_TRUE(ColorNear(PixelAt(toggle, inside, scale), Key(p.Fill), 3)) << p.State;
            const QColor knob = PixelAt(toggle, knobCentre(), scale);
            EXPECT_TRUE(ColorNear(knob, Key(p.Knob), 3)) << p.State << ": " << Describe(knob, p.Knob);
        }
    };
    EXPECT_EQ(toggle.palette().color(QPalette::WindowText), Key("TextFillColorPrimary"));
    // Looks right of the track, where the switch writes its text, so neither frame nor knob can
    // supply the ink.
    EXPECT_TRUE(ShowsInk(Grab(toggle), QRect(ToggleSwitch::TrackWidth, 0, toggle.width() - ToggleSwitch::TrackWidth,
                                             toggle.height()),
                         Key("TextFillColorPrimary")))
        << "the off text";
    check({"off", "ControlStrokeColorDefault", "ControlFillColorDefault", "ControlStrokeColorDefault"});
    // Off means the knob is left of the track's centre, on means right of it. The checks compare
    // sides and do not fix the exact position.
    EXPECT_LT(knobCentre().x(), track.center().x());
    GrabToPng(window, "toggle-switch-off-" + Suffix());
    MoveTo(toggle, inside);
    FinishStateAnimations();
    check({"off, pointer over", "ControlStrokeColorSecondary", "ControlFillColorSecondary", "TextFillColorTertiary"});
    // A click toggles it and gives it the focus: the accent frame 1.5 wide over the resting fill,
    // also under the pointer.
    Click(toggle, inside);
    FinishStateAnimations();
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_GT(knobCentre().x(), track.center().x());
    check({"on, focused, pointer over", "SystemAccentColor", "ControlFillColorDefault", "TextFillColorSecondary"});
    EXPECT_DOUBLE_EQ(toggle.CurrentTrackThickness(), 1.5);
    GrabToPng(window, "toggle-switch-on-focused-" + Suffix());
    GrabToPng(toggle, "toggle-switch-on-focused-" + Suffix() + "-x2", 2.0);
    // The focus goes first. PointerAway finishes the animations at its end, so the changes from
    // losing the focus and losing the pointer have both settled before the probe.
    window.other->setFocus();
    PointerAway(toggle);
    check({"on", "ControlStrokeColorDefault", "ControlFillColorDefault", "ControlStrokeColorSecondary"});
    EXPECT_DOUBLE_EQ(toggle.CurrentTrackThickness(), 1.0);
    // Space toggles it back from the keyboard.
    PressKey(toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    // Disabled: both knobs in the disabled glyph colour and a 1-wide frame, on or off.
    for (const bool on : {false, true}) {
        toggle.setChecked(on);
        toggle.setEnabled(false);
        // The pointer is over the track in both rounds, so the disabled colours are shown to win
        // over the pointer-over ones.
        MoveTo(toggle, inside);
        FinishStateAnimations();
        check({on ? "on, disabled" : "off, disabled", "ControlStrokeColorDisabled", "ControlFillColorDisabled",
               "GlyphDisabledColor"});
        EXPECT_DOUBLE_EQ(toggle.CurrentTrackThickness(), 1.0);
        // Enabled again for the next round, and for the picture after the loop, which shows the
        // switch on.
        toggle.setEnabled(true);
    }
    GrabToPng(toggle, "toggle-switch-" + Suffix());
}

TEST_P(ClassedLookTest, ListPathIconIsSmallAndKeepsItsGlyphColour) {
    struct Case {
        PathIcon* Icon;
        const char* Enabled;
        const char* Disabled;
    };
    for (const Case& c : {Case{window.listIcon, "TextFillColorPrimary", "TextFillColorDisabled"},
                          Case{window.glyphIcon, "GlyphType3Color", "GlyphDisabledColor"}}) {
        PathIcon& icon = *c.Icon;
        // Adds the icon's object name to a failure message, as both icons run through the same
        // lines.
        SCOPED_TRACE(icon.objectName().toStdString());
        // 14 by 14, 8 from the left.
        EXPECT_EQ(icon.size(), QSize(22, 14));
        // The 22 of width are the 8 of margin plus the 14 of the icon. The point (14, 7) used
        // below is near the middle of the icon box and (4, 7) is in the middle of the margin,
        // where the window's background must show.
        EXPECT_EQ(icon.IconRect(), QRect(8, 0, 14, 14));
        for (const qreal scale : {1.0, 2.0}) {
            EXPECT_TRUE(ColorNear(PixelAt(icon, QPoint(14, 7), scale), Key(c.Enabled), 3)) << "x" << scale;
            EXPECT_TRUE(ColorNear(PixelAt(icon, QPoint(4, 7), scale), Key("SolidBackgroundFillColorBase"), 3))
                << "the margin stays empty";
        }
        // Probed without finishing animations first, so the icon has to change colour at once,
        // here and when it is enabled again.
        icon.setEnabled(false);
        EXPECT_TRUE(ColorNear(PixelAt(icon, QPoint(14, 7)), Key(c.Disabled), 3));
        icon.setEnabled(true);
        EXPECT_TRUE(ColorNear(PixelAt(icon, QPoint(14, 7)), Key(c.Enabled), 3));
    }
    // An icon without a class keeps the standard 16 by 16.
    PathIcon plain;
    // Qt polishes a widget when it is first shown, and this one is not shown. Asking for it here
    // lets styling take effect before the size hint is read.
    plain.ensurePolished();
    EXPECT_EQ(plain.sizeHint(), QSize(PathIcon::StandardSize, PathIcon::StandardSize));
    GrabToPng(window, "path-icons-" + Suffix());
}

// The names replace the running index, so a test reads as Themes/ClassedLookTest.…/Dark.
// googletest needs them to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Themes, ClassedLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark),
                         [](const auto& info) { return info.param == ThemeVariant::Dark ? "Dark" : "Light"; });

TEST(ClassedLookThemeSwitchTest, ASwitchRecoloursPickerCalendarSwitchAndIcons) {
    // Declared before the window and so destroyed after it, which keeps the theme alive for as
    // long as the controls exist.
    Orrivel::AppTheme look{ThemeVariant::Light};
    ClassedControlsWindow window;
    ThemedWindowLook::ShowWithFocusElsewhere(window);
    // Opened before the switch, so the calendar is already on screen in light colours and has to
    // follow the change while open.
    window.picker->OpenDropDown();
    FinishStateAnimations();
    SetTheme(look.Theme(), ThemeVariant::Dark);
    FinishStateAnimations();
    // Looks the colour up in the theme at the time of the call. It is called after the switch, so
    // the expected values are the dark ones.
    auto key = [&](const char* k) { return look.Theme().Color(QString::fromLatin1(k)); };
    // The open calendar holds the focus, so the picker shows its focus frame.
    EXPECT_TRUE(ColorNear(PixelAt(*window.picker, QPoint(window.picker->width() / 2, 0)), key("SystemAccentColor"), 3));
    EXPECT_TRUE(ColorNear(PixelAt(*window.picker, QPoint(FaceX, 12)), key("ControlFillColorSecondary"), 3));
    // The calendar cell, the chevron and the knob are compared through the colours the controls
    // report. The picker's frame and face and the icon are read from pixels.
    EXPECT_EQ(window.picker->CalendarPart()->CellBackground(), key("SubtleFillColorSecondary"));
    EXPECT_EQ(window.picker->Button()->GlyphColor(), key("TextFillColorPrimary"));
    EXPECT_EQ(window.toggle->KnobOffFill(), key("ControlStrokeColorDefault"));
    EXPECT_TRUE(ColorNear(PixelAt(*window.glyphIcon, QPoint(14, 7)), key("GlyphType3Color"), 3));
    window.picker->CloseDropDown();
}
