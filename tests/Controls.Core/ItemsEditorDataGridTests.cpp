/*
 * Drives an editable grid with keys, clicks and commands and checks the current cell, the editor
 * and the model after each. The fixture fills a table model, puts a fake view model into the
 * window's data context and shows the window, and the grid picks the view model up from there.
 * Keys in the grid lead to the view model's commands. Its add command appends to the same model
 * the grid shows and then raises an event, to which the grid answers by selecting and editing the
 * new row. Edits and focus changes may finish only when events run, so the tests process events
 * before they check such results.
 */
#include "Controls.Core/DataContext.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/ItemsEditorDataGrid.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

using namespace Lumo;
using namespace Lumo::Controls::Core;
using TestSupport::ProcessEvents;

namespace {

// A list editor over a table model: Add appends a row (when allowed), Delete records its parameter.
class FakeEditorViewModel final : public ObservableObject, public Controls::Contracts::ViewModels::IEditorViewModel {
public:
    // Keeps only a reference, so the model has to outlive the view model.
    explicit FakeEditorViewModel(QStandardItemModel& model) : m_model(model) {}

    // Read each time the add command is asked whether it can run; changing it raises no
    // notification.
    bool AddAllowed = true;
    // The parameters of the delete calls in the order they came. No row is removed from the model.
    std::vector<std::any> Deleted;
    int CanDeleteQueries = 0;

    // Answers the interface with the base class's event, so both ways of subscribing reach the
    // same one.
    Event<std::string>& PropertyChanged() override { return ObservableObject::PropertyChanged(); }
    bool IsDirty() const override { return false; }
    ICommand<>& AddItemCmd() override { return m_add; }
    AsyncCommand<std::any>& DeleteItemCmd() override { return m_delete; }
    AsyncCommand<>& SaveItemsCmd() override { return m_save; }
    AsyncCommand<>& CloseWindowCmd() override { return m_close; }
    Event<>& ItemAdded() override { return m_itemAdded; }

    // Appends a row whose texts name their cell, such as "r3c1" for column 1 when three rows
    // exist, and stores "item-3" on its first cell. The model needs at least one column, or
    // cells[0] does not exist. Called directly, it raises no ItemAdded.
    static void AppendRow(QStandardItemModel& model) {
        const int row = model.rowCount();
        QList<QStandardItem*> cells;
        for (int c = 0; c < model.columnCount(); ++c) cells << new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(c));
        cells[0]->setData(QStringLiteral("item-%1").arg(row), DataGridItems::RowItemRole);
        model.appendRow(cells);
    }

private:
    QStandardItemModel& m_model;
    // The row goes in before the event is raised, because a listener looks for the new row in the
    // model.
    RelayCommand<> m_add{[this](const auto&) {
                             AppendRow(m_model);
                             m_itemAdded.Raise();
                         },
                         [this](const auto&) { return AddAllowed; }};
    // The parameter is taken by value, so the coroutine owns it. The second function refuses an
    // empty parameter and counts how often it is asked.
    AsyncCommand<std::any> m_delete{[this](std::any p) -> QCoro::Task<void> {
                                        Deleted.push_back(std::move(p));
                                        co_return;
                                    },
                                    [this](const std::any& p) {
                                        ++CanDeleteQueries;
                                        return p.has_value();
                                    }};
    // Saving and closing do nothing here; the interface requires the commands.
    AsyncCommand<> m_save{[](std::monostate) -> QCoro::Task<void> { co_return; }};
    AsyncCommand<> m_close{[](std::monostate) -> QCoro::Task<void> { co_return; }};
    Event<> m_itemAdded;
};

struct EditorGridFixture : ::testing::Test {
    // The three columns are set at once because AppendRow takes its number of cells from the
    // model. The model also comes first so that it is destroyed after the view model and the grid
    // that refer to it.
    QStandardItemModel model{0, 3};
    std::shared_ptr<FakeEditorViewModel> viewModel = std::make_shared<FakeEditorViewModel>(model);
    QWidget window;
    // Gives the focus a place outside the grid. The window owns both this box and the grid.
    QLineEdit* outside = new QLineEdit(&window);
    ItemsEditorDataGrid* grid = new ItemsEditorDataGrid(&window);

    void SetUp() override {
        for (int i = 0; i < 3; ++i) FakeEditorViewModel::AppendRow(model);
        outside->setObjectName("Outside");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(outside);
        layout->addWidget(grid);
        window.resize(500, 300);
        // Set on the window, not on the grid, so the grid has to find it through its parent.
        DataContext::Set(window, viewModel);
        grid->setModel(&model);
        TestSupport::ShowAndWait(window);
        ProcessEvents();
    }

    // Opens the editor on a cell. A failed assertion leaves only this helper, not the test that
    // called it.
    void StartEditing(int row, int column) {
        grid->setFocus();
        grid->setCurrentIndex(model.index(row, column));
        ASSERT_TRUE(grid->BeginEdit());
        ProcessEvents();
    }
    // Null when no editor is open or when it is not a QLineEdit. Ask again after each move, since
    // the grid may have opened another editor.
    QLineEdit* Editor() { return qobject_cast<QLineEdit*>(grid->ActiveEditor()); }
    QPoint CellCentre(int row, int column) {
        return grid->viewport()->mapTo(grid, grid->visualRect(model.index(row, column)).center());
    }
};

} // namespace

TEST_F(EditorGridFixture, NamesItselfTakesItsClassAndFindsTheWindowsViewModel) {
    EXPECT_EQ(grid->objectName(), "EditorDataGrid");
    EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(grid, "editorDataGrid"));
    EXPECT_EQ(grid->ViewModel(), viewModel);
}

// A start cell, the key variant and whether adding is allowed, followed by the cell, editing state
// and row count to expect.
struct TabCase {
    const char* name;
    int row, column;
    bool shift;
    bool addAllowed;
    int expectedRow, expectedColumn;
    bool expectEditing;
    int expectedRows;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TabMoves : public EditorGridFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabMoves, CommitAndMoveTheEditor) {
    const auto& c = GetParam();
    viewModel->AddAllowed = c.addAllowed;
    StartEditing(c.row, c.column);
    // This changes only the editor. The model sees "typed" when Tab commits it.
    Editor()->setText("typed");
    QTest::keyClick(Editor(), Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    ProcessEvents();
    // The row was committed before the move.
    EXPECT_EQ(model.index(c.row, c.column).data().toString(), "typed");
    EXPECT_EQ(model.rowCount(), c.expectedRows);
    EXPECT_EQ(grid->currentIndex().row(), c.expectedRow);
    EXPECT_EQ(grid->SelectedIndex(), c.expectedRow);
    EXPECT_EQ(grid->currentIndex().column(), c.expectedColumn);
    EXPECT_EQ(grid->IsEditing(), c.expectEditing);
    // The grid's property has to follow the editing state, so it is compared with the same
    // expectation.
    EXPECT_EQ(grid->property(Utilities::InputKey::EditedProperty).toBool(), c.expectEditing);
}

// Tab in the last cell (2, 2) adds row 3 and edits (3, 0); if adding is refused, the count stays 3
// and editing goes back to (2, 0). Shift+Tab in (1, 0) wraps to (0, 2). In (0, 0) there is nowhere
// to go back to, so the text is committed and the editor closes.
INSTANTIATE_TEST_SUITE_P(
    EditorGrid, TabMoves,
    ::testing::Values(TabCase{"NextCell", 0, 0, false, true, 0, 1, true, 3},
                      TabCase{"LastCellToNextRow", 0, 2, false, true, 1, 0, true, 3},
                      TabCase{"LastCellOfLastRowAdds", 2, 2, false, true, 3, 0, true, 4},
                      TabCase{"RefusedAddReselectsLastRow", 2, 2, false, false, 2, 0, true, 3},
                      TabCase{"ShiftPreviousCell", 1, 1, true, true, 1, 0, true, 3},
                      TabCase{"ShiftFirstCellToPreviousRow", 1, 0, true, true, 0, 2, true, 3},
                      TabCase{"ShiftFirstCellOfFirstRowStays", 0, 0, true, true, 0, 0, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorGridFixture, TabFromAHiddenColumnOnlyCommits) {
    grid->setColumnHidden(1, true);
    grid->setFocus();
    // Column 1 is hidden, so the current cell has no place among the visible ones from which to
    // find a neighbour. Tab has to leave it current and open no editor.
    grid->setCurrentIndex(model.index(1, 1));
    ProcessEvents();
    TestSupport::PressKey(*grid, Qt::Key_Tab);
    ProcessEvents();
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->currentIndex(), model.index(1, 1));
}

TEST_F(EditorGridFixture, AnAddedRowIsSelectedAndEditedInItsFirstColumn) {
    grid->horizontalHeader()->moveSection(2, 0); // column 2 shown first
    // Running the command appends row 3 and raises ItemAdded. The visible order is now 2, 0, 1, so
    // the first column to edit is column 2, not column 0.
    viewModel->AddItemCmd().Execute();
    ProcessEvents();
    EXPECT_EQ(grid->SelectedIndex(), 3);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_TRUE(grid->IsEditing());
}

TEST_F(EditorGridFixture, DeleteOnASelectedRowRunsTheCommandButInsideAnEditorEditsText) {
    grid->setFocus();
    grid->setCurrentIndex(model.index(1, 0));
    ProcessEvents();
    TestSupport::PressKey(*grid, Qt::Key_Delete);
    ProcessEvents();
    ASSERT_EQ(viewModel->Deleted.size(), 1u);
    // The grid passes the row's item as a QVariant inside the any; any_cast throws if it holds
    // another type.
    EXPECT_EQ(std::any_cast<QVariant>(viewModel->Deleted[0]).toString(), "item-1");

    // Row 1 is still there, since the fake command only records what it was given.
    StartEditing(1, 0);
    Editor()->setText("abc");
    Editor()->setCursorPosition(3);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    ProcessEvents();
    // The key took the last letter off "abc" and did not run the delete command a second time.
    EXPECT_EQ(viewModel->Deleted.size(), 1u);
    EXPECT_EQ(Editor()->text(), "ab");
}

TEST_F(EditorGridFixture, SelectionChangesLetTheDeleteCommandAskAgain) {
    const int before = viewModel->CanDeleteQueries;
    int changes = 0;
    viewModel->DeleteItemCmd().CanExecuteChanged().Subscribe([&] { ++changes; });
    // No events are processed before the check, so the notification has to come during the
    // selection change itself.
    grid->setCurrentIndex(model.index(2, 0));
    EXPECT_GT(changes, 0);
    EXPECT_GE(viewModel->CanDeleteQueries, before);
}

TEST_F(EditorGridFixture, TheClickThatBringsFocusInSelectsTheSecondEditsWithTextSelected) {
    // The cell is made current before the focus leaves, so both clicks below land on a cell that
    // is already current and differ only in whether the grid has the focus.
    grid->setCurrentIndex(model.index(1, 1));
    outside->setFocus();
    ProcessEvents();
    TestSupport::Click(*grid->viewport(), grid->visualRect(model.index(1, 1)).center());
    ProcessEvents();
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_TRUE(grid->hasFocus());

    TestSupport::Click(*grid->viewport(), grid->visualRect(model.index(1, 1)).center());
    ProcessEvents();
    ASSERT_TRUE(grid->IsEditing());
    // The whole cell text is selected, so typing would replace it.
    EXPECT_EQ(Editor()->selectedText(), "r1c1");
}

TEST_F(EditorGridFixture, EscapeRestoresTheCellTextAndCancelsWithoutWriting) {
    StartEditing(0, 1);
    QString lastText;
    // The editor is gone after Escape, so its last text is recorded through the signal. This shows
    // that the text was put back before the editor closed.
    QObject::connect(Editor(), &QLineEdit::textChanged, [&](const QString& t) { lastText = t; });
    QTest::keyClicks(Editor(), "xyz");
    // The typed text replaced "r0c1" instead of following it, because the editor opens with its
    // text selected.
    ASSERT_EQ(lastText, "xyz");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(lastText, "r0c1");
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(model.index(0, 1).data().toString(), "r0c1");
}

TEST_F(EditorGridFixture, EscapeInATextBoxTheGridDidNotOpenLeavesItsText) {
    // A text box placed inside the grid's viewport without BeginEdit, so Escape in it must not be
    // taken for the end of a cell edit.
    auto* loose = new QLineEdit(grid->viewport());
    loose->show();
    ProcessEvents();
    loose->setText("abc");
    QTest::keyClick(loose, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(loose->text(), "abc");
}

// No data context is set, so the grid has no view model to take commands from. Escape still has to
// put the old text back.
TEST(EditorGridWithoutViewModel, KeysAreLeftToTheGridAndEscapeStillRestores) {
    QStandardItemModel model{0, 2};
    FakeEditorViewModel::AppendRow(model);
    FakeEditorViewModel::AppendRow(model);
    QWidget window;
    auto* grid = new ItemsEditorDataGrid(&window);
    grid->setModel(&model);
    window.resize(300, 200);
    TestSupport::ShowAndWait(window);
    EXPECT_EQ(grid->ViewModel(), nullptr);
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));
    ASSERT_TRUE(grid->BeginEdit());
    auto* editor = qobject_cast<QLineEdit*>(grid->ActiveEditor());
    QString lastText;
    QObject::connect(editor, &QLineEdit::textChanged, [&](const QString& t) { lastText = t; });
    QTest::keyClicks(editor, "q");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Checked with no event processing in between, so the text has to be restored while the key
    // press is handled.
    EXPECT_EQ(lastText, "r0c0");
}
