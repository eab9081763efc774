/*
 * Renders the grids, the rounded frame and the tabs in a light and a dark theme and compares
 * sampled pixels and sizes with the theme's colours and fixed metrics. Each GridLook test creates
 * the theme first, then builds and shows a window, brings it into the wanted state and lets events
 * run before it samples. The theme object is declared ahead of the widgets, so it is still alive
 * when they are destroyed. The GridLook tests also save a picture for each theme, which no check
 * here reads. The last test needs no theme: it sets plain colours itself and also follows a mouse
 * press through the frame.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/ItemsEditorDataGrid.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/RoundedClipFrame.h"
#include "Controls.Core/Styles/DataGridStyles.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::Controls::Core;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::PresentationServices::StyleClasses::Add;
using TestSupport::ColorNear;
using TestSupport::PixelAt;
using TestSupport::ProcessEvents;

namespace {

// Works out the opaque colour seen when a layer of the given opacity lies on another, channel by
// channel with rounding. A channel of 200 at 0.6 over 100 gives 120 + 40 = 160. The alpha of both
// inputs is ignored.
QColor Over(const QColor& top, double opacity, const QColor& below) {
    const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()));
}

// Appends rows such as "Place 1", "Europe/Berlin", "52.5", with the number rising by one from row
// to row. The model takes ownership of the cells.
void FillRows(QStandardItemModel& model, int rows) {
    for (int row = 0; row < rows; ++row) {
        QList<QStandardItem*> cells{new QStandardItem(QStringLiteral("Place %1").arg(row + 1)),
                                    new QStandardItem(QStringLiteral("Europe/Berlin")),
                                    new QStandardItem(QString::number(52.5 + row))};
        // The item a row stands for is stored on its first cell only, under the role the grid code
        // shares.
        cells[0]->setData(QStringLiteral("item-%1").arg(row), DataGridItems::RowItemRole);
        model.appendRow(cells);
    }
    model.setHorizontalHeaderLabels({"Name", "Time zone", "Latitude"});
}

// The parameter is the theme, so each test body runs once in light and once in dark.
class GridLook : public ::testing::TestWithParam<ThemeVariant> {};

} // namespace

// Checks the colour of a selected row, the row height, and that a press on a header changes
// neither the order nor the sorting state.
TEST_P(GridLook, EditorGridSelectionTintAndHeadersThatIgnoreThePointer) {
    Orrivel::AppTheme look{GetParam()};
    auto& theme = look.Theme();
    // Declared before the window because setModel takes no ownership: the model has to outlive the
    // grid that reads it.
    QStandardItemModel model;
    FillRows(model, 4);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new ItemsEditorDataGrid(&window);
    layout->addWidget(grid);
    grid->setModel(&model);
    grid->setColumnWidth(0, 140);
    grid->setColumnWidth(1, 140);
    window.resize(460, 200);
    TestSupport::ShowAndWait(window);
    grid->setFocus();
    // The current cell is in column 0 while the sample below is taken in column 1, so the check
    // covers the tint of the whole row.
    grid->setCurrentIndex(model.index(1, 0));
    ProcessEvents();

    // Column 1 is 140 wide, so 40 right of its centre is about 110 across, which aims at the
    // cell's background instead of its text. visualRect is in viewport coordinates and has to be
    // mapped to the grid that is sampled.
    const QPoint inSelected = grid->viewport()->mapTo(grid, grid->visualRect(model.index(1, 1)).center() + QPoint(40, 0));
    // The selection is a translucent accent, so the pixel to expect is the blend with the content
    // background, not the accent itself.
    const QColor expected = Over(theme.Color("SystemAccentColorLight2"), 0.6, theme.Color("ContentBackgroundColor"));
    EXPECT_TRUE(ColorNear(PixelAt(*grid, inSelected), expected, 6)) << PixelAt(*grid, inSelected).name().toStdString();
    EXPECT_EQ(grid->rowHeight(0), 24);

    // A press on a header reaches nothing: no sorting.
    TestSupport::Click(*grid->horizontalHeader()->viewport(), QPoint(20, 10));
    // With this attribute Qt passes mouse events by the header as if it were not there.
    EXPECT_TRUE(grid->horizontalHeader()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(model.index(0, 0).data().toString(), "Place 1");
    EXPECT_FALSE(grid->isSortingEnabled());

    // Opens an editor in another row so that the picture shows it beside the grid's normal cells.
    grid->setCurrentIndex(model.index(2, 1));
    grid->BeginEdit();
    ProcessEvents();
    const QString name = GetParam() == ThemeVariant::Dark ? "editor-grid-dark" : "editor-grid-light";
    TestSupport::GrabToPng(window, name);
}

// A disabled grid changes its empty area to the disabled fill, while the header keeps its usual
// colour.
TEST_P(GridLook, ADisabledEditorGridTurnsGreyButKeepsItsHeaders) {
    Orrivel::AppTheme look{GetParam()};
    auto& theme = look.Theme();
    QStandardItemModel model;
    FillRows(model, 2);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new ItemsEditorDataGrid(&window);
    layout->addWidget(grid);
    grid->setModel(&model);
    window.resize(460, 160);
    TestSupport::ShowAndWait(window);
    grid->setEnabled(false);
    ProcessEvents();
    // Two rows do not fill the viewport, so a point 5 in from its bottom right corner lies on bare
    // background and on no cell.
    const QPoint empty = grid->viewport()->mapTo(grid, QPoint(grid->viewport()->width() - 5, grid->viewport()->height() - 5));
    EXPECT_TRUE(ColorNear(PixelAt(*grid, empty), theme.Color("ControlFillColorDisabled"), 6))
        << PixelAt(*grid, empty).name().toStdString();
    auto* header = grid->horizontalHeader();
    // Near the top left corner of the first section, to sample the header's background and not its
    // label.
    const QPoint inHeader = header->mapTo(grid, QPoint(header->sectionPosition(0) + 4, 4));
    EXPECT_TRUE(ColorNear(PixelAt(*grid, inHeader), theme.Color("SystemChromeMediumColor"), 6))
        << PixelAt(*grid, inHeader).name().toStdString();
    TestSupport::GrabToPng(window, GetParam() == ThemeVariant::Dark ? "editor-grid-disabled-dark" : "editor-grid-disabled-light");
}

// The frame has to cut the grid off at its rounded corners, so that the window's colour appears
// there and not the grid's.
TEST_P(GridLook, NumericGridInItsRoundedFrameShowsTheWindowAtTheCorners) {
    Orrivel::AppTheme look{GetParam()};
    auto& theme = look.Theme();
    // The control is given a plain pointer to this collection, so it is declared before the window
    // and destroyed after it.
    PresentationServices::Collections::ObservantCollection<PresentationServices::ViewModels::ObservableDouble> items;
    for (double v : {0.0, 60.0, 90.0, 120.0, 180.0}) items.Add(std::make_shared<PresentationServices::ViewModels::ObservableDouble>(v));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* control = new Lumo::Controls::SwissEph::NumericDataGrid(&window);
    control->SetItemsSource(&items);
    control->SetHeader("Aspect angles");
    layout->addWidget(control);
    window.resize(220, 260);
    TestSupport::ShowAndWait(window);
    auto& frame = TestSupport::Require<RoundedClipFrame>(window, "NumericDataGridClipContentControl");
    EXPECT_EQ(frame.BorderColor(), theme.Color("ControlStrokeColorDefault"));
    const QColor windowColour = theme.Color("SolidBackgroundFillColorBase");
    EXPECT_TRUE(ColorNear(PixelAt(frame, {0, 0}), windowColour, 6)) << PixelAt(frame, {0, 0}).name().toStdString();
    // The bottom left corner is checked as well, because this frame is rounded at the bottom too.
    EXPECT_TRUE(ColorNear(PixelAt(frame, {0, frame.height() - 1}), windowColour, 6));
    // The middle of the top edge lies on the straight part of the outline, well away from the
    // curves. The tolerance is 30 here instead of 6.
    EXPECT_TRUE(ColorNear(PixelAt(frame, {frame.width() / 2, 0}), theme.Color("ControlStrokeColorDefault"), 30));
    auto& grid = TestSupport::Require<QTableView>(window, "PART_DataGrid");
    EXPECT_EQ(grid.rowHeight(0), 24);
    // Selects the third value, 90, and types into the text box so that the picture shows both in
    // use.
    grid.setCurrentIndex(grid.model()->index(2, 0));
    TestSupport::TypeText(TestSupport::Require<QLineEdit>(window, "PART_TextBox"), "45");
    ProcessEvents();
    TestSupport::GrabToPng(window, GetParam() == ThemeVariant::Dark ? "numeric-grid-dark" : "numeric-grid-light");
}

// Puts a plain table view into a frame and checks what their style classes set: no grid lines, and
// a frame open at the bottom.
TEST_P(GridLook, DisplayGridFramedWithWrappingHeaders) {
    Orrivel::AppTheme look{GetParam()};
    QStandardItemModel model;
    FillRows(model, 6);
    model.setHorizontalHeaderLabels({"Promissor to significator", "Time zone", "Latitude of the place"});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new RoundedClipFrame(&window);
    Add(frame, "roundedGridClip");
    auto* grid = new QTableView;
    Add(grid, "displayDataGrid");
    grid->setModel(&model);
    grid->verticalHeader()->hide();
    DisplayDataGridStyles::ApplyHeaderBehaviour(*grid);
    // The frame hosts the grid, so only the frame is added to the window's layout.
    frame->SetContent(grid);
    layout->addWidget(frame);
    window.resize(330, 220);
    TestSupport::ShowAndWait(window);
    grid->setColumnWidth(0, 90);
    grid->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // resizeSections has just fitted all the columns to their contents, column 0 included, so the
    // narrow width is set again. At 90 the long first title does not fit on one line.
    grid->setColumnWidth(0, 90);
    grid->selectRow(2);
    ProcessEvents();
    EXPECT_FALSE(grid->showGrid());
    EXPECT_EQ(frame->CornerRadius(), (RoundedClipFrame::CornerRadii{7, 7, 0, 0}));
    // QMargins runs left, top, right, bottom, so the last 0 means there is no line along the
    // bottom.
    EXPECT_EQ(frame->BorderThickness(), QMargins(1, 1, 1, 0));
    TestSupport::GrabToPng(window, GetParam() == ThemeVariant::Dark ? "display-grid-dark" : "display-grid-light");
}

// Checks tab size, page position and where the accent line is drawn, then switches the bar to a
// smaller font class.
TEST_P(GridLook, TabsShowTheAccentPipeUnderTheSelectedTabOnly) {
    Orrivel::AppTheme look{GetParam()};
    auto& theme = look.Theme();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    Add(tabs, "regularTabControl");
    Add(tabs->tabBar(), "regularTabItem");
    Add(tabs->tabBar(), "largeTabItem");
    // A tab title needs "&&" to show one ampersand, because a single one marks a shortcut key. The
    // page label has no buddy widget and shows a single "&" as it is.
    for (const char* title : {"General", "Directions && Progressions", "Colors"})
        tabs->addTab(new QLabel(QStringLiteral("%1 page").arg(QString::fromLatin1(title).replace("&&", "&"))), QString::fromLatin1(title));
    layout->addWidget(tabs);
    window.resize(480, 160);
    TestSupport::ShowAndWait(window);
    // Selecting the middle tab leaves tab 0 as an unselected one to compare with.
    tabs->setCurrentIndex(1);
    ProcessEvents();
    QTabBar& bar = *tabs->tabBar();
    EXPECT_EQ(bar.font().pixelSize(), 16);
    // Each header is 30 high below its 7 of room, and the page starts below the headers, not under them.
    EXPECT_EQ(bar.tabRect(0).height(), 7 + 30);
    // Both points are mapped to the window, since the page and the bar have different parents and
    // their own coordinates cannot be compared.
    EXPECT_GE(tabs->currentWidget()->mapTo(&window, QPoint(0, 0)).y(), bar.mapTo(&window, QPoint(0, bar.height())).y());
    const QRect selected = bar.tabRect(1);
    const QRect other = bar.tabRect(0);
    const QColor accent = theme.Color("SystemAccentColor");
    // QRect::bottom() is the last row inside the rectangle, so this samples the lowest line of the
    // tab itself.
    EXPECT_TRUE(ColorNear(PixelAt(bar, {selected.center().x(), selected.bottom()}), accent, 10));
    // In a negative check a wide tolerance is the stricter one: a colour anywhere within 60 of the
    // accent fails.
    EXPECT_FALSE(ColorNear(PixelAt(bar, {other.center().x(), other.bottom()}), accent, 60));
    // The header itself takes no highlight: the window shows through beside its text.
    const QPoint besideText = bar.mapTo(&window, QPoint(selected.left() + 3, selected.top() + 3));
    // The point (2, 2) lies in the layout's margin and gives the window's own background for
    // comparison.
    EXPECT_TRUE(ColorNear(PixelAt(window, besideText), PixelAt(window, {2, 2}), 6))
        << PixelAt(window, besideText).name().toStdString() << " " << PixelAt(window, {2, 2}).name().toStdString();
    TestSupport::GrabToPng(window, GetParam() == ThemeVariant::Dark ? "tabs-dark" : "tabs-light");

    // The class is added while the bar is already on screen, so the new font size of 14 has to
    // replace 16 without the tabs being rebuilt.
    Add(tabs->tabBar(), "mediumTabItem");
    ProcessEvents();
    EXPECT_EQ(bar.font().pixelSize(), 14);
}

// The theme names become the test suffixes "Light" and "Dark".
INSTANTIATE_TEST_SUITE_P(BothThemes, GridLook, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark),
                         [](const auto& info) { return info.param == ThemeVariant::Dark ? std::string("Dark") : std::string("Light"); });

// Parent, content and outline are pure red, blue and green, so a sampled pixel tells which of the
// three is visible there.
TEST(RoundedClipFrame, CornersShowTheParentAndClicksOnTheOutlineReachTheContent) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    parent.setPalette(palette);
    auto* frame = new Lumo::Controls::Core::RoundedClipFrame(&parent);
    // Fills itself with one colour and counts the presses that reach it.
    struct Content : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 255)); }
    };
    auto* content = new Content;
    frame->SetContent(content);
    frame->SetBorderColor(QColor(0, 255, 0));
    // The frame covers x 10 to 109 and y 10 to 89 of the parent. So (10, 10) and (10, 89) are its
    // left corners, and (60, 10) and (60, 89) lie on its top and bottom edges.
    frame->setGeometry(10, 10, 100, 80);
    parent.resize(120, 100);
    TestSupport::ShowAndWait(parent);
    // Default look: rounded top corners only, no bottom line.
    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(parent, {10, 10}), QColor(255, 0, 0), 40));
    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(parent, {10, 89}), QColor(0, 0, 255), 40));
    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(parent, {60, 10}), QColor(0, 255, 0), 40));
    // Fully rounded and closed when set in code.
    frame->SetCornerRadius({7, 7, 7, 7});
    frame->SetBorderThickness(QMargins(1, 1, 1, 1));
    frame->SetStyleCornerRadiusText("0 0 0 0"); // the style does not override values set in code
    // Red here also shows that the style's zero radii were not applied: a square corner would
    // cover the parent at this pixel.
    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(parent, {10, 89}), QColor(255, 0, 0), 40));
    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(parent, {60, 89}), QColor(0, 255, 0), 40));
    // The pointer is routed to the widget under it: the outline lets the press through to the content.
    QWidget* hit = parent.childAt(10, 50);
    // x = 10 is the frame's leftmost column, on the outline, yet the lookup has to find the
    // content. The assertion also keeps a null result from being dereferenced below.
    ASSERT_EQ(hit, content);
    // The click position is relative to the widget that is hit, so the parent's point is mapped
    // first.
    TestSupport::Click(*hit, hit->mapFrom(&parent, QPoint(10, 50)));
    EXPECT_EQ(content->presses, 1);
}
