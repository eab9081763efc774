// The chart window's layout as the user meets it: what each chart kind shows, what follows the chart,
// the banner, the splitter bounds, the window's size and place, and the repeat buttons.
#include "ChartWindowTestSupport.h"

#include "Controls.Charts.Windows/LineClampedText.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace ChartWindowTests {
namespace {

using TestSupport::Click;
using TestSupport::Find;
using TestSupport::Press;
using TestSupport::Release;

// Adds two helpers to the shared fixture: one turns widget positions into window coordinates, so
// that parts with different parents can be compared, and the other drives one whole recalculation
// on the fake clock.
class ChartWindowLayoutTest : public ChartWindowFixture {
protected:
    // Where a widget sits in the window.
    QRect InWindow(QWidget& widget) { return QRect(widget.mapTo(window.data(), QPoint(0, 0)), widget.size()); }

    // Moves the chart a step and ends the calculation that follows: published, or failed with the text.
    void Recalculate(std::optional<std::string> failure = std::nullopt) {
        chart->StepTime(+1);
        // The step doesn't reach the calculator at once. Fake time must pass first, or there would
        // be no calculation to complete or fail.
        env.Advance(std::chrono::milliseconds(200));
        // A failure ends just the next calculation, while success keeps completing until none is
        // pending, so the window has settled on the newest result.
        if (failure)
            env.Calculator->FailNext(std::make_exception_ptr(std::runtime_error(*failure)));
        else
            while (env.Calculator->PendingCount() > 0) env.Calculator->CompleteNext();
        TestSupport::ProcessEvents();
    }
};

TEST_F(ChartWindowLayoutTest, ANatalWindowHasNoMomentEditorAndItsWheelTakesTheWidthRightOfTheSettings) {
    ChartWindow& shown = Open(Natal());
    EXPECT_EQ(shown.windowTitle().toStdString(), chart->Title());
    EXPECT_EQ(shown.width(), 991);
    EXPECT_EQ(shown.minimumWidth(), 950);
    // Null means the editor was never built for this kind. The direction parts below do exist and
    // are merely hidden, which is why they are read with Get and isVisible.
    EXPECT_EQ(Find(shown, "ChartDatePicker"), nullptr);
    EXPECT_EQ(Find(shown, "ChartTimePicker"), nullptr);
    EXPECT_EQ(Find(shown, "ChartSetMomentToNowButton"), nullptr);
    EXPECT_FALSE(Get("FindDirectionBand").isVisible());
    EXPECT_FALSE(Get("ChartDirectionsClipContentControl").isVisible());
    EXPECT_FALSE(Get("CalculateDirectionsButton").isVisible());
    EXPECT_FALSE(Get("ChartDirectionsGridSplitter").isVisible());

    // 15 margin, the 300-wide settings column, the 15-wide splitter, then the wheel to the right margin.
    const QRect wheel = InWindow(Get("WheelChartClipContentControl"));
    EXPECT_EQ(InWindow(Get("ChartSettingsPanelContentControl")).width(), 300);
    EXPECT_EQ(wheel.left(), 15 + 300 + 15);
    // QRect::right() is the last pixel inside, hence the extra 1: in a 991-wide window the wheel
    // runs from 330 to 991 - 15 - 1 = 975, which makes it 646 wide.
    EXPECT_EQ(wheel.right(), shown.width() - 15 - 1);
    EXPECT_TRUE(Get<Lumo::Controls::Charts::ChartControl>("WheelChartControl").Data().has_value());

    // The natal panel, in the settings column, showing this chart.
    QWidget& panel = Get("NatalChartSettingsPanel");
    // Checks that the panel sits directly in its host, so it takes the full 300 of the settings
    // column.
    EXPECT_EQ(panel.parentWidget(), &Get("ChartSettingsPanelContentControl"));
    EXPECT_EQ(panel.width(), 300);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(TestSupport::Find(shown, "MundaneChartSettingsPanel"), nullptr);
}

TEST_F(ChartWindowLayoutTest, TheSettingsPanelIsBuiltWhenItsHostFirstShows) {
    chart = Natal();
    env.Settle();
    // Built by hand instead of through Open, because the test has to look at the window after the
    // chart is set but before it is shown.
    window = new ChartWindow();
    window->SetDataContext(chart.get());
    // Setting the chart alone must not build the panel; code that looks for it before the window
    // shows finds nothing.
    EXPECT_EQ(Find(*window, "NatalChartSettingsPanel"), nullptr);
    TestSupport::ShowAndWait(*window);
    EXPECT_NE(Find(*window, "NatalChartSettingsPanel"), nullptr);
}

TEST_F(ChartWindowLayoutTest, TransitAndMundaneWindowsShowDateTimeAndClockAfterTheStepButtons) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "transit" : "mundane");
        // Removes the first kind's window before the second opens. On the first pass the pointer
        // is null and the delete does nothing.
        delete window.data();
        ChartWindow& shown = Open(kind == 0 ? Transit() : Mundane());
        auto& forward = Get("ChartStepTimeForwardButton");
        auto& date = Get<Lumo::Controls::Core::MaskedDatePicker>("ChartDatePicker");
        auto& time = Get<Lumo::Controls::Core::MaskedTimePicker>("ChartTimePicker");
        auto& now = Get<QPushButton>("ChartSetMomentToNowButton");
        EXPECT_GT(InWindow(Get("ChartStepTimeBackButton")).left(), InWindow(Get("ChartTimeStepUnitDropdown")).right());
        EXPECT_GT(InWindow(forward).left(), InWindow(Get("ChartStepTimeBackButton")).right());
        // right() + 1 is the first pixel past the step button, so the gap itself is 15 here and 10
        // between the later editors.
        EXPECT_EQ(InWindow(date).left(), InWindow(forward).right() + 1 + 15);
        EXPECT_EQ(InWindow(time).left(), InWindow(date).right() + 1 + 10);
        EXPECT_EQ(InWindow(now).left(), InWindow(time).right() + 1 + 10);
        EXPECT_EQ(date.width(), 135);
        EXPECT_EQ(now.size(), QSize(24, 24));
        // The clock is the chart library's own icon: found from inside the window only.
        EXPECT_TRUE(look.Theme().FindGeometry(&now, QStringLiteral("ClockGeometry")));
        // The application-wide lookup must miss it, which shows that the icon comes from resources
        // attached within the window and doesn't leak into the theme.
        EXPECT_FALSE(look.Theme().TryFindResource(QStringLiteral("ClockGeometry")).has_value());
        const QImage clock = now.icon().pixmap(QSize(14, 14)).toImage();
        // Counts the pixels that aren't fully transparent. A missing geometry would give an empty
        // picture and a count of 0; more than 20 means a shape was really drawn, without fixing
        // its exact outline.
        int inked = 0;
        for (int y = 0; y < clock.height(); ++y)
            for (int x = 0; x < clock.width(); ++x) inked += qAlpha(clock.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(inked, 20);
        // The pickers show the chart's moment.
        ASSERT_TRUE(date.DateTime().has_value());
        EXPECT_EQ(date.DateTime()->date(), QDate(2024, 1, 15));
        ASSERT_TRUE(time.SelectedTime().has_value());
        EXPECT_EQ(*time.SelectedTime(), QTime(12, 0));
        EXPECT_TRUE(now.isEnabled());
        EXPECT_EQ(shown.width(), 991);
        // The panel of the kind, and no other.
        const char* panel = kind == 0 ? "TransitChartSettingsPanel" : "MundaneChartSettingsPanel";
        // Swapped against the line above, so each pass also proves that the other kind's panel was
        // not built.
        const char* other = kind == 0 ? "MundaneChartSettingsPanel" : "TransitChartSettingsPanel";
        EXPECT_EQ(Get(panel).parentWidget(), &Get("ChartSettingsPanelContentControl"));
        EXPECT_EQ(Find(shown, other), nullptr);
        EXPECT_EQ(Find(shown, "NatalChartSettingsPanel"), nullptr);
    }
}

TEST_F(ChartWindowLayoutTest, TheSaveButtonsShowOnlyWithAChartFileServiceAndTheSaveButtonFollowsCanSave) {
    auto services = Services();
    // Just this copy loses the service; the second window below is opened with the usual ones and
    // shows both buttons.
    services.ChartFileService = nullptr;
    Open(Natal(services));
    EXPECT_FALSE(Get("SaveChartButton").isVisible());
    EXPECT_FALSE(Get("SaveChartAsButton").isVisible());
    EXPECT_TRUE(Get("ChartSettingsButton").isVisible());
    delete window.data();

    Open(Natal());
    auto& save = Get<QPushButton>("SaveChartButton");
    auto& saveAs = Get<QPushButton>("SaveChartAsButton");
    ASSERT_TRUE(save.isVisible());
    ASSERT_TRUE(saveAs.isVisible());
    EXPECT_TRUE(chart->CanSave());  // never saved
    EXPECT_TRUE(save.isEnabled());

    Click(save);  // saved, unchanged: nothing to save
    ASSERT_EQ(env.Files->Requests.size(), 1u);
    EXPECT_FALSE(chart->CanSave());
    EXPECT_FALSE(save.isEnabled());
    // Save As stays enabled with nothing to save, since it doesn't follow CanSave.
    EXPECT_TRUE(saveAs.isEnabled());

    // Even a display option counts as a change to the chart, so it makes saving possible again.
    Click(Get("ChartShowChartInformationCheckBox"));  // a change
    EXPECT_TRUE(chart->CanSave());
    EXPECT_TRUE(save.isEnabled());
}

// Walks the banner through its states in order: hidden, notice alone, error with the notice kept,
// a clamped long error, and hidden again. Each step relies on the state left by the one before.
TEST_F(ChartWindowLayoutTest, TheBannerShowsTheErrorAboveTheNoticeAndClampsLongTextToTwoLines) {
    Open(Natal());
    QWidget& banner = Get("ChartMessageBanner");
    auto& error = Get<Lumo::Controls::Charts::LineClampedText>("ChartCalculationErrorText");
    auto& notice = Get<Lumo::Controls::Charts::LineClampedText>("ChartCalculationNoticeText");
    EXPECT_FALSE(banner.isVisible());

    env.Calculator->PolarFallback = true;  // publishes a notice about the houses
    Recalculate();
    ASSERT_TRUE(banner.isVisible());
    EXPECT_FALSE(error.isVisible());
    EXPECT_TRUE(notice.isVisible());

    // A failed calculation publishes no new result, so the notice from the last good one stays and
    // both lines show.
    Recalculate("The chart could not be calculated.");
    ASSERT_TRUE(error.isVisible());
    ASSERT_TRUE(notice.isVisible());
    EXPECT_LT(InWindow(error).bottom(), InWindow(notice).top());
    EXPECT_LT(InWindow(banner).bottom(), InWindow(Get("WheelChartClipContentControl")).top());
    EXPECT_EQ(error.ShownLines(error.width()),
              QStringList{"Chart calculation failed: The chart could not be calculated."});
    EXPECT_FALSE(error.IsTrimmed(error.width()));

    std::string longText;
    // Forty copies of a 51-character sentence make 2040 characters, far more than two lines of the
    // banner can hold.
    for (int i = 0; i < 40; ++i) longText += "The ephemeris file for this date range is missing. ";
    Recalculate(longText);
    const QStringList lines = error.ShownLines(error.width());
    ASSERT_EQ(lines.size(), 2);
    // U+2026 is the ellipsis, which marks the last line shown as cut.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(error.IsTrimmed(error.width()));
    // The text must take exactly two line heights, so a long error can't push the wheel further
    // down.
    EXPECT_EQ(error.height(), 2 * error.fontMetrics().lineSpacing());
    // The tooltip holds the whole message with its prefix, as that is where the user can read what
    // the clamp cuts off.
    EXPECT_EQ(error.toolTip().toStdString(), "Chart calculation failed: " + longText);
    TestSupport::GrabToPng(banner, "banner-long-error");

    env.Calculator->PolarFallback = false;
    // A good result without the fallback clears the error and the notice together, and the banner
    // goes when neither is left.
    Recalculate();
    EXPECT_FALSE(banner.isVisible());
}

TEST_F(ChartWindowLayoutTest, TheCoordinateFormatDropdownIsDisabledWhileTheChartIsEquatorial) {
    // The reference plane is what disables the dropdown: the same kind of chart opened below
    // without this argument has it enabled.
    Open(Mundane(SE::ReferencePlane::Equatorial));
    auto& format = Get<Lumo::Controls::Core::Dropdown>("ChartCoordinateFormatDropdown");
    EXPECT_FALSE(chart->IsCoordinateFormatEnabled());
    EXPECT_FALSE(format.isEnabled());
    delete window.data();

    Open(Mundane());
    auto& enabled = Get<Lumo::Controls::Core::Dropdown>("ChartCoordinateFormatDropdown");
    EXPECT_TRUE(enabled.isEnabled());
    EXPECT_EQ(enabled.Text().toStdString(), chart->CoordinateFormatName());
    EXPECT_EQ(enabled.ItemsSource().size(), 2);
}

TEST_F(ChartWindowLayoutTest, TheDisplayOptionsAndTheUnitFollowTheChartBothWays) {
    Open(Natal());
    auto& latitude = Get<QCheckBox>("ChartShowBodyLatitudeCheckBox");
    auto& unit = Get<Lumo::Controls::Core::Dropdown>("ChartTimeStepUnitDropdown");
    EXPECT_FALSE(latitude.isChecked());
    Click(latitude);
    EXPECT_TRUE(chart->ShowBodyLatitude());
    // The way back, from chart to window: the check box must follow a change it didn't cause.
    chart->SetShowBodyLatitude(false);
    EXPECT_FALSE(latitude.isChecked());

    EXPECT_EQ(unit.Text().toStdString(), chart->TimeStepUnitName());
    EXPECT_EQ(unit.ItemsSource().size(), 7);
    chart->SetTimeStepUnit(Lumo::Controls::Charts::TimeStepUnit::Weeks);
    EXPECT_EQ(unit.Text(), QStringLiteral("Weeks"));
    // The user's choice in the list reaches the chart: open it, the second row, Enter.
    const auto key = [](Qt::Key k) {
        // An open list is a popup and takes the keys before the window does, so it is asked first
        // and then its focused child. With no popup open, the key goes to the widget that has the
        // focus.
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget()) target = target->focusWidget();
        if (!target) target = QApplication::focusWidget();
        // A fatal assertion inside a lambda leaves just the lambda; the test goes on and fails at
        // the checks that follow.
        ASSERT_NE(target, nullptr);
        TestSupport::PressKey(*target, k);
    };
    Click(*unit.ComboBoxPart());
    ASSERT_TRUE(unit.IsDropDownOpen());
    // Two Downs end on the second row, Minutes, although Weeks was the current unit when the list
    // opened.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(unit.IsDropDownOpen());
    EXPECT_EQ(chart->TimeStepUnit(), Lumo::Controls::Charts::TimeStepUnit::Minutes);
    EXPECT_EQ(unit.Text(), QStringLiteral("Minutes"));
}

TEST_F(ChartWindowLayoutTest, TheSettingsSplitterKeepsTheSettingsColumnWithinItsBounds) {
    ChartWindow& shown = Open(Natal());
    QWidget& splitter = Get("ChartWindowGridSplitter");
    // A drag that follows the pointer on the screen, while the splitter moves with the column.
    const auto drag = [&](int offset) {
        // Grabs the middle of the 15-wide splitter and keeps the point in screen coordinates. The
        // splitter moves during the drag, so every position has to be mapped back into it anew; a
        // fixed local offset would count the movement twice.
        const QPoint start = splitter.mapToGlobal(QPoint(7, splitter.height() / 2));
        Press(splitter, splitter.mapFromGlobal(start));
        TestSupport::MoveTo(splitter, splitter.mapFromGlobal(start + QPoint(offset / 2, 0)));
        TestSupport::MoveTo(splitter, splitter.mapFromGlobal(start + QPoint(offset, 0)));
        Release(splitter, splitter.mapFromGlobal(start + QPoint(offset, 0)));
        TestSupport::ProcessEvents();
    };
    struct Case {
        int offset;
        int width;
    };
    // From 300, a drag of -200 asks for 100 and stops at 240, +40 is taken as it is and gives 340,
    // and +500 asks for 800 and stops at 420.
    for (const Case c : {Case{-200, 240}, Case{+40, 340}, Case{+500, 420}}) {
        SCOPED_TRACE(c.offset);
        drag(c.offset);
        EXPECT_EQ(shown.SettingsColumnCurrentWidth(), c.width);
        EXPECT_EQ(InWindow(Get("ChartSettingsPanelContentControl")).width(), c.width);
        EXPECT_EQ(InWindow(Get("WheelChartClipContentControl")).left(), 15 + c.width + 15);
        EXPECT_GE(Get("WheelChartClipContentControl").width(), ChartWindow::WheelColumnMinWidth);
        // Drags back by the width really reached, not by the offset asked for: after the stop at
        // 420 this is 300 - 420 = -120. Each case thus starts from 300.
        drag(300 - c.width);
        EXPECT_EQ(shown.SettingsColumnCurrentWidth(), 300);
    }
    // At the smallest width the wheel column keeps its 485: the settings column stops short.
    shown.resize(shown.minimumWidth(), shown.height());
    TestSupport::ProcessEvents();
    drag(500);
    EXPECT_EQ(Get("WheelChartClipContentControl").width(), ChartWindow::WheelColumnMinWidth);
}

TEST_F(ChartWindowLayoutTest, TheWindowOpensCentredAt749HighAndCannotBeMadeLowerThan706) {
    ChartWindow& shown = Open(Natal());
    EXPECT_EQ(shown.height(), 749);
    EXPECT_EQ(shown.minimumHeight(), 706);
    // The available area leaves out space the desktop reserves, such as a taskbar, so the centre
    // may differ from that of the whole screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of tolerance, because centres are whole numbers and odd sizes round.
    EXPECT_NEAR(shown.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(shown.frameGeometry().center().y(), screen.center().y(), 2);
    EXPECT_EQ(shown.objectName(), QStringLiteral("ChartWindow"));
}

TEST_F(ChartWindowLayoutTest, HoldingAStepButtonStepsAtThePressAfter400MsAndThenEvery40Ms) {
    Open(Mundane());
    auto& forward = Get<QPushButton>("ChartStepTimeForwardButton");
    // Steps of one day make every repeat visible as a change of the day number, starting from the
    // 15th.
    chart->SetTimeStepUnit(Lumo::Controls::Charts::TimeStepUnit::Days);
    // The moment belongs to the transiting charts, not to the base class through which the fixture
    // holds the chart.
    auto* mundane = dynamic_cast<VM::TransitingChartViewModelBase*>(chart.get());
    const auto day = [&] { return mundane->ChartDate().Day(); };
    ASSERT_EQ(day(), 15);

    Press(forward, QPoint(10, 10));
    EXPECT_EQ(day(), 16);  // at the press
    // One millisecond short of the first delay, so a repeat that comes too early is caught; the
    // next millisecond completes the 400.
    env.Advance(std::chrono::milliseconds(399));
    EXPECT_EQ(day(), 16);
    env.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(day(), 17);
    env.Advance(std::chrono::milliseconds(39));
    EXPECT_EQ(day(), 17);
    env.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(day(), 18);
    // Two more intervals of 40 ms, at 480 and 520 ms after the press, take the day from 18 to 20.
    // Time that passes in one jump must not swallow a repeat.
    env.Advance(std::chrono::milliseconds(80));
    EXPECT_EQ(day(), 20);
    Release(forward, QPoint(10, 10));
    // Long enough for a whole new first delay, so a timer still running after the release would
    // show up as a further step.
    env.Advance(std::chrono::milliseconds(400));
    EXPECT_EQ(day(), 20);  // no step on release, none after it

    // A short click is a press followed by a release, so it gives exactly one step.
    Click(Get("ChartStepTimeBackButton"));
    EXPECT_EQ(day(), 19);
}

} // namespace
} // namespace ChartWindowTests

#include "Controls.Charts.Windows/ChartKeyGestures.h"
#include "DialogServices/ThemedIcon.h"

#include <QKeyEvent>

namespace ChartWindowTests {
namespace {

TEST_F(ChartWindowLayoutTest, TheWindowTakesItsIconFromTheChartKind) {
    Open(Transit());
    // The icon is checked by the name of its geometry, because the rendered picture can't easily
    // be told apart from that of another kind. The window icon below needs only to exist.
    EXPECT_EQ(Lumo::DialogServices::ThemedIcon::GetGeometry(window.data()), QStringLiteral("TransitChartGeometry"));
    EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(ChartWindowLayoutTest, TheMomentEditorAndTheChartFollowEachOther) {
    Open(Mundane());
    auto& date = Get<Lumo::Controls::Core::MaskedDatePicker>("ChartDatePicker");
    auto& time = Get<Lumo::Controls::Core::MaskedTimePicker>("ChartTimePicker");
    auto& moment = dynamic_cast<VM::TransitingChartViewModelBase&>(*chart);

    // Typed into the date box and committed with Enter.
    TestSupport::Click(*date.TextPart());
    // Day, month, year without separators: 20 02 2024. The box's mask supplies the separators.
    TestSupport::TypeText(*date.TextPart(), QStringLiteral("20022024"));
    TestSupport::PressKey(*date.TextPart(), Qt::Key_Return);
    EXPECT_EQ(moment.ChartDate(), SE::WallClockDateTime(2024, 2, 20));

    // The clock button: the fake present is 2024-01-01 00:00 UTC, the evening before in New York.
    TestSupport::Click(Get("ChartSetMomentToNowButton"));
    // New York is five hours behind UTC in winter, so midnight on 1 January is 19:00 on 31
    // December. Both the date and the time must change, and the year with them.
    EXPECT_EQ(moment.ChartDate(), SE::WallClockDateTime(2023, 12, 31));
    EXPECT_EQ(date.DateTime()->date(), QDate(2023, 12, 31));
    EXPECT_EQ(*time.SelectedTime(), QTime(19, 0));

    // A cleared time box is no time: the chart keeps its own and the box shows it again.
    time.SetSelectedTime(std::nullopt);
    // The value is set straight on the picker, without typing, so the chart's refusal must also
    // write its own time back into the box.
    EXPECT_EQ(*time.SelectedTime(), QTime(19, 0));
}

// Runs every event through both readers, so a row also proves that a step key is not taken for a
// unit key or the other way round.
TEST(ChartKeyGestures, ReadsStepKeysAndUnitDigitsFromKeyEvents) {
    namespace Gestures = Lumo::Controls::Charts::ChartKeyGestures;
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The text the key press would produce, given beside the key because the two can differ:
        // Shift with the minus key keeps Key_Minus but types "_", and that row must not step.
        QString text;
        std::optional<int> step;
        std::optional<Lumo::Controls::Charts::TimeStepUnit> unit;
    };
    using Unit = Lumo::Controls::Charts::TimeStepUnit;
    // A plain "=" steps forward because it shares a key with "+" on many keyboards, yet "=" with
    // Shift or from the keypad does nothing. Unit digits need Shift alone: Ctrl or the keypad flag
    // rules them out, and 8 gives nothing since the units end at 7.
    const Case cases[] = {
        {"plus", Qt::Key_Plus, Qt::NoModifier, "+", +1, std::nullopt},
        {"shift plus", Qt::Key_Plus, Qt::ShiftModifier, "+", +1, std::nullopt},
        {"keypad add with shift", Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, "+", +1, std::nullopt},
        {"alt plus", Qt::Key_Plus, Qt::AltModifier, "+", std::nullopt, std::nullopt},
        {"plus key unshifted", Qt::Key_Equal, Qt::NoModifier, "=", +1, std::nullopt},
        {"shifted equals", Qt::Key_Equal, Qt::ShiftModifier, "=", std::nullopt, std::nullopt},
        {"keypad equals", Qt::Key_Equal, Qt::KeypadModifier, "=", std::nullopt, std::nullopt},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", -1, std::nullopt},
        {"keypad subtract", Qt::Key_Minus, Qt::KeypadModifier, "-", -1, std::nullopt},
        {"shift minus", Qt::Key_Minus, Qt::ShiftModifier, "_", std::nullopt, std::nullopt},
        {"shift 1", Qt::Key_1, Qt::ShiftModifier, "!", std::nullopt, Unit::Seconds},
        {"shift 7", Qt::Key_7, Qt::ShiftModifier, "&", std::nullopt, Unit::Years},
        {"shift 8", Qt::Key_8, Qt::ShiftModifier, "*", std::nullopt, std::nullopt},
        {"3 alone", Qt::Key_3, Qt::NoModifier, "3", std::nullopt, std::nullopt},
        {"ctrl shift 3", Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier, "", std::nullopt, std::nullopt},
        {"keypad 3 with shift", Qt::Key_3, Qt::ShiftModifier | Qt::KeypadModifier, "3", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // An empty optional means that the key is no step at all, which lets the caller pass the
        // event on; it is not the same as a step of 0.
        EXPECT_EQ(Gestures::StepDirection(event), c.step);
        EXPECT_EQ(Gestures::UnitKey(event), c.unit);
    }
    EXPECT_EQ(Gestures::TextStepDirection("+"), +1);
    EXPECT_EQ(Gestures::TextStepDirection("-"), -1);
    // The whole text must be a single sign. "+-" is not read by its first character, and an empty
    // text gives no step.
    EXPECT_EQ(Gestures::TextStepDirection("+-"), std::nullopt);
    EXPECT_EQ(Gestures::TextStepDirection(""), std::nullopt);
}

} // namespace
} // namespace ChartWindowTests
