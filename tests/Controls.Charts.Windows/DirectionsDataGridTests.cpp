// The directions grid over a real directions list: columns and texts, dimmed omitted rows, the row
// menu, the Delete key, double-click to go to a date, the selection through re-sorts and both ways
// with the list, and revealing a row in the middle of the view.
#include "Controls.Charts.Windows/DirectionsDataGrid.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "FakeDirectionSolver.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "TestSupport/HeldSolverHost.h"
#include "TestSupport/WindowTest.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TestSupport;
using ChartTests::FakeDirectionSolver;
using ChartTests::SolvedAt;
using Lumo::ChartContracts::DirectionTuple;
using Lumo::Controls::Charts::Windows::DirectionsDataGrid;
namespace DirVM = Lumo::Controls::Charts::ViewModels;
namespace DirSE = Lumo::SwissEphemeris;
namespace DirOutcomes = Lumo::Controls::Charts::DirectionSolveOutcomes;

// Starts with an empty fake solver of its own.
struct GridTestHost : TestSupport::HeldSolverHost<FakeDirectionSolver> {
    GridTestHost() { Solver = std::make_shared<FakeDirectionSolver>(); }
};

// Stores copied texts in memory, so tests neither read nor change the system clipboard.
class GridClipboard final : public DirVM::IClipboardService {
public:
    std::vector<std::string> Texts;
    QCoro::Task<void> SetTextAsync(std::string text) override {
        Texts.push_back(std::move(text));
        co_return;
    }
};

// The significator is the index of the second body in the catalogue; the first is always body 0.
// The aspect serves to make further distinct directions between the same two bodies.
DirectionTuple GridTuple(int significator, double aspect = 0.0) {
    // Built once and shared, so tuples made by separate calls refer to bodies of one catalogue and
    // can be matched with the solver's answers.
    static const auto catalogue = DirSE::EphemerisBodiesFactory::Build(DirSE::CoordinateOrigin::Geocentric);
    return DirectionTuple(catalogue->GetBody(0), catalogue->GetBody(significator), aspect, DirSE::DirectionMode::Direct);
}

// The member order carries the lifetimes: the host and clipboard exist before the list that uses
// them, and the window, with the grid as its child, is destroyed before the list the grid is bound
// to.
struct GridFixture {
    Orrivel::AppTheme Look{Lumo::PresentationServices::ThemeVariant::Light};
    GridTestHost Host;
    std::shared_ptr<GridClipboard> Clipboard = std::make_shared<GridClipboard>();
    DirVM::ChartDirectionsList List{Host, [] { return DirVM::DirectionPopulationInputs{}; }, nullptr, Clipboard, nullptr,
                                 [] {}, false};
    std::vector<DirVM::DirectionRowPtr> WentTo;
    // Captures the fixture's address, so the fixture must stay where it was built. The second
    // function allows the command only for a row that has a solution.
    std::shared_ptr<DirVM::DirectionRowCommand> GoTo = std::make_shared<DirVM::DirectionRowCommand>(
        [this](const DirVM::DirectionRowPtr& row) { WentTo.push_back(row); },
        [](const DirVM::DirectionRowPtr& row) { return row && row->Solution(); });
    QWidget Window;
    DirectionsDataGrid* Grid = new DirectionsDataGrid(&Window);

    // Rows: the Sun to the Moon .. Pluto; solved ones dated in sequence, one omitted.
    explicit GridFixture(int solved = 6, bool withGoTo = true) {
        // With the default six, bodies 1 to 6 get days 400 apart in rising order, so rows 0 to 5
        // follow the body numbers. Bodies 7 and 8 get no answer, and 9 is omitted.
        for (int s = 1; s <= 9; ++s) {
            if (s <= solved)
                Host.Solver->Answers.insert_or_assign(GridTuple(s), SolvedAt(2451545.0 + 400.0 * s, DirSE::WallClockDateTime(2000 + s, 3, 1, 9)));
            else if (s == 9)
                Host.Solver->Answers.insert_or_assign(GridTuple(s), DirOutcomes::Omitted{});
        }
        if (withGoTo) List.SetGoToDirectionCmd(GoTo);
        std::vector<DirectionTuple> tuples;
        for (int s = 1; s <= 9; ++s) tuples.push_back(GridTuple(s));
        List.Seed(tuples);
        // Handed over once the rows are seeded. The re-sort test hands over another solver in the
        // same way to have the existing rows dated afresh.
        Host.Hold(Host.Solver);
        Window.resize(420, 360);
        Grid->setGeometry(0, 0, 420, 360);
        Grid->Bind(&List);
        ShowAndWait(Window);
        ProcessEvents();
    }
    ~GridFixture() { List.Dispose(); }
    // Gives the cell in the Direction column, in viewport coordinates, so clicks on it must be
    // sent to the grid's viewport and not to the grid.
    QRect RowRect(int row) const { return Grid->visualRect(Grid->model()->index(row, 1)); }
    // Clears first, then adds whole rows one by one without dropping the earlier ones, so rows
    // that are not adjacent can be selected together.
    void SelectRows(std::initializer_list<int> rows) {
        Grid->selectionModel()->clearSelection();
        for (int r : rows)
            Grid->selectionModel()->select(Grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST(DirectionsDataGridTest, ShowsTheRowsTextsInTwoFixedUnsortableColumns) {
    GridFixture f;
    EXPECT_EQ(f.Grid->objectName(), "DirectionsDataGridControl");
    EXPECT_TRUE(f.Grid->property("classes").toStringList().contains("displayDataGrid"));
    ASSERT_EQ(f.Grid->model()->rowCount(), 9);
    EXPECT_EQ(f.Grid->model()->headerData(0, Qt::Horizontal).toString(), "Date Time");
    EXPECT_EQ(f.Grid->model()->headerData(1, Qt::Horizontal).toString(), "Direction");
    EXPECT_EQ(f.Grid->columnWidth(0), 105);
    EXPECT_GE(f.Grid->columnWidth(1), 180);
    EXPECT_EQ(f.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(f.Grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    const auto first = f.List.Rows()[0];
    EXPECT_EQ(f.Grid->model()->index(0, 0).data().toString().toStdString(), first->DateText());
    EXPECT_EQ(f.Grid->model()->index(0, 1).data().toString().toStdString(), first->DirectionText());

    // A header click neither sorts nor reorders; a header drag does not move the column.
    const auto before = f.List.Capture();
    // Mouse events for a header go to its viewport, as with other Qt scroll areas.
    QWidget* header = f.Grid->horizontalHeader()->viewport();
    // The first column is 105 wide, so x = 145 falls in the second one. The drag that follows runs
    // from x = 40 in the first column to x = 300 in the second, far enough to swap them if moving
    // were allowed.
    Click(*header, QPoint(f.Grid->columnWidth(0) + 40, header->height() / 2));
    Drag(*header, QPoint(40, header->height() / 2), QPoint(300, header->height() / 2));
    EXPECT_EQ(f.Grid->horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(f.Grid->model()->index(0, 1).data().toString().toStdString(), first->DirectionText());
    // The captured list is compared too, so a sort that changed the list behind the grid would
    // also be noticed.
    EXPECT_EQ(f.List.Capture(), before);
}

TEST(DirectionsDataGridTest, AnOmittedRowIsDrawnDimmer) {
    GridFixture f;
    // Returns the lowest grey value in the row's Direction cell, 0 being black and 255 white. It
    // relies on dark text over a light background, hence the Light theme. Clipping to the image
    // keeps the pixel reads in range.
    const auto darkest = [&](int row) {
        const QImage image = Grab(*f.Grid->viewport());
        // Inside the cell's lines: only the text counts.
        const QRect cell = f.RowRect(row).adjusted(3, 3, -3, -3) & image.rect();
        int value = 255;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) value = std::min(value, qGray(image.pixel(x, y)));
        return value;
    };
    ASSERT_EQ(f.List.Rows()[6]->State(), DirVM::DirectionRowState::Omitted);
    const int solvedInk = darkest(0);
    const int omittedInk = darkest(6);
    EXPECT_LT(solvedInk, 90) << "a solved row is drawn in full ink";
    // Black on white at 0.55 opacity would come out near 115 (0.45 times 255), so a margin of 40
    // leaves room for softened letter edges.
    EXPECT_GT(omittedInk, solvedInk + 40) << "an omitted row at 0.55 opacity";
    GrabToPngInBothThemes(f.Window, f.Look.Theme(), "directions-grid");
    GrabToPng(f.Window, "directions-grid-x2", 2.0);
}

TEST(DirectionsDataGridTest, TheRowMenuShowsWhatTheBindingsOffer) {
    struct Case {
        const char* name;
        bool goTo;
        bool copy;
    };
    // Each case builds its own fixture, because removing rows and copying text would carry over
    // into the next one.
    for (const Case c : {Case{"all", true, true}, Case{"no go-to", false, true}, Case{"no copy", true, false}}) {
        SCOPED_TRACE(c.name);
        GridFixture f(6, c.goTo);
        if (!c.copy) f.Grid->SetIsCopyAvailable(false);
        EXPECT_EQ(f.Grid->IsGoToAvailable(), c.goTo);
        // Two rows are selected but the menu is built for the first: Copy and Remove act on the
        // selection, Go to Date on the row that was passed in.
        f.SelectRows({0, 1});
        QMenu* menu = f.Grid->BuildRowContextMenu(f.List.Rows()[0]);
        EXPECT_EQ(menu->objectName(), "DirectionRowContextMenu");
        EXPECT_EQ(menu->accessibleName(), "ChartDirectionRowContextMenu");
        auto* remove = menu->findChild<QAction*>("RemoveDirectionsMenuItem");
        auto* goTo = menu->findChild<QAction*>("GoToDirectionMenuItem");
        auto* copy = menu->findChild<QAction*>("CopyDirectionsMenuItem");
        ASSERT_TRUE(remove && goTo && copy);
        EXPECT_TRUE(remove->isVisible());
        EXPECT_EQ(goTo->isVisible(), c.goTo);
        EXPECT_EQ(copy->isVisible(), c.copy);
        EXPECT_EQ(remove->text(), "Remove");
        EXPECT_EQ(goTo->text(), "Go to Date");
        EXPECT_EQ(copy->text(), "Copy");
        // Triggered in the "no copy" case too, where the entry is hidden but must still work; the
        // setting governs only what is shown.
        copy->trigger();
        ProcessEvents();
        ASSERT_EQ(f.Clipboard->Texts.size(), 1u);
        EXPECT_NE(f.Clipboard->Texts[0].find("\r\n"), std::string::npos) << "both selected rows";
        if (c.goTo) {
            goTo->trigger();
            EXPECT_EQ(f.WentTo, std::vector<DirVM::DirectionRowPtr>{f.List.Rows()[0]});
        }
        remove->trigger();
        // Nine rows less the two selected ones.
        EXPECT_EQ(f.List.Rows().Count(), 7u);
        // The built menu belongs to the caller here, so each one is deleted by the test.
        delete menu;
    }
    // Setting a go-to command later shows the item.
    GridFixture f(6, false);
    int changes = 0;
    // The signal carries the old and the new value, and the counter makes sure the change is
    // announced exactly once.
    QObject::connect(f.Grid, &DirectionsDataGrid::IsGoToAvailableChanged, [&](bool was, bool is) {
        EXPECT_FALSE(was);
        EXPECT_TRUE(is);
        ++changes;
    });
    f.Grid->SetGoToCommand(f.GoTo);
    EXPECT_EQ(changes, 1);
    QMenu* menu = f.Grid->BuildRowContextMenu(f.List.Rows()[0]);
    EXPECT_TRUE(menu->findChild<QAction*>("GoToDirectionMenuItem")->isVisible());
    delete menu;
}

TEST(DirectionsDataGridTest, TheRowMenuEntriesHaveTheContextEntryLook) {
    GridFixture f(6, true);
    f.SelectRows({0});
    QMenu* menu = f.Grid->BuildRowContextMenu(f.List.Rows()[0]);
    menu->popup(QPoint(400, 300));
    // The menu is laid out once it is on screen; the entry rectangles and the grabbed pictures
    // below depend on that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (auto variant : {Lumo::PresentationServices::ThemeVariant::Light, Lumo::PresentationServices::ThemeVariant::Dark}) {
        SetTheme(f.Look.Theme(), variant);
        // Read after the theme switch, because the background that ink is measured against differs
        // between the variants.
        const QColor back = f.Look.Theme().Color("MenuFlyoutPresenterBackground");
        // The expected sizes are the same at both pixel ratios, so scaling must not shift the text
        // or change an entry's height.
        for (qreal ratio : {1.0, 2.0}) {
            const QImage picture = Grab(*menu, ratio);
            for (const char* id : {"RemoveDirectionsMenuItem", "GoToDirectionMenuItem", "CopyDirectionsMenuItem"}) {
                SCOPED_TRACE(id);
                const QRect box = menu->actionGeometry(menu->findChild<QAction*>(id));
                // As tall as the text plus 5 above and below; the text 15 from the left.
                EXPECT_EQ(box.height(), QFontMetrics(menu->font()).height() + 10);
                // About one pixel of tolerance, since a letter's visible ink need not start
                // exactly where its text box does.
                EXPECT_NEAR(InkBounds(picture, box, back).left() - box.left(), 15, 1.01);
                EXPECT_TRUE(ShowsInk(picture, box, f.Look.Theme().Color("TextFillColorPrimary"), 6));
            }
        }
        GrabToPng(*menu, QString("direction-row-menu-%1").arg(variant == Lumo::PresentationServices::ThemeVariant::Dark ? "dark" : "light"));
    }
    menu->hide();
    delete menu;
}

// Selecting rows 0, 2 and 4 leaves six of nine, which also shows that gaps in the selection are
// respected. With Ctrl held, or with nothing selected, all nine remain.
TEST(DirectionsDataGridTest, DeleteAndBackspaceRemoveTheSelectedRowsWithoutModifiers) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool select;
        std::size_t rowsLeft;
    };
    const Case cases[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, true, 6},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true, 6},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, true, 9},
        {"nothing selected", Qt::Key_Delete, Qt::NoModifier, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        if (c.select) f.SelectRows({0, 2, 4});
        // Sent to the grid itself, which has to handle the key when it holds the focus.
        PressKey(*f.Grid, c.key, c.modifiers);
        EXPECT_EQ(f.List.Rows().Count(), c.rowsLeft);
    }
}

TEST(DirectionsDataGridTest, DoubleClickingARowGoesToItsDate) {
    GridFixture f(6, true);
    DoubleClick(*f.Grid->viewport(), f.RowRect(1).center());
    EXPECT_EQ(f.WentTo, std::vector<DirVM::DirectionRowPtr>{f.List.Rows()[1]});
    // An omitted row has no date to go to; empty space does nothing.
    DoubleClick(*f.Grid->viewport(), f.RowRect(8).center());
    DoubleClick(*f.Grid->viewport(), QPoint(20, f.Grid->viewport()->height() - 3));
    // Still only the first double-click's entry: neither of the two later ones added a row.
    EXPECT_EQ(f.WentTo.size(), 1u);

    // Without a go-to command the same double-click on a dated row must have no effect.
    GridFixture without(6, false);
    DoubleClick(*without.Grid->viewport(), without.RowRect(1).center());
    EXPECT_TRUE(without.WentTo.empty());
}

TEST(DirectionsDataGridTest, TheSelectionFollowsTheListBothWaysAndSurvivesReSorts) {
    GridFixture f;
    // Row 3 is body 4. The first new solver dates it after the others, so it moves to row 5; the
    // second reverses the order to 6, 5, 4 and so on, which puts it at row 2.
    Click(*f.Grid->viewport(), f.RowRect(3).center());
    ASSERT_EQ(f.List.SelectedRow(), f.List.Rows()[3]);
    const auto selected = f.List.SelectedRow();

    // A new solver dates the selected row last of all, then one that reverses everything.
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        auto next = std::make_shared<FakeDirectionSolver>();
        for (int s = 1; s <= 6; ++s) {
            const double day = reverse ? 2460000.0 - s : (GridTuple(s) == selected->Tuple() ? 2470000.0 : 2451545.0 + s);
            next->Answers.insert_or_assign(GridTuple(s), SolvedAt(day));
        }
        f.Host.Hold(next);
        ProcessEvents();
        // Compared by row object, not by index: a selection that stayed at position 3 would now
        // point to another direction.
        EXPECT_EQ(f.Grid->SelectedItem(), selected);
        EXPECT_EQ(f.List.SelectedRow(), selected);
        const auto rows = f.Grid->SelectedRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], selected);
        // Each displayed text is checked against the list, so a grid that kept its selection but
        // showed rows in a stale order would fail.
        for (int r = 0; r < f.Grid->model()->rowCount(); ++r)
            EXPECT_EQ(f.Grid->model()->index(r, 1).data().toString().toStdString(), f.List.Rows()[r]->DirectionText());
    }

    // The list's selection reaches the grid.
    f.List.SetSelectedRow(f.List.Rows()[0]);
    EXPECT_EQ(f.Grid->SelectedRows(), std::vector<DirVM::DirectionRowPtr>{f.List.Rows()[0]});
}

TEST(DirectionsDataGridTest, ACalculationReachesTheGridAsOneInsertionPerSliceKeepingTheSelection) {
    GridFixture f;
    // Row 2 lies above the point of insertion, so its index stays the same while rows are added
    // below it.
    Click(*f.Grid->viewport(), f.RowRect(2).center());
    const auto selected = f.List.SelectedRow();
    ASSERT_TRUE(selected);
    f.List.CalculateDirectionsCmd()->Execute();
    // The fake holds the batch open until its Result is set, which gives the test time to connect
    // to the model first.
    ASSERT_EQ(f.Host.Solver->Batches.size(), 1u);
    // Perfections after every seeded one, in the reverse of the solver's order.
    const std::size_t count = 2 * DirVM::ChartDirectionsList::RowsPerTurn + 5;
    std::vector<Lumo::Controls::Charts::SolvedDirection> found;
    // Aspects start at 1.0 and rise by 0.5, so no tuple repeats or equals a seeded one, whose
    // aspect is 0. The days fall as i rises, so the list has to turn the solver's order round.
    for (std::size_t i = 0; i < count; ++i)
        found.push_back({GridTuple(1, 1.0 + 0.5 * static_cast<double>(i)),
                         ChartTests::SolutionAt(2470000.0 - static_cast<double>(i), DirSE::WallClockDateTime(2030, 1, 1))});
    std::vector<std::pair<int, int>> inserted;
    // Connected before the result is set, so the first slice is counted as well.
    QObject::connect(f.Grid->model(), &QAbstractItemModel::rowsInserted, f.Grid,
                     [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    f.Host.Solver->Batches[0].Result.SetResult(found);
    ProcessEvents();

    // Six solved seeded rows first, then the slices in order, then the unsolved rows.
    const int turn = static_cast<int>(DirVM::ChartDirectionsList::RowsPerTurn);
    // If a slice held 100 rows, the ranges would be 6 to 105, 106 to 205 and 206 to 210. Each
    // begins where the last ended, so the whole result is ordered before slicing; slices taken in
    // the solver's order would go in front of one another at row 6.
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{6, 6 + turn - 1}, {6 + turn, 6 + 2 * turn - 1}, {6 + 2 * turn, 6 + 2 * turn + 4}}));
    ASSERT_EQ(f.Grid->model()->rowCount(), static_cast<int>(f.List.Rows().Count()));
    for (int r = 0; r < f.Grid->model()->rowCount(); ++r)
        ASSERT_EQ(f.Grid->model()->index(r, 1).data().toString().toStdString(), f.List.Rows()[r]->DirectionText()) << r;
    EXPECT_EQ(f.Grid->SelectedRows(), std::vector<DirVM::DirectionRowPtr>{selected});
    EXPECT_EQ(f.List.SelectedRow(), selected);
}

TEST(DirectionsDataGridTest, ARevealedRowIsCentredAfterTheListsEventAndOnlyTheCurrentSourceIsFollowed) {
    GridFixture f;
    // Many rows, so the view scrolls.
    auto solver = f.Host.Solver;
    for (int i = 0; i < 120; ++i) {
        // The new days fall between those of bodies 1 and 2, so row 0 stays the seeded one and the
        // added rows follow it: row 80 is the one with aspect 80.
        const auto tuple = GridTuple(1, 1.0 + i);
        // The answer is stored before the direction is added, so the solver can already date the
        // row when the list asks.
        solver->Answers.insert_or_assign(tuple, SolvedAt(2452000.0 + i));
        f.List.AddDirection(tuple);
    }
    // Uses up the scrolling that the 120 additions may have left queued, which would otherwise
    // disturb the checks below.
    ProcessEvents();
    f.Grid->scrollToTop();
    f.List.SetSearchDate(QDate(2000, 1, 1));
    const int target = 80;
    const auto row = f.List.Rows()[target];
    // Selected in advance, so the later AddDirection brings no new selection and the scrolling it
    // causes comes from the reveal.
    f.List.SetSelectedRow(row);
    ASSERT_EQ(row->State(), DirVM::DirectionRowState::Solved);
    f.Grid->scrollToTop();
    f.List.AddDirection(row->Tuple()); // selects and reveals the existing row
    // The grid scrolls only when the event loop runs again, so the position is read before
    // ProcessEvents and once more after it.
    EXPECT_EQ(f.Grid->verticalScrollBar()->value(), 0) << "not inside the list's event";
    ProcessEvents();
    const QRect rect = f.RowRect(target);
    const int middle = f.Grid->viewport()->height() / 2;
    // The row's centre may be about one row height away from the middle of the view.
    EXPECT_LT(std::abs(rect.center().y() - middle), rect.height() + 2);

    // Another source: the first one's reveals are no longer followed.
    GridTestHost otherHost;
    DirVM::ChartDirectionsList other{otherHost, [] { return DirVM::DirectionPopulationInputs{}; }, nullptr, nullptr, nullptr, [] {}, false};
    // From now on only this list's reveals count, although the grid still shows the rows of the
    // first one.
    f.Grid->SetRevealSource(&other);
    f.Grid->scrollToTop();
    f.List.AddDirection(row->Tuple());
    ProcessEvents();
    // The same call scrolled the grid to row 80 before; staying at the top shows that the first
    // list was let go.
    EXPECT_EQ(f.Grid->verticalScrollBar()->value(), 0);
}

} // namespace
