// The main window, offscreen: its menus and toolbar by automation id, the gate on Ctrl+O, the
// position rules, the theme switch, and the close sequence.
#include "App/Resources/AppTheme.h"
#include "App/ViewModels/MainViewModel.h"
#include "App/Views/MainWindow.h"
#include "Controls.Core/ThemeSwitch.h"
#include "Infrastructure/StartupDataGate.h"
#include "ShellFakes.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/WindowTest.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace ShellTesting;
using namespace TestSupport;
using Lumo::PresentationServices::ThemeVariant;
using Orrivel::ViewModels::MainViewModel;
using Orrivel::Views::MainWindow;

// Holds the main window, its view model and the fakes around them. The framework builds a fresh
// fixture for each test, so nothing recorded by one test reaches the next. A test first arranges
// the fakes (a stored position goes into settings before the window exists), then calls Build,
// then shows the window, and only after that looks up widgets and sends input. The fakes are
// shared with the model, so a test can change an answer or read a record while the window is up.
class MainWindowTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the ApplyTheme callback made in Build writes to this
    // object through the fixture.
    Orrivel::AppTheme look{ThemeVariant::Light};
    std::shared_ptr<FakeMessageDialogs> dialogs = std::make_shared<FakeMessageDialogs>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeThemeSettings> theme = std::make_shared<FakeThemeSettings>();
    std::shared_ptr<FakeWindowSettings> settings = std::make_shared<FakeWindowSettings>();
    std::shared_ptr<FakeChartFileStore> files = std::make_shared<FakeChartFileStore>();
    // The model gets the same gate, which lets a test open it from outside. The tests follow Open
    // with NotifyStartupDataLoaded before they expect the commands to be enabled.
    std::shared_ptr<Lumo::Infrastructure::StartupDataGate> gate =
        std::make_shared<Lumo::Infrastructure::StartupDataGate>();
    std::unique_ptr<MainViewModel> model;
    std::unique_ptr<MainWindow> window;

    // Wires the model to the fakes and then the window to the model. Call it once per test, after
    // arranging the settings and before touching model or window, which are null until then.
    void Build() {
        MainViewModel::Dependencies d;
        d.MessageDialogs = dialogs;
        d.Windows = windows;
        d.Documentation = std::make_shared<FakeDocumentation>();
        d.ThemeSettings = theme;
        d.WindowSettings = settings;
        d.ChartFiles = files;
        d.StartupDataGate = gate;
        // The model is built before the window, so it gets a callback instead of a pointer. The
        // callback reads the member at each call and yields null until the window has been
        // created.
        d.MainWindow = [this]() -> QWidget* { return window.get(); };
        // This is the path from the model's theme state to the real palette. Without it the theme
        // test could see the model change while the colours stayed as they were.
        d.ApplyTheme = [this](bool dark) { look.Theme().SetVariant(dark ? ThemeVariant::Dark : ThemeVariant::Light); };
        model = std::make_unique<MainViewModel>(std::move(d));
        // The window takes a plain pointer to the model and does not own it, so the model has to
        // outlive the window. The settings object is the same one the model got, and both write to
        // the same records.
        window = std::make_unique<MainWindow>(model.get(), settings, std::make_shared<RecordingLogger>());
    }

    // The window goes first because it still holds the plain pointer to the model. Swapping the
    // two lines would leave that pointer dangling while the window is being destroyed.
    void TearDown() override {
        window.reset();
        model.reset();
    }
};

// Compares whole lists of object names, so a missing, added or reordered menu or button fails the
// test and the message shows both lists.
TEST_F(MainWindowTest, HasFiveMenusNineToolbarButtonsAndNoUpdateButtonYet) {
    Build();
    ShowAndWait(*window);
    auto& menuBar = Require<QMenuBar>(*window, "MainMenuBar");
    QStringList menus;
    for (QAction* a : menuBar.actions())
        menus << a->objectName();
    EXPECT_EQ(menus, (QStringList{"MainWindowFileMenuItem", "ChartsMenuItem", "EditMenuItem", "ViewMenuItem",
                                  "HelpMenuItem"}));
    EXPECT_EQ(menuBar.height(), 24);

    auto& toolbar = Require(*window, "MainToolbar");
    QStringList buttons;
    // Only direct children count: a button nested inside another toolbar widget would otherwise
    // appear in the list and upset the count of nine.
    for (auto* b : toolbar.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        buttons << b->objectName();
    EXPECT_EQ(buttons,
              (QStringList{"OpenChartButton", "NewMundaneChartButton", "NewNatalChartButton", "NewTransitChartButton",
                           "NewPrimaryDirectionsChartButton", "NewSolarArcDirectionsChartButton",
                           "NewSecondaryProgressionsChartButton", "ChartSettingsButton", "AspectSettingsButton"}));
    // Require still has to find the button, so this checks that it exists but is hidden. It
    // appears once an update status has been set.
    EXPECT_FALSE(Require<QPushButton>(*window, "UpdateAvailableButton").isVisible());
    EXPECT_GE(window->width(), 460);
    // Equal minimum and maximum sizes are how Qt expresses a fixed size, whatever that size is.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize the window";

    // A missing action gives null here. EXPECT rather than ASSERT keeps the loop going, and the id
    // in the message tells which entry was absent.
    for (const char* id :
         {"OpenChartMenuItem", "ExitMenuItem", "NewSecondaryProgressionsChartMenuItem", "LocationsMenuItem",
          "NatalRecordsMenuItem", "ChartSettingsMenuItem", "AspectSettingsMenuItem",
          "SecondaryProgressionsAspectSettingsMenuItem", "ToggleThemeMenuItem", "KeepOnTopMenuItem",
          "AboutDialogMenuItem", "DocumentationMenuItem", "MundaneAspectSettingsFlyoutItem"})
        EXPECT_NE(FindActionByAutomationId(id, window.get()), nullptr) << id;
    // The ampersand marks the mnemonic letter and is part of the text: x in Exit, and y in
    // Secondary on the next check.
    EXPECT_EQ(FindActionByAutomationId("ExitMenuItem", window.get())->text(), "E&xit");
    EXPECT_EQ(FindActionByAutomationId("NewSecondaryProgressionsChartMenuItem", window.get())->text(),
              "Secondar&y Progressions Chart");
    // The content fades in on first showing; grab it once the fade has ended.
    FinishEntranceFades();
    GrabToPngInBothThemes(*window, look.Theme(), "main-window");
}

// Checks both ways to the command, the button and the menu entry, and then the shortcut itself.
// The fake picker counts its calls, so the count shows whether the key press got through.
TEST_F(MainWindowTest, CtrlOIsInertBeforeTheGateAndPicksAfterIt) {
    Build();
    ShowAndWait(*window);
    auto& openButton = Require<QPushButton>(*window, "OpenChartButton");
    EXPECT_FALSE(openButton.isEnabled());
    EXPECT_FALSE(FindActionByAutomationId("OpenChartMenuItem", window.get())->isEnabled());
    PressKey(*window, Qt::Key_O, Qt::ControlModifier);
    // Pending events run before the count is read; otherwise a zero could merely mean that the
    // pick had not started yet.
    ProcessEvents();
    EXPECT_EQ(windows->Picks, 0);

    // The gate opens before the model is told, so the model finds it open when it works out again
    // which commands are enabled.
    gate->Open();
    model->NotifyStartupDataLoaded();
    EXPECT_TRUE(openButton.isEnabled());
    PressKey(*window, Qt::Key_O, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(windows->Picks, 1);
}

// The point (5000, 5000) stands for a position left over from a screen that is no longer there.
// The expected place is computed from the real screen, so the test does not depend on its size.
TEST_F(MainWindowTest, APositionOnNoScreenEndsCentredOnThePrimaryScreen) {
    settings->Settings.X = 5000;
    settings->Settings.Y = 5000;
    Build();
    ShowAndWait(*window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half of the room left beside the whole frame, title bar and borders included. With an area
    // 1000 wide starting at 0 and a frame 500 wide, x is 250.
    EXPECT_EQ(window->x(), area.left() + (area.width() - window->frameGeometry().width()) / 2);
    EXPECT_EQ(window->y(), area.top() + (area.height() - window->frameGeometry().height()) / 2);
}

// Tries the rule itself as a static function on made-up screens, since the test machine has only
// its own. The window is shown only to get a real frame size.
TEST_F(MainWindowTest, AStoredPositionIsKeptOnlyWhereTheTitleStripCanBeReached) {
    // The position (730, 504) stored on a 1920 x 1080 screen at display scale 1, started again at
    // other scales (the same screen then has fewer device-independent pixels) or on a smaller screen.
    Build();
    ShowAndWait(*window);
    const QSize frame = window->frameGeometry().size();
    const int strip = MainWindow::MinimumTitleStripHeight;
    struct Case {
        const char* Name;
        // The available area in device-independent pixels. At scale 1.25 the 1920 x 1040 area
        // becomes 1536 x 832, and at scale 2 it becomes 960 x 520, while the stored position keeps
        // its numbers.
        QRect Area;
        QPoint Position;
        bool Kept;
    };
    // The pairs sit on either side of a limit. With x = 960 - width / 2 - 10, about half the strip
    // plus 10 pixels is visible and the position is kept; with + 10 it is about half minus 10 and
    // it is refused. Vertically the whole strip must fit: y = 520 - strip ends exactly at the
    // bottom edge, and one pixel lower is too far. At scale 2, x = 730 leaves 230 pixels, less
    // than half of a frame wider than 460.
    const Case cases[] = {
        {"scale 1", QRect(0, 0, 1920, 1040), {730, 504}, true},
        {"scale 1.25", QRect(0, 0, 1536, 832), {730, 504}, true},
        {"scale 2: the corner is on the screen, most of the window is not", QRect(0, 0, 960, 520), {730, 504}, false},
        {"a screen smaller than the position", QRect(0, 0, 640, 480), {730, 504}, false},
        {"more than half the strip on the screen", QRect(0, 0, 960, 520), {960 - frame.width() / 2 - 10, 100}, true},
        {"less than half the strip on the screen", QRect(0, 0, 960, 520), {960 - frame.width() / 2 + 10, 100}, false},
        {"the strip cut at the bottom", QRect(0, 0, 960, 520), {100, 520 - strip + 1}, false},
        {"the strip just above the bottom", QRect(0, 0, 960, 520), {100, 520 - strip}, true},
        {"above the top", QRect(0, 0, 960, 520), {100, -1}, false},
        {"on the second of two screens", QRect(1920, 0, 1280, 1024), {2000, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<QRect> areas{c.Area};
        // Only the two-screen case starts to the right of zero. It gets a first screen in front,
        // so the rule has to look past an area that does not hold the window.
        if (c.Area.left() > 0) areas.prepend(QRect(0, 0, 1920, 1040));
        EXPECT_EQ(MainWindow::IsTitleStripOnScreen(QRect(c.Position, frame), strip, areas), c.Kept);
    }
}

// The corner alone is on the screen, so a rule that tested just the stored point would keep this
// position. The height is harmless, which leaves the width as the reason for centring.
TEST_F(MainWindowTest, APositionWithOnlyItsCornerOnTheScreenEndsCentred) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside the area, so 21 columns of the window would be
    // visible, far less than half of its title strip.
    settings->Settings.X = area.right() - 20;
    settings->Settings.Y = area.top() + 100;
    Build();
    ShowAndWait(*window);
    EXPECT_EQ(window->x(), area.left() + (area.width() - window->frameGeometry().width()) / 2);
    EXPECT_EQ(window->y(), area.top() + (area.height() - window->frameGeometry().height()) / 2);
}

// Follows a position all the way round: read from the settings, applied to the window, and handed
// back on closing.
TEST_F(MainWindowTest, AStoredPositionOnAScreenIsKeptAndStoredAgainOnClosing) {
    settings->Settings.X = 112;
    settings->Settings.Y = 86;
    Build();
    ShowAndWait(*window);
    EXPECT_EQ(window->pos(), QPoint(112, 86));
    window->close();
    // The close path awaits coroutines, so events are processed before the result is looked at.
    ProcessEvents();
    EXPECT_FALSE(window->isVisible());
    // The full list is compared: the position must come back unchanged, without drifting by the
    // width of the frame, and must be saved exactly once.
    EXPECT_EQ(settings->PositionSaves, (std::vector<std::pair<int, int>>{{112, 86}}));
}

// Changes the theme once through the switch and once through the menu, and checks that each way
// updates the other side.
TEST_F(MainWindowTest, TheSwitchAndToggleThemeStayInStep) {
    Build();
    // Sets the starting point. The saves checked at the end hold only the two changes made by the
    // user, so this call must not store anything.
    model->SetInitialTheme("Light");
    ShowAndWait(*window);
    auto& themeSwitch = Require<Lumo::Controls::Core::ThemeSwitch>(*window, "ThemeSwitch");
    Click(themeSwitch);
    EXPECT_TRUE(model->IsDarkTheme());
    EXPECT_EQ(look.Theme().Variant(), ThemeVariant::Dark);
    FindActionByAutomationId("ToggleThemeMenuItem", window.get())->trigger();
    EXPECT_FALSE(model->IsDarkTheme());
    // The menu action changed the model, and the switch has to follow without being clicked. If
    // following counted as a new change, a third save would show up below.
    EXPECT_FALSE(themeSwitch.isChecked());
    EXPECT_EQ(theme->Saves, (std::vector<std::string>{"Dark", "Light"}));
}

// Measures the painted pixels as well as the layout boxes, because a box can have the right size
// while the text in it is drawn in the wrong place. Both themes are checked, with the same numbers
// expected.
TEST_F(MainWindowTest, MenuEntriesTakeTheHeightsAndPaddingsOfTheirClasses) {
    Build();
    ShowAndWait(*window);
    auto& bar = Require<QMenuBar>(*window, "MainMenuBar");
    // Where each menu's headers start: the padding of 10, the toolkit's icon slot of 16 (an ordinary
    // entry's icon is 14 by 14 in it), and 10 after it.
    const int headerStart = 36;
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(look.Theme(), variant);
        // Ink is whatever differs from the background, so each picture needs the colour it is
        // painted on: the window's for the bar, the flyout's for the menus. Both are read after
        // the theme change.
        const QColor windowBack = look.Theme().Color("SolidBackgroundFillColorBase");
        const QColor menuBack = look.Theme().Color("MenuFlyoutPresenterBackground");
        // Taken before any menu opens, so that no header is painted in its open state.
        const QImage barPicture = Grab(bar);
        for (QAction* top : bar.actions()) {
            SCOPED_TRACE(top->objectName().toStdString());
            const QRect topBox = bar.actionGeometry(top);
            // A 28-high entry on the 24-high bar keeps the bar's room and is drawn across it.
            EXPECT_EQ(topBox.height(), bar.height());
            // Measured from the left edge of the header's own box, so the check holds for each
            // header wherever it stands on the bar. The tolerance allows one pixel for glyph
            // edges.
            EXPECT_NEAR(InkBounds(barPicture, topBox.intersected(bar.rect()), windowBack).left() - topBox.left(), 10, 1.01);
            QMenu* menu = top->menu();
            // popup returns at once, where exec would block the test until the menu was closed.
            menu->popup(bar.mapToGlobal(topBox.bottomLeft()));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            const QImage picture = Grab(*menu, 2.0);
            for (QAction* entry : menu->actions()) {
                // A separator has no header or icon to measure and does not have the height of an
                // entry.
                if (entry->isSeparator()) continue;
                SCOPED_TRACE(entry->objectName().toStdString());
                const QRect box = menu->actionGeometry(entry);
                EXPECT_EQ(box.height(), 28);
                // Leaves out the first 28 pixels, because the icon slot ends at 10 + 16 = 26 and
                // an icon would otherwise be taken for the start of the header. The last 20 pixels
                // are left out too.
                const QRectF header = InkBounds(picture, box.adjusted(28, 0, -20, 0), menuBack);
                EXPECT_NEAR(header.left() - box.left(), headerStart, 1.5);
                if (!entry->icon().isNull()) {
                    // The other side of the same split: the first 27 pixels hold the icon slot and
                    // stop well before the header at 36.
                    const QRectF icon = InkBounds(picture, QRect(box.left(), box.top(), 27, box.height()), menuBack);
                    EXPECT_GE(icon.left() - box.left(), 10 - 0.01);
                    EXPECT_LE(icon.width(), 16.01);
                }
            }
            GrabToPng(*menu, QString("main-menu-%1-%2").arg(top->objectName(), variant == ThemeVariant::Dark ? "dark" : "light"));
            // Closed before the next header's menu is opened, so only one is up at a time.
            menu->hide();
        }
        // The aspect-settings drop-down: context entries in the drop-down's menu, 30 high.
        auto& flyout = Require<QMenu>(*window, "AspectSettingsFlyout");
        flyout.popup(window->mapToGlobal(QPoint(300, 80)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&flyout));
        const QImage picture = Grab(flyout);
        // Unlike the loop above, this one skips no separators and does not ask whether there is an
        // icon: each action of the flyout is expected to be an entry with one.
        for (QAction* entry : flyout.actions()) {
            SCOPED_TRACE(entry->objectName().toStdString());
            const QRect box = flyout.actionGeometry(entry);
            EXPECT_EQ(box.height(), 30);
            // The icon is looked for left of 33 and the text from 34 on, between an icon that
            // starts at 15 or later and a text that starts near 41.
            const QRectF icon = InkBounds(picture, QRect(box.left(), box.top(), 33, box.height()), menuBack);
            EXPECT_GE(icon.left() - box.left(), 15 - 0.01);
            EXPECT_NEAR(InkBounds(picture, box.adjusted(34, 0, 0, 0), menuBack).left() - box.left(), 41, 1.5);
        }
        GrabToPng(flyout, QString("aspect-flyout-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"));
        flyout.hide();
    }
}

// Goes one way through the menu item and back through the model's command, so both directions of
// the binding are covered.
TEST_F(MainWindowTest, KeepOnTopFollowsTheCheckItemAndTheModel) {
    Build();
    ShowAndWait(*window);
    QAction* item = FindActionByAutomationId("KeepOnTopMenuItem", window.get());
    ASSERT_TRUE(item->isCheckable());
    item->trigger();
    EXPECT_TRUE(model->IsKeepOnTop());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    model->ToggleKeepOnTopCmd().Execute();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // One save per change. If setting the check mark from the model triggered the item again, an
    // extra entry would appear here.
    EXPECT_EQ(settings->KeepOnTopSaves, (std::vector<bool>{true, false}));
}

// The window is shown first because Qt reports a widget as visible only when its parents are
// visible too.
TEST_F(MainWindowTest, TheUpdateButtonAppearsWithItsTooltip) {
    Build();
    ShowAndWait(*window);
    FakeUpdateCheck check;
    check.UpToDate = false;
    check.Latest = "3.0.1";
    model->SetUpdateStatus(check);
    auto& button = Require<QPushButton>(*window, "UpdateAvailableButton");
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.toolTip(), "Version 3.0.1 is available");
    EXPECT_EQ(button.size(), QSize(23, 23));
}

// One window is closed twice, first with a refusal and then with consent, so it also shows that a
// refused attempt leaves the window able to close later.
TEST_F(MainWindowTest, ClosingResolvesUnsavedChartsFirstAndACancelKeepsEverything) {
    Build();
    auto coordinator = std::make_shared<FakeCloseCoordinator>();
    coordinator->Answer = false;
    window->SetCloseCoordinator(coordinator);
    ShowAndWait(*window);
    // Exit behaves exactly like closing the window.
    FindActionByAutomationId("ExitMenuItem", window.get())->setEnabled(true);
    // Runs the command itself, the route behind Exit, while the second attempt below calls close
    // on the window. Both must reach the coordinator.
    model->ExitApplicationCmd().Execute();
    ProcessEvents();
    EXPECT_EQ(coordinator->Calls, 1);
    EXPECT_TRUE(window->isVisible());
    // The position is saved only once the close is certain. A save made before asking would
    // already be in the list here.
    EXPECT_TRUE(settings->PositionSaves.empty());

    coordinator->Answer = true;
    window->close();
    ProcessEvents();
    // The coordinator is asked afresh on the second attempt; the earlier refusal is not
    // remembered.
    EXPECT_EQ(coordinator->Calls, 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings->PositionSaves.size(), 1u);
}

// The gate is opened first because the open button is disabled until then and could not take the
// focus.
TEST_F(MainWindowTest, ArrowKeysMoveAlongTheToolbarSkippingDisabledButtons) {
    Build();
    gate->Open();
    model->NotifyStartupDataLoaded();
    ShowAndWait(*window);
    auto& open = Require<QPushButton>(*window, "OpenChartButton");
    auto& aspects = Require<QPushButton>(*window, "AspectSettingsButton");
    open.setFocus(Qt::TabFocusReason);
    // The new-chart and chart-settings buttons are disabled here (no chart windows in this test).
    PressKey(open, Qt::Key_Right);
    EXPECT_TRUE(aspects.hasFocus());
    PressKey(aspects, Qt::Key_Right);
    EXPECT_TRUE(aspects.hasFocus()) << "no wrap-around at the end";
    PressKey(aspects, Qt::Key_Left);
    EXPECT_TRUE(open.hasFocus());
    // One tab stop: the button used last.
    EXPECT_EQ(open.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(aspects.focusPolicy(), Qt::NoFocus);
}

} // namespace

namespace {

// Uses a bare widget without the main window, so the colour can only come from the
// application-wide theme and not from the window's own code. The same widget stays up through both
// variants, which shows that an open window is repainted when the theme changes.
TEST(TopLevelWindows, EveryTopLevelWindowTakesTheWindowBackground) {
    Orrivel::AppTheme look(ThemeVariant::Light);
    QWidget plain;
    plain.resize(60, 40);
    TestSupport::ShowAndWait(plain);
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        TestSupport::SetTheme(look.Theme(), variant);
        // The point (30, 20) is the middle of the 60 x 40 widget, away from its edges.
        EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(plain, {30, 20}),
                                           look.Theme().Color("SolidBackgroundFillColorBase")))
            << static_cast<int>(variant);
    }
}

} // namespace
