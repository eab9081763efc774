// The body-metrics pop-up: its layout and names, the texts it follows from its view model, its
// window behaviour (fixed size, no minimise or maximise, opened and closed notices), the binding
// descriptors it reads through, and where the chart window puts it: beside the body's mark, kept
// inside the working area of the screen.
#include "Controls.Charts.Windows/BodyMetricsWindow.h"
#include "Controls.Charts.Windows/BodyMetricsWindowPlacement.h"

#include "App/Resources/AppTheme.h"
#include "ChartEngine/ChartData.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "DialogServices/WindowDataContext.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TestSupport;
using Lumo::ChartContracts::CoordinateDisplayFormat;
using Lumo::ChartEngine::ChartData;
using Lumo::ChartEngine::ChartPoint;
using Lumo::ChartEngine::ChartPointGroup;
using Lumo::Controls::Charts::ChartControl;
using Lumo::Controls::Charts::ViewModels::BodyMetricsViewModel;
using Lumo::Controls::Charts::ViewModels::ChartPresentation;
using Lumo::Controls::Charts::Windows::BodyMetricsWindow;
using Lumo::Controls::Charts::Windows::BodyMetricsWindowPlacement;
using Lumo::DialogServices::WindowStartupLocation;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::SwissEphemeris::BodyType;
using Lumo::SwissEphemeris::ReferencePlane;

// Builds a point with fixed latitude, speed and distance, so tests can expect exact texts: a speed
// of 0.98564 reads "0.98564°/day" and a distance of 1.01672 reads "1.01672 AU", whatever body is
// asked for. Changing these numbers breaks the literals in the window tests.
ChartPoint MetricsPoint(int nbr, std::string name, BodyType type, double longitude,
                        ChartPointGroup group = ChartPointGroup::Primary) {
    ChartPoint point;
    point.Body.Nbr = nbr;
    point.Body.Name = std::move(name);
    // Taken from Body.Name and not from the parameter, which was moved from on the line above.
    // "Sun" gives "Su"; a name shorter than two characters is used whole, since substr stops at
    // the end.
    point.Body.ShortName = point.Body.Name.substr(0, 2);
    point.Body.BodyType = type;
    point.Group = group;
    point.Longitude = longitude;
    point.Latitude = 1.25;
    point.LongitudeSpeed = 0.98564;
    point.Distance = 1.01672;
    return point;
}

// Each call makes a new view model with a ChartPresentation of its own, so two view models in one
// test share no state and a change to one cannot reach the other through the fixture.
std::shared_ptr<BodyMetricsViewModel> MetricsOf(const ChartPoint& point,
                                                ReferencePlane plane = ReferencePlane::Ecliptic) {
    return std::make_shared<BodyMetricsViewModel>(point, plane, CoordinateDisplayFormat::SignCoordinates,
                                                  std::make_shared<ChartPresentation>(nullptr));
}

QString MetricsBoxText(const QLineEdit* box) {
    return box->text();
}

// Members are built in the order they are declared: the theme first, then the point, then the view
// model made from that point. TearDown runs before they are destroyed, so leftover pop-ups go
// while the theme and the view model still exist. Keep vm below sun, because its initialiser reads
// sun.
class BodyMetricsWindowTest : public ::testing::Test {
protected:
    Orrivel::AppTheme app{ThemeVariant::Light};
    ChartPoint sun = MetricsPoint(0, "Sun", BodyType::Planet, 12.5);
    std::shared_ptr<BodyMetricsViewModel> vm = MetricsOf(sun);

    // A heap window: it deletes itself when closed.
    QPointer<BodyMetricsWindow> Open(QWidget* owner = nullptr) {
        // Returned as a QPointer because the window may be deleted by closing, by its owner or by
        // TearDown; the pointer then turns null instead of dangling. The window is bound to vm but
        // not shown, so a test can still attach spies or choose a startup location first.
        auto* window = new BodyMetricsWindow(owner);
        window->SetDataContext(vm);
        return window;
    }
    void TearDown() override {
        // Removes pop-ups a test left open. topLevelWidgets() returns a list of its own, so
        // deleting a widget does not disturb the loop. Pop-ups opened with an owner from the test
        // body are already gone here, because the owner's destructor deleted them as its children.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<BodyMetricsWindow*>(widget)) delete widget;
        }
    }
};

TEST_F(BodyMetricsWindowTest, NamesEveryElementAndShowsTheFixedCaptions) {
    QPointer<BodyMetricsWindow> window = Open();
    ShowAndWait(*window);
    EXPECT_EQ(window->objectName(), "BodyMetricsWindow");
    for (const char* id : {"BodyMetricsPositionLabel", "BodyMetricsLatitudeLabel", "BodyMetricsSpeedLabel",
                           "BodyMetricsDistanceLabel"}) {
        auto& label = Require<QLabel>(*window, id);
        EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(&label, "regularLabel")) << id;
    }
    for (const char* id : {"BodyMetricsPositionTextBox", "BodyMetricsLatitudeTextBox", "BodyMetricsSpeedTextBox",
                           "BodyMetricsDistanceTextBox"}) {
        auto& box = Require<QLineEdit>(*window, id);
        EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(&box, "readOnlyTextBox")) << id;
        EXPECT_TRUE(box.isReadOnly()) << id;
        // The accessible name repeats the object name, so accessibility tools and these tests find
        // a box under the same identifier.
        EXPECT_EQ(box.accessibleName(), id);
    }
    // These two captions are fixed in the window. The position and latitude captions come from the
    // view model and change with the reference plane, so they are checked with the bindings
    // instead.
    EXPECT_EQ(Require<QLabel>(*window, "BodyMetricsSpeedLabel").text(), "Speed");
    EXPECT_EQ(Require<QLabel>(*window, "BodyMetricsDistanceLabel").text(), "Distance");
}

TEST_F(BodyMetricsWindowTest, LaysOutTwoColumnsOfEightyAndOneFiftyWithTenBetweenRowsInsideAFifteenMargin) {
    QPointer<BodyMetricsWindow> window = Open();
    ShowAndWait(*window);
    // Both arrays run from the top row to the bottom one, so the same index picks a caption and
    // its box. The loop compares a row with the one before it and relies on that order.
    const QLabel* labels[] = {window->PositionLabel(), window->LatitudeLabel(), window->SpeedLabel(),
                              window->DistanceLabel()};
    const QLineEdit* boxes[] = {window->PositionTextBox(), window->LatitudeTextBox(), window->SpeedTextBox(),
                                window->DistanceTextBox()};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(labels[row]->geometry().left(), 15);
        EXPECT_EQ(labels[row]->width(), 80);
        EXPECT_EQ(boxes[row]->geometry().left(), 15 + 80);
        EXPECT_EQ(boxes[row]->width(), 150);
        // The caption stands level with its box.
        EXPECT_NEAR(labels[row]->geometry().center().y(), boxes[row]->geometry().center().y(), 1);
        if (row == 0) {
            EXPECT_EQ(boxes[row]->geometry().top(), 15);
        } else {
            // QRect::bottom() is the last row of pixels inside the rectangle, one less than top
            // plus height, hence the extra 1. With a first box of height h at top 15, bottom() is
            // 14 + h; the next box starts at 25 + h, and 25 + h - (14 + h) - 1 = 10.
            EXPECT_EQ(boxes[row]->geometry().top() - boxes[row - 1]->geometry().bottom() - 1, 10);
        }
    }
    // The window is as large as its content: the margin of 15 on the right and at the bottom too.
    EXPECT_EQ(window->width(), 15 + 80 + 150 + 15);
    // The same correction applies here: height minus bottom() minus 1 counts the pixel rows left
    // below the last box.
    EXPECT_EQ(window->height() - boxes[3]->geometry().bottom() - 1, 15);
}

TEST_F(BodyMetricsWindowTest, CannotBeResizedMinimisedOrMaximisedAndHasNoTaskbarEntry) {
    QPointer<BodyMetricsWindow> window = Open();
    ShowAndWait(*window);
    // The button hints are separate bits and can be tested one by one. The window type is compared
    // as a whole through windowType(), because Qt::Tool shares bits with other window types and a
    // test of single flags could match one of those.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // A tool window is left out of the taskbar.
    EXPECT_EQ(window->windowType(), Qt::Tool);
    // Read after the window is shown, when the layout has settled its size. Equal minimum and
    // maximum sizes are what fix the window: QWidget clamps the resize below to them, so asking
    // for 200 by 100 more leaves the size unchanged.
    const QSize size = window->size();
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    window->resize(size + QSize(200, 100));
    ProcessEvents();
    EXPECT_EQ(window->size(), size);
}

TEST_F(BodyMetricsWindowTest, ShowsTheViewModelsTextsAndFollowsItsChanges) {
    QPointer<BodyMetricsWindow> window = Open();
    ShowAndWait(*window);
    EXPECT_EQ(window->windowTitle(), "Sun Metrics");
    EXPECT_EQ(window->PositionLabel()->text(), "Sign Position");
    EXPECT_EQ(window->LatitudeLabel()->text(), "Latitude");
    // Compared with the view model's own text, so this test checks the binding and not the
    // coordinate formatting. The check for an empty box that follows keeps two empty strings from
    // passing as a match.
    EXPECT_EQ(MetricsBoxText(window->PositionTextBox()), QString::fromStdString(vm->PositionText()));
    EXPECT_FALSE(window->PositionTextBox()->text().isEmpty());
    EXPECT_EQ(MetricsBoxText(window->LatitudeTextBox()), QString::fromStdString(vm->LatitudeText()));
    EXPECT_EQ(MetricsBoxText(window->SpeedTextBox()), QString::fromUtf8("0.98564\u00B0/day"));
    EXPECT_EQ(MetricsBoxText(window->DistanceTextBox()), "1.01672 AU");

    // The chart recalculates in the equatorial plane: names and texts follow while the pop-up is open.
    ChartPoint moved = sun;
    moved.Longitude = 200.0;
    moved.LongitudeSpeed = 1.5;
    // Update changes the existing view model in place, with no new SetDataContext, so the new
    // texts can reach the window only through change notices. The plane turns "Sign Position" into
    // "Right Asc" and "Latitude" into "Declination"; the speed of 1.5 is padded to five decimals,
    // "1.50000".
    vm->Update(moved, ReferencePlane::Equatorial, CoordinateDisplayFormat::SignCoordinates);
    EXPECT_EQ(window->PositionLabel()->text(), "Right Asc");
    EXPECT_EQ(window->LatitudeLabel()->text(), "Declination");
    EXPECT_EQ(MetricsBoxText(window->PositionTextBox()), QString::fromStdString(vm->PositionText()));
    EXPECT_EQ(MetricsBoxText(window->SpeedTextBox()), QString::fromUtf8("1.50000\u00B0/day"));
}

TEST_F(BodyMetricsWindowTest, AnAngleShowsDashesAndANatalBodyANatalTitle) {
    QPointer<BodyMetricsWindow> window = Open();
    // MetricsPoint gives the angle the same speed and distance as a planet, so the dashes come
    // from the body type and not from missing values. The window is never shown in this test: the
    // bindings write their texts as soon as the data context is set.
    window->SetDataContext(MetricsOf(MetricsPoint(1000, "Ascendant", BodyType::DiurnalAngle, 95.0)));
    EXPECT_EQ(window->windowTitle(), "Ascendant Metrics");
    EXPECT_EQ(MetricsBoxText(window->SpeedTextBox()), QString::fromUtf8("\u2014"));
    EXPECT_EQ(MetricsBoxText(window->DistanceTextBox()), QString::fromUtf8("\u2014"));
    // The "Natal " prefix comes from the point's group. The same call also replaces the previous
    // data context, so the title has to change from the Ascendant's to that of Mars.
    window->SetDataContext(MetricsOf(MetricsPoint(4, "Mars", BodyType::Planet, 95.0, ChartPointGroup::Natal)));
    EXPECT_EQ(window->windowTitle(), "Natal Mars Metrics");
}

TEST_F(BodyMetricsWindowTest, AnotherDataContextMovesTheBindingsAndTheOldOneNoLongerWrites) {
    QPointer<BodyMetricsWindow> window = Open();
    auto other = MetricsOf(MetricsPoint(1, "Moon", BodyType::Planet, 40.0));
    window->SetDataContext(other);
    EXPECT_EQ(Lumo::DialogServices::WindowDataContext::Get(window), other.get());
    // The fixture still holds vm, so this write really happens on a living view model. If the
    // window were still listening, the box would show this text; it keeps the Moon's speed, which
    // is 0.98564 as for every point from MetricsPoint.
    vm->SetSpeedText("from the old pop-up");
    EXPECT_EQ(MetricsBoxText(window->SpeedTextBox()), QString::fromUtf8("0.98564\u00B0/day"));
    other->SetSpeedText("2.00000\u00B0/day");
    EXPECT_EQ(MetricsBoxText(window->SpeedTextBox()), QString::fromUtf8("2.00000\u00B0/day"));

    // Without a data context the bound title, captions and texts become empty instead of keeping
    // the last body's values. "Speed" stays because that caption is not bound.
    window->SetDataContext(nullptr);
    EXPECT_EQ(window->windowTitle(), "");
    EXPECT_EQ(window->PositionLabel()->text(), "");
    EXPECT_EQ(MetricsBoxText(window->DistanceTextBox()), "");
    EXPECT_EQ(window->SpeedLabel()->text(), "Speed");
}

TEST_F(BodyMetricsWindowTest, TypingIntoATextBoxChangesNothing) {
    QPointer<BodyMetricsWindow> window = Open();
    ShowAndWait(*window);
    // Both ends are compared with this copy: the box must ignore the keys, and nothing may be
    // written back to the view model. The second check matters because the PositionText descriptor
    // does accept values.
    const std::string before = vm->PositionText();
    TypeText(*window->PositionTextBox(), "123");
    PressKey(*window->PositionTextBox(), Qt::Key_Backspace);
    EXPECT_EQ(vm->PositionText(), before);
    EXPECT_EQ(MetricsBoxText(window->PositionTextBox()), QString::fromStdString(before));
}

TEST_F(BodyMetricsWindowTest, TellsOnceThatItOpenedAndOnceThatItClosedThenGoesAway) {
    QPointer<BodyMetricsWindow> window = Open();
    // The spies are attached before the first show; connected later, they would miss the opening
    // notice.
    QSignalSpy opened(window.data(), &BodyMetricsWindow::Opened);
    QSignalSpy closed(window.data(), &BodyMetricsWindow::Closed);
    ShowAndWait(*window);
    ProcessEvents();
    EXPECT_EQ(opened.count(), 1);
    // Hiding is not closing, and showing again is not a second opening: the counts must stay at
    // one opened and none closed.
    window->hide();
    window->show();
    ProcessEvents();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 0);

    EXPECT_TRUE(window->close());
    // Counted before any events are processed, so Closed has to be emitted within close() itself.
    // The deletion comes later, once the event loop has run, and only then does the QPointer turn
    // null.
    EXPECT_EQ(closed.count(), 1);
    ProcessEvents();
    EXPECT_TRUE(window.isNull());
}

TEST_F(BodyMetricsWindowTest, StartsCentredOnItsOwnerUnlessPlacedByHand) {
    QWidget owner;
    owner.setGeometry(300, 200, 900, 700);
    // The owner is shown first so that it has a real place and frame on the screen before the
    // pop-up is centred on it.
    ShowAndWait(owner);
    QPointer<BodyMetricsWindow> centred = Open(&owner);
    centred->show();
    ProcessEvents();
    // Centred before its first show, when the window system has not yet added the frame it draws.
    EXPECT_NEAR(centred->frameGeometry().center().x(), owner.frameGeometry().center().x(), 3);
    EXPECT_NEAR(centred->frameGeometry().center().y(), owner.frameGeometry().center().y(), 3);
    EXPECT_EQ(centred->parentWidget(), &owner);

    QPointer<BodyMetricsWindow> placed = Open(&owner);
    // Must be set before show(): by default the first show centres the window on its owner and
    // would override the move. Centred, its middle would lie near (750, 550), far from a corner
    // placed at (1000, 150).
    placed->SetStartupLocation(WindowStartupLocation::Manual);
    placed->move(1000, 150);
    placed->show();
    ProcessEvents();
    EXPECT_EQ(placed->pos(), QPoint(1000, 150));
}

TEST_F(BodyMetricsWindowTest, LooksRightInBothThemesAtBothPixelRatios) {
    QPointer<BodyMetricsWindow> window = Open();
    window->SetDataContext(MetricsOf(MetricsPoint(4, "Mars", BodyType::Planet, 123.4567, ChartPointGroup::Natal)));
    ShowAndWait(*window);
    // Each picture shows the captions and the read-only texts in the theme's text colour on the
    // window's own background. (The pictures are saved for a person to look at as well.)
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(app.Theme(), variant);
        // The colours are looked up again after each theme change, because the same resource keys
        // give different values in the light and dark themes.
        const QColor base = app.Theme().Color(window, "SolidBackgroundFillColorBase");
        const QColor text = app.Theme().Color(window, "TextFillColorPrimary");
        for (qreal ratio : {1.0, 2.0}) {
            // The name carries the ratio and the theme, for example "body-metrics-window-x2-dark",
            // so the four pictures do not overwrite each other.
            const QString name = QString("body-metrics-window-x%1-%2").arg(ratio).arg(
                variant == ThemeVariant::Light ? "light" : "dark");
            SCOPED_TRACE(name.toStdString());
            const QImage picture = Grab(*window, ratio);
            SavePng(picture, name);
            // The point (3, 3) lies inside the 15-pixel margin, where no caption or box covers the
            // window's background.
            EXPECT_TRUE(ColorNear(ColorAt(picture, {3, 3}), base));
            for (const char* part : {"BodyMetricsPositionLabel", "BodyMetricsPositionTextBox", "BodyMetricsSpeedLabel",
                                     "BodyMetricsSpeedTextBox", "BodyMetricsDistanceLabel"})
                EXPECT_TRUE(PartShowsInk(*window, picture, part, text)) << part;
        }
    }
    // The background follows the theme: the window's own base colour, not the default grey.
    SetTheme(app.Theme(), ThemeVariant::Dark);
    const QColor darkBase = app.Theme().Color(window, "SolidBackgroundFillColorBase");
    EXPECT_TRUE(ColorNear(PixelAt(*window, {3, 3}), darkBase));
    // The loop ended on the dark theme, so going back to light shows that the background changes
    // in both directions while the window stays open. It also leaves the theme as the fixture
    // started it.
    SetTheme(app.Theme(), ThemeVariant::Light);
    EXPECT_TRUE(ColorNear(PixelAt(*window, {3, 3}), app.Theme().Color(window, "SolidBackgroundFillColorBase")));
}

// --- Descriptors ---------------------------------------------------------------------------------

TEST(BodyMetricsDescriptors, TheTitleIsReadOnlyAndTheSixTextsAreWritable) {
    auto vm = MetricsOf(MetricsPoint(0, "Sun", BodyType::Planet, 12.5));
    // The descriptors take their source object as a QVariant. The cast makes it hold a plain
    // QObject*, the type they are handed here; the variant does not own the object, so vm must
    // stay alive while source is used.
    const QVariant source = QVariant::fromValue(static_cast<QObject*>(vm.get()));
    const auto& title = BodyMetricsViewModel::TitleProperty();
    EXPECT_EQ(title->Name(), "Title");
    EXPECT_FALSE(title->CanSet());
    EXPECT_EQ(title->GetValue(source).value<std::string>(), "Sun Metrics");
    // Written as try and catch, not EXPECT_THROW, because the message is checked too. If nothing
    // is thrown, ADD_FAILURE fails the test; an exception of another type is not caught here and
    // fails it as well.
    try {
        title->SetValue(source, QVariant::fromValue(std::string("Moon Metrics")));
        ADD_FAILURE() << "the title took a write";
    } catch (const Lumo::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Property Title doesn't have a setter");
    }
    EXPECT_EQ(vm->Title(), "Sun Metrics");

    // One row per writable property: the descriptor, the name it must report, and the getter that
    // reads the value back without going through the descriptor. Since C++17 noexcept is part of a
    // function's type, so a getter that drops it no longer fits this member pointer.
    struct Writable {
        const Lumo::PropertyDescriptorPtr& descriptor;
        const char* name;
        const std::string& (BodyMetricsViewModel::*read)() const noexcept;
    };
    const Writable writable[] = {
        {BodyMetricsViewModel::PositionNameProperty(), "PositionName", &BodyMetricsViewModel::PositionName},
        {BodyMetricsViewModel::PositionTextProperty(), "PositionText", &BodyMetricsViewModel::PositionText},
        {BodyMetricsViewModel::LatitudeNameProperty(), "LatitudeName", &BodyMetricsViewModel::LatitudeName},
        {BodyMetricsViewModel::LatitudeTextProperty(), "LatitudeText", &BodyMetricsViewModel::LatitudeText},
        {BodyMetricsViewModel::SpeedTextProperty(), "SpeedText", &BodyMetricsViewModel::SpeedText},
        {BodyMetricsViewModel::DistanceTextProperty(), "DistanceText", &BodyMetricsViewModel::DistanceText},
    };
    for (const Writable& row : writable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.descriptor->Name(), row.name);
        EXPECT_TRUE(row.descriptor->CanSet());
        EXPECT_EQ(row.descriptor->PropertyType(), QMetaType::fromType<std::string>());
        std::vector<std::string> heard;
        // The handler captures heard by reference, and heard lives for one pass of the loop. The
        // Unsubscribe at the end of the pass is therefore required: without it, the next row's
        // write would call a handler whose vector is gone.
        auto token = vm->PropertyChanged().Subscribe([&](const std::string& name) { heard.push_back(name); });
        row.descriptor->SetValue(source, QVariant::fromValue(std::string("written")));
        EXPECT_EQ(((*vm).*row.read)(), "written");
        // Exactly one notice, with the property's own name. A second notice, or one for another
        // property, makes the vectors differ.
        EXPECT_EQ(heard, std::vector<std::string>{row.name});
        // A value of another type is refused and leaves the text alone.
        EXPECT_THROW(row.descriptor->SetValue(source, QVariant(42)), Lumo::InvalidCastException);
        EXPECT_EQ(((*vm).*row.read)(), "written");
        vm->PropertyChanged().Unsubscribe(token);
    }
}

TEST(BodyMetricsDescriptors, OneDescriptorPerPropertyAndOnlyBodyMetricsSources) {
    // Compares the pointers and not the contents: repeated calls must return the same descriptor
    // object, so that it can be identified by its address.
    EXPECT_EQ(BodyMetricsViewModel::SpeedTextProperty().get(), BodyMetricsViewModel::SpeedTextProperty().get());
    // A bare QObject passes as the right kind of variant but is not a body-metrics view model, so
    // the descriptor has to check the object's real type before it reads from it.
    QObject stranger;
    EXPECT_THROW(BodyMetricsViewModel::TitleProperty()->GetValue(QVariant::fromValue(&stranger)),
                 Lumo::InvalidCastException);
}

// --- Placement -----------------------------------------------------------------------------------

using MetricsScreen = BodyMetricsWindowPlacement::Screen;

// One row of the placement table. fallback is the screen to use when position lies on none of the
// screens; an empty expected means there is no screen to judge by, so no position is proposed.
struct MetricsPlacementCase {
    const char* name;
    QPoint position;
    QSize size;
    std::vector<MetricsScreen> screens;
    std::optional<MetricsScreen> fallback;
    std::optional<QPoint> expected;
};

// The first rectangle is the whole screen, the second its working area without the panels. The
// working area ends at y = 1040, so a pop-up 170 high can start no lower than 1040 - 170 = 870.
const MetricsScreen MetricsPrimaryScreen{QRect(0, 0, 1920, 1080),
                                         QRect(0, 0, 1920, 1040)}; // a 40-px panel at the bottom
// Stands directly to the right of the primary screen, so its x values begin at 1920. Its working
// area runs to x = 3200 and starts at y = 30: a pop-up 260 wide can start at 2940 at most, and no
// higher than 30.
const MetricsScreen MetricsSecondScreen{QRect(1920, 0, 1280, 1024),
                                        QRect(1920, 30, 1280, 994)}; // a 30-px panel at the top

class BodyMetricsPlacementTable : public ::testing::TestWithParam<MetricsPlacementCase> {};

// KeptOnScreen works on plain rectangles, so the rows need no window and give the same result on
// any display. The corner row shows that the screen is found by its full rectangle: (1919, 1079)
// lies under the panel, outside the working area, yet still belongs to the primary screen.
TEST_P(BodyMetricsPlacementTable, KeepsThePopupInsideTheWorkingAreaOfItsScreen) {
    const MetricsPlacementCase& c = GetParam();
    EXPECT_EQ(BodyMetricsWindowPlacement::KeptOnScreen(c.position, c.size, c.screens, c.fallback), c.expected);
}

// When the pop-up is larger than the area, the top left edge wins over the bottom right one,
// separately for each axis. A size of 2500 by 170 at (1000, 1000) goes to x = 0, because it cannot
// fit, and to y = 870, because its height can. ExactlyFillingTheCorner guards the limit: touching
// the edge is not crossing it.
INSTANTIATE_TEST_SUITE_P(
    ScreenEdges, BodyMetricsPlacementTable,
    ::testing::Values(
        MetricsPlacementCase{
            "InsideStaysPut", {400, 300}, {260, 170}, {MetricsPrimaryScreen}, std::nullopt, QPoint(400, 300)},
        MetricsPlacementCase{
            "PastTheRightEdge", {1800, 300}, {260, 170}, {MetricsPrimaryScreen}, std::nullopt, QPoint(1660, 300)},
        MetricsPlacementCase{
            "OverTheBottomPanel", {400, 1000}, {260, 170}, {MetricsPrimaryScreen}, std::nullopt, QPoint(400, 870)},
        MetricsPlacementCase{"InTheBottomRightCorner",
                             {1919, 1079},
                             {260, 170},
                             {MetricsPrimaryScreen},
                             std::nullopt,
                             QPoint(1660, 870)},
        MetricsPlacementCase{"ExactlyFillingTheCorner",
                             {1660, 870},
                             {260, 170},
                             {MetricsPrimaryScreen},
                             std::nullopt,
                             QPoint(1660, 870)},
        MetricsPlacementCase{"AboveTheTopPanelOfTheSecondScreen",
                             {2500, 5},
                             {260, 170},
                             {MetricsPrimaryScreen, MetricsSecondScreen},
                             std::nullopt,
                             QPoint(2500, 30)},
        MetricsPlacementCase{"PastTheRightEdgeOfTheSecondScreen",
                             {3150, 500},
                             {260, 170},
                             {MetricsPrimaryScreen, MetricsSecondScreen},
                             std::nullopt,
                             QPoint(2940, 500)},
        MetricsPlacementCase{"OffEveryScreenUsesTheChartWindowsScreen",
                             {-500, -40},
                             {260, 170},
                             {MetricsPrimaryScreen, MetricsSecondScreen},
                             MetricsSecondScreen,
                             QPoint(1920, 30)},
        MetricsPlacementCase{"LargerThanTheAreaKeepsItsTopLeftOnTheArea",
                             {300, 200},
                             {2000, 1200},
                             {MetricsPrimaryScreen},
                             std::nullopt,
                             QPoint(0, 0)},
        MetricsPlacementCase{"WiderOnlyKeepsItsLeftEdgeAndClampsTheHeight",
                             {1000, 1000},
                             {2500, 170},
                             {MetricsPrimaryScreen},
                             std::nullopt,
                             QPoint(0, 870)},
        MetricsPlacementCase{"NoScreenAtAllChangesNothing", {300, 200}, {260, 170}, {}, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<MetricsPlacementCase>& info) { return std::string(info.param.name); });

// Takes over the fixture's Open and TearDown and adds chart data for a wheel with two rings.
class BodyMetricsBesideBodyTest : public BodyMetricsWindowTest {
protected:
    // The Sun and the Moon are in the primary ring and Mars is in the natal one. No number occurs
    // in both, so a lookup that ignores the group would wrongly find the Sun in the natal ring.
    // The aspect lists are empty because placement depends on the bodies alone.
    static ChartData Wheel() {
        ChartData data;
        data.Points = Lumo::ChartEngine::MakeList<ChartPoint>(
            {MetricsPoint(0, "Sun", BodyType::Planet, 10.0), MetricsPoint(1, "Moon", BodyType::Planet, 150.0),
             MetricsPoint(4, "Mars", BodyType::Planet, 300.0, ChartPointGroup::Natal)});
        data.Aspects = Lumo::ChartEngine::MakeList<Lumo::ChartEngine::AspectHit>({});
        data.AspectDefinitions = Lumo::ChartEngine::MakeList<Lumo::ChartEngine::AspectDefinition>({});
        data.ParallelAspectDefinitions = Lumo::ChartEngine::MakeList<Lumo::ChartEngine::ParallelAspectDefinition>({});
        return data;
    }
};

TEST_F(BodyMetricsBesideBodyTest, AnchorsEightRightAndEightBelowTheMarkInScreenCoordinates) {
    QWidget window;
    window.setGeometry(200, 100, 700, 700);
    auto* wheel = new ChartControl(&window);
    // The wheel is set off from the window's corner, and the window from the screen's, so a result
    // left in wheel or window coordinates would differ from the expected screen position.
    wheel->setGeometry(50, 40, 600, 600);
    ShowAndWait(window);
    wheel->SetData(Wheel());

    for (const auto& [group, nbr] : {std::pair{ChartPointGroup::Primary, 0}, std::pair{ChartPointGroup::Primary, 1},
                                     std::pair{ChartPointGroup::Natal, 4}}) {
        SCOPED_TRACE(nbr);
        const std::optional<QPoint> at = BodyMetricsWindowPlacement::BesideBody(*wheel, group, nbr);
        ASSERT_TRUE(at.has_value());
        const auto box = Lumo::Controls::Charts::Layout::ChartHitTester::FindBodyMarkBox(*wheel->Scene(), group, nbr);
        ASSERT_TRUE(box.has_value());
        // The offset is added in the wheel's own coordinates and rounding comes last, after
        // mapping to the screen. Rounding the box first could shift the result by a pixel.
        const QPointF corner = box->bottomRight() + QPointF(8, 8);
        EXPECT_EQ(*at, wheel->mapToGlobal(corner).toPoint());
        EXPECT_TRUE(window.frameGeometry().adjusted(-20, -20, 20, 20).contains(*at));
    }
    // A body the wheel does not draw, and a body of the other ring, have no place beside them.
    EXPECT_FALSE(BodyMetricsWindowPlacement::BesideBody(*wheel, ChartPointGroup::Primary, 9).has_value());
    // Number 0 is the Sun, which is drawn in the primary ring. Group and number must both match
    // for a place to be found.
    EXPECT_FALSE(BodyMetricsWindowPlacement::BesideBody(*wheel, ChartPointGroup::Natal, 0).has_value());
}

TEST_F(BodyMetricsBesideBodyTest, WithoutChartDataThereIsNoPlaceBesideABody) {
    QWidget window;
    auto* wheel = new ChartControl(&window);
    wheel->setGeometry(0, 0, 400, 400);
    ShowAndWait(window);
    // SetData was never called, so the wheel has no mark to measure, and the answer is an empty
    // optional instead of a default point.
    EXPECT_FALSE(BodyMetricsWindowPlacement::BesideBody(*wheel, ChartPointGroup::Primary, 0).has_value());
}

TEST_F(BodyMetricsBesideBodyTest, AnOpenedPopupNearTheScreenEdgeIsMovedInsideTheWorkingArea) {
    QWidget owner;
    owner.setGeometry(900, 300, 900, 700);
    ShowAndWait(owner);
    QPointer<BodyMetricsWindow> popup = Open(&owner);
    popup->SetStartupLocation(WindowStartupLocation::Manual);
    // This test uses the real screen and needs the pop-up to cross its working area. On a screen
    // 1920 wide, a pop-up at x = 1850 with a width of 260 ends at 2110, which is 190 past the
    // edge.
    popup->move(1850, 1050);
    popup->show();
    ProcessEvents();
    // Stops the test if the window system has already moved the pop-up, since the checks below
    // would then say nothing about KeepOnScreen.
    ASSERT_EQ(popup->pos(), QPoint(1850, 1050));

    // Returns true when it had to move the window, and false, as in the last check, when the
    // window was already inside.
    EXPECT_TRUE(BodyMetricsWindowPlacement::KeepOnScreen(*popup, &owner));
    const QRect area = owner.screen()->availableGeometry();
    // The frame is compared, not just the content, so the window's border has to fit in the
    // working area too. Both sides come from QRect::right(), so no correction by one is needed.
    EXPECT_EQ(popup->frameGeometry().right(), area.right());
    EXPECT_EQ(popup->frameGeometry().bottom(), area.bottom());
    // Once inside, it stays where it is.
    EXPECT_FALSE(BodyMetricsWindowPlacement::KeepOnScreen(*popup, &owner));
}

} // namespace
