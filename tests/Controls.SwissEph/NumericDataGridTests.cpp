/*
 * Exercises an editable grid of numbers with its entry box, add button and context menu, and the
 * converter that turns its text into numbers and back. The fixture plays the host: its collection
 * holds the values, and its two commands decide on and carry out additions and deletions. A test
 * acts on the controls and then reads the collection or what the commands recorded. The preset
 * tests plug in commands that only record their runs, apart from an optional callback. The last
 * group deletes the control inside a window that stays open, in three states of use.
 */
#include "Controls.SwissEph/NumericDataGrid.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace Lumo;
using namespace Lumo::Controls::SwissEph;
using Lumo::PresentationServices::ViewModels::ObservableDouble;
using TestSupport::ProcessEvents;

namespace {

// One text and the number it has to give, where nullopt means that it must be refused. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ParseCase {
    const char* name;
    QString text;
    std::optional<double> expected;
};

class EntryParsing : public ::testing::TestWithParam<ParseCase> {};

} // namespace

// Each comma counts as a decimal point. "12,5" is thus 12.5, while "1,234.5" has two points and is
// no number, rather than 1234.5. Only finite results count, so "1e999", which a double cannot
// hold, gives nothing.
TEST_P(EntryParsing, ReadsInvariantNumbersWithCommasAsPoints) {
    EXPECT_EQ(NumericEntryConverter::TryParse(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumericEntryConverter, EntryParsing,
    ::testing::Values(ParseCase{"CommaAsPoint", "12,5", 12.5}, ParseCase{"ThousandsAreNotNumbers", "1,234.5", std::nullopt},
                      ParseCase{"WhiteSpaceAround", " 7 ", 7.0}, ParseCase{"LeadingMinus", "-3", -3.0},
                      ParseCase{"LeadingPlus", "+4.5", 4.5}, ParseCase{"Exponent", "1e3", 1000.0},
                      ParseCase{"Infinity", "Infinity", std::nullopt}, ParseCase{"NotANumber", "NaN", std::nullopt},
                      ParseCase{"TooLarge", "1e999", std::nullopt}, ParseCase{"Empty", "", std::nullopt},
                      ParseCase{"Absent", QString(), std::nullopt}, ParseCase{"GroupSpace", "1 000", std::nullopt},
                      ParseCase{"Letters", "12a", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumericEntryConverter, WritesShortestInvariantTextAndAsksBeforeReadingBack) {
    NumericEntryConverter converter;
    EXPECT_EQ(converter.Convert(12.5), "12.5");
    // This sum is not exactly 0.3 in binary. All 17 digits are needed to read the same double
    // back, so shortest means the shortest text that loses nothing, not a rounded one.
    EXPECT_EQ(converter.Convert(0.1 + 0.2), "0.30000000000000004");
    // A value that holds text instead of a number converts to empty text, even if the text looks
    // like a number.
    EXPECT_EQ(converter.Convert(QStringLiteral("12")), "");
    EXPECT_EQ(converter.ConvertBack("3,5"), 3.5);
    // Without this function every number that parses is accepted. Once set, it is asked about the
    // parsed value: 3.5 passes the limit of 10 and 12 does not. Text that does not parse gives
    // nothing either way.
    converter.CanAccept = [](double v) { return v < 10; };
    EXPECT_EQ(converter.ConvertBack("3,5"), 3.5);
    EXPECT_EQ(converter.ConvertBack("12"), std::nullopt);
    EXPECT_EQ(converter.ConvertBack("x"), std::nullopt);
    // This looks at the characters only, not at the number as a whole. "12,5." passes although it
    // has two points, because text is unfinished while it is typed, and empty text passes so that
    // a box can be cleared. Minus and "e" are refused here even though TryParse reads them.
    EXPECT_TRUE(NumericEntryConverter::IsNumericEntryText("12,5."));
    EXPECT_TRUE(NumericEntryConverter::IsNumericEntryText(""));
    EXPECT_FALSE(NumericEntryConverter::IsNumericEntryText("-1"));
    EXPECT_FALSE(NumericEntryConverter::IsNumericEntryText("e"));
}

namespace {

using Items = Lumo::PresentationServices::Collections::ObservantCollection<ObservableDouble>;

// The collection and the commands are declared before the window and so destroyed after it. The
// control, a child of the window, holds pointers to all of them, so keep this order.
struct NumericGridFixture : ::testing::Test {
    Items items;
    // Receives each value the add command is asked about, which shows whether a number got as far
    // as the command even when it is refused.
    std::vector<double> canAddAsked;
    std::vector<NumericDataGrid::ElementList> deleted;
    // Refuses a value that is already there, by exact comparison. Tests use this to provoke a
    // refusal, for instance with 90, which is in the starting list.
    RelayCommand<double> add{[this](const double& v) { items.Add(std::make_shared<ObservableDouble>(v)); },
                             [this](const double& v) {
                                 canAddAsked.push_back(v);
                                 for (const auto& item : items)
                                     if (item->Value() == v) return false; // no duplicates
                                 return true;
                             }};
    // Stores the list it was given before removing its items, so a test can count the runs and the
    // rows in each. A null or empty list cannot be run.
    RelayCommand<NumericDataGrid::ElementList> remove{[this](const NumericDataGrid::ElementList& list) {
                                                          deleted.push_back(list);
                                                          for (const auto& item : *list) items.Remove(item);
                                                      },
                                                      [](const NumericDataGrid::ElementList& list) { return list && !list->empty(); }};
    QWidget window;
    QLineEdit* outside = new QLineEdit(&window);
    NumericDataGrid* control = new NumericDataGrid(&window);
    QTableView* grid = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;

    void SetUp() override {
        // The starting values are deliberately out of order, so that sorting changes them and an
        // unsorted list can be recognised.
        for (double v : {30.0, 0.0, 90.0}) items.Add(std::make_shared<ObservableDouble>(v));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(outside);
        layout->addWidget(control);
        window.resize(260, 320);
        control->SetItemsSource(&items);
        control->SetHeader("Angle");
        control->SetAddItemCmd(&add);
        control->SetDeleteItemsCmd(&remove);
        TestSupport::ShowAndWait(window);
        grid = &TestSupport::Require<QTableView>(*control, "PART_DataGrid");
        box = &TestSupport::Require<QLineEdit>(*control, "PART_TextBox");
        button = &TestSupport::Require<QPushButton>(*control, "PART_Button");
    }

    // Gives the numbers in the collection's order, which is also the order of the grid's rows.
    std::vector<double> Values() const {
        std::vector<double> values;
        for (const auto& item : items) values.push_back(item->Value());
        return values;
    }
    // The centre of a cell in viewport coordinates, so clicks that use it must go to the grid's
    // viewport and not to the grid itself.
    QPoint Cell(int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); }
    // Null when the current cell has no open editor, which is how tests tell whether editing has
    // begun. Ask again after each F2, because the editor belongs to one editing session.
    QLineEdit* CellEditor() { return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex())); }
};

} // namespace

TEST_F(NumericGridFixture, ThePartsCarryTheirNamesAndClasses) {
    using Lumo::PresentationServices::StyleClasses::Has;
    EXPECT_TRUE(Has(&TestSupport::Require<QWidget>(*control, "NumericDataGridClipContentControl"), "roundedGridClip"));
    EXPECT_TRUE(Has(grid, "numericDataGrid"));
    EXPECT_TRUE(Has(box, "regularTextBox"));
    EXPECT_TRUE(Has(button, "inlineButton"));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Angle");
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "30");
    EXPECT_EQ(grid->rowHeight(0), 24);
}

// The box is emptied only because the number was accepted. The button follows the text, so it is
// disabled again as soon as the box is empty.
TEST_F(NumericGridFixture, EnterAddsTheTypedNumberWithACommaAndClearsTheBox) {
    TestSupport::TypeText(*box, "12,5");
    TestSupport::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(Values(), (std::vector<double>{30, 0, 90, 12.5}));
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(NumericGridFixture, TextThatDoesNotParseStaysAndAddsNothing) {
    TestSupport::TypeText(*box, "1,234.5");
    EXPECT_EQ(box->text(), "1,234.5");
    // The button is enabled because there is text, not because the text is a number. Both the
    // click and the Return key must then leave the text as it is, so that it can be corrected.
    EXPECT_TRUE(button->isEnabled());
    TestSupport::Click(*button);
    TestSupport::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(items.Count(), 3u);
    EXPECT_EQ(box->text(), "1,234.5");
}

TEST_F(NumericGridFixture, LettersAndMinusCannotBeTypedButAPastedNegativeReachesTheCommand) {
    // Each typed character is checked by itself: "a", the minus and "x" are dropped and only the
    // "1" gets through.
    TestSupport::TypeText(*box, "a-1x");
    EXPECT_EQ(box->text(), "1");
    box->clear();
    // insert() puts the text in without key presses, so the filter for typed characters does not
    // see it. Whether a negative number is allowed is then up to the add command, which accepts it
    // here.
    box->insert("-5"); // as a paste puts it
    TestSupport::Click(*button);
    EXPECT_EQ(canAddAsked.back(), -5.0);
    EXPECT_EQ(Values().back(), -5.0);
}

TEST_F(NumericGridFixture, ARefusedNumberIsNeitherAddedNorClearedNorWrittenIntoACell) {
    // 90 is already in the list, so the add command refuses it and the typed text stays for the
    // user to change.
    TestSupport::TypeText(*box, "90");
    TestSupport::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(items.Count(), 3u);
    EXPECT_EQ(box->text(), "90");

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    TestSupport::PressKey(*grid, Qt::Key_F2);
    ASSERT_NE(CellEditor(), nullptr);
    // The same rule applies to editing: row 0 holds 30, and changing it to 90 would repeat the
    // value of row 2. The cell keeps its old number, and the grid can be edited again at once with
    // F2.
    CellEditor()->setText("90");
    TestSupport::PressKey(*CellEditor(), Qt::Key_Return);
    EXPECT_EQ(Values(), (std::vector<double>{30, 0, 90}));

    TestSupport::PressKey(*grid, Qt::Key_F2);
    CellEditor()->setText("45,5");
    TestSupport::PressKey(*CellEditor(), Qt::Key_Return);
    // 45.5 is not in the list yet, so it replaces the 30 in its place and the order of the rows
    // does not change.
    EXPECT_EQ(Values(), (std::vector<double>{45.5, 0, 90}));
}

TEST_F(NumericGridFixture, CellEditorsTakeOnlyNumberTextAndKeepOtherKeysFromTheWindow) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    TestSupport::PressKey(*grid, Qt::Key_F2);
    ASSERT_NE(CellEditor(), nullptr);
    CellEditor()->selectAll();
    TestSupport::TypeText(*CellEditor(), "x7-,5");
    EXPECT_EQ(CellEditor()->text(), "7,5");
    // Counts the key presses that arrive at the window. It returns false, so it only watches and
    // cannot be the reason why a shortcut fails to run.
    struct Recorder : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++keys;
            return false;
        }
    } recorder;
    window.installEventFilter(&recorder);
    int shortcuts = 0;
    // A window shortcut on F5 shows whether a key that means nothing to the editor still leaves
    // it. Neither the window nor its action may see the key.
    auto* step = new QAction(&window);
    step->setShortcut(QKeySequence(Qt::Key_F5));
    window.addAction(step);
    QObject::connect(step, &QAction::triggered, [&] { ++shortcuts; });
    TestSupport::PressKey(*CellEditor(), Qt::Key_F5);
    EXPECT_EQ(recorder.keys, 0);
    EXPECT_EQ(shortcuts, 0);
    // Outside a cell editor the window's shortcut still works.
    TestSupport::PressKey(*box, Qt::Key_F5);
    // This also proves that the shortcut is connected at all. Without it, the zero above could
    // come from an action that never works.
    EXPECT_EQ(shortcuts, 1);
}

TEST_F(NumericGridFixture, DeleteRemovesSelectedRowsButInsideAnEditorDeletesCharacters) {
    grid->setFocus();
    // Rows 0 and 1 hold 30 and 0, so one run of the command with two items must leave only the 90.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TestSupport::PressKey(*grid, Qt::Key_Delete);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]->size(), 2u);
    EXPECT_EQ(Values(), (std::vector<double>{90}));

    grid->setCurrentIndex(grid->model()->index(0, 0));
    TestSupport::PressKey(*grid, Qt::Key_F2);
    ASSERT_NE(CellEditor(), nullptr);
    // With the cursor before "90", Delete takes away the "9" and leaves "0". The count of command
    // runs must stay at one, so the key did not reach the grid's own handling.
    CellEditor()->setCursorPosition(0);
    TestSupport::PressKey(*CellEditor(), Qt::Key_Delete);
    EXPECT_EQ(CellEditor()->text(), "0");
    EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(NumericGridFixture, HeaderPressSortsStablyUnlessLockedOrTooShort) {
    items.Insert(3, std::make_shared<ObservableDouble>(0.0)); // 30, 0, 90, 0
    // The two zeros are equal in value, so only their object identity can show whether they kept
    // their order. Row 1 has to end up before row 3 in the sorted list.
    const auto firstZero = items[1];
    const auto secondZero = items[3];
    TestSupport::Click(*grid->horizontalHeader()->viewport());
    EXPECT_EQ(Values(), (std::vector<double>{0, 0, 30, 90}));
    EXPECT_EQ(items[0], firstZero);
    EXPECT_EQ(items[1], secondZero);

    // A single item has nothing to sort. The header press must leave the very same object in
    // place.
    items.Clear();
    items.Add(std::make_shared<ObservableDouble>(5.0));
    const auto only = items[0];
    TestSupport::Click(*grid->horizontalHeader()->viewport());
    EXPECT_EQ(items[0], only);
    EXPECT_EQ(items.Count(), 1u);
}

TEST_F(NumericGridFixture, LockingDisablesEverythingAndStopsSorting) {
    control->SetIsLocked(true);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(control->ContextMenu().isEnabled());
    // The grid is disabled and would not receive a header click, so the sort is called directly to
    // show that it checks the lock itself.
    control->SortByHeader();
    EXPECT_EQ(Values(), (std::vector<double>{30, 0, 90}));
    control->SetIsLocked(false);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(button->isEnabled()); // still no text
}

TEST_F(NumericGridFixture, WithoutPresetsTheMenuShowsOnlyTheDeleteItems) {
    const auto visibleNames = [&] {
        QStringList names;
        // Raises the signal without showing the menu, so that its entries are brought up to date
        // before their visibility is read. It runs on each call, which is why the change below is
        // picked up.
        emit control->ContextMenu().aboutToShow();
        for (QAction* action : control->ContextMenu().actions())
            if (action->isVisible() && !action->isSeparator()) names << action->objectName();
        return names;
    };
    EXPECT_EQ(visibleNames(), (QStringList{"DeleteSelectedMenuItem", "DeleteAllMenuItem", "NumericDataGridPresetsMenuItem",
                                           "NewPresetMenuItem", "ClearDefaultPresetMenuItem"}));
    control->SetArePresetsVisible(false);
    EXPECT_EQ(visibleNames(), (QStringList{"DeleteSelectedMenuItem", "DeleteAllMenuItem"}));
    auto* deleteAll = TestSupport::FindActionByAutomationId("DeleteAllMenuItem", control);
    ASSERT_NE(deleteAll, nullptr);
    EXPECT_EQ(deleteAll->text(), "Delete All");
    // Nothing is selected here, so this entry has to take all the rows by itself instead of
    // relying on the selection.
    deleteAll->trigger();
    EXPECT_EQ(items.Count(), 0u);
}

TEST_F(NumericGridFixture, TheFirstClickIntoTheUnfocusedGridSelectsTheSecondEdits) {
    // The grid must start without the focus. The first click then only brings the focus and
    // chooses the cell, so a user coming back to the grid does not land in an editor. The second
    // click, on the focused cell, opens it.
    outside->setFocus();
    ProcessEvents();
    TestSupport::Click(*grid->viewport(), Cell(2));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(CellEditor(), nullptr);
    TestSupport::Click(*grid->viewport(), Cell(2));
    ProcessEvents();
    EXPECT_NE(CellEditor(), nullptr);
}

TEST_F(NumericGridFixture, AClickedRowIsReportedAsTheSelectedItem) {
    std::vector<NumericDataGrid::Element> reported;
    QObject listening;  // ends the connection with the test
    // The signal may come more than once for a single click, with passing states in between. Each
    // report is kept and only the last has to be right.
    QObject::connect(control, &NumericDataGrid::SelectedItemChanged, &listening,
                     [&] { reported.push_back(control->SelectedItem()); });
    grid->setFocus();
    ProcessEvents();
    TestSupport::Click(*grid->viewport(), Cell(1));
    ProcessEvents();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), items[1]) << "the last report names the row the click selected";
}

TEST_F(NumericGridFixture, LeavingTheGridClearsItsSelection) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Setting the current cell also selects its row, so there is a selection for the loss of focus
    // to clear.
    EXPECT_EQ(control->SelectedItem(), items[1]);
    outside->setFocus();
    ProcessEvents();
    EXPECT_TRUE(control->SelectedItems().empty());
}

namespace {

struct FakePreset final : Lumo::Controls::Contracts::Interfaces::IPreset {
    FakePreset(std::string name, bool isDefault) : m_name(std::move(name)), m_default(isDefault) {}
    const std::string& Name() const override { return m_name; }
    void SetName(std::string name) override { m_name = std::move(name); }
    bool IsDefault() const override { return m_default; }
    void SetIsDefault(bool isDefault) override { m_default = isDefault; }
    std::string m_name;
    bool m_default;
};

// Records which command ran with which preset.
struct RecordingPresetCommands final : Lumo::Controls::Contracts::Interfaces::IPresetCommands {
    std::vector<std::string> Runs;
    // What the host does after a preset command ran (deleting from its list, say).
    std::function<void(const std::string&, const std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPreset>&)> AfterRun;
    RelayCommand<> m_new{[this](const auto&) { Runs.push_back("New"); }};
    RelayCommand<> m_clear{[this](const auto&) { Runs.push_back("ClearDefault"); }};
    RelayCommand<std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPreset>> m_apply{Recorder("Apply")},
        m_setDefault{Recorder("SetDefault")}, m_rename{Recorder("Rename")}, m_replace{Recorder("Replace")},
        m_delete{Recorder("Delete")};

    // Makes the action of one preset command: it notes the command and the preset as "Apply:Minor"
    // and then calls AfterRun if a test has set it. The result holds a pointer to this object, so
    // the object must not be copied or moved.
    std::function<void(const std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPreset>&)> Recorder(std::string what) {
        return [this, what](const auto& preset) {
            Runs.push_back(what + ":" + preset->Name());
            if (AfterRun) AfterRun(what, preset);
        };
    }
    ICommand<>& NewCmd() override { return m_new; }
    ICommand<>& ClearDefaultCmd() override { return m_clear; }
    PresetCommand& ApplyCmd() override { return m_apply; }
    PresetCommand& SetDefaultCmd() override { return m_setDefault; }
    PresetCommand& RenameCmd() override { return m_rename; }
    PresetCommand& ReplaceCmd() override { return m_replace; }
    PresetCommand& DeleteCmd() override { return m_delete; }
};

} // namespace

TEST_F(NumericGridFixture, ThePresetsMenuAppliesAPresetAndItsOwnMenuActsOnIt) {
    RecordingPresetCommands commands;
    control->SetPresetCommands(&commands);
    control->SetPresetItemsSource({std::make_shared<FakePreset>("Major", true), std::make_shared<FakePreset>("Minor", false)});
    auto* presets = control->ContextMenu().findChild<QMenu*>("NumericDataGridPresetsMenu");
    ASSERT_NE(presets, nullptr);
    // The entries are read after this signal, which is when the submenu gets its chance to fill
    // itself from the presets handed over above.
    emit presets->aboutToShow();
    const auto entries = presets->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Major");
    EXPECT_FALSE(entries[0]->icon().isNull()); // the default preset's marker
    EXPECT_TRUE(entries[1]->icon().isNull());
    entries[1]->trigger();

    // Showing the submenu raises aboutToShow once more. The entries taken above are used again for
    // the geometry below, so they must survive that second signal.
    presets->popup(control->mapToGlobal(QPoint(0, 0)));
    ProcessEvents();
    const QPoint onMajor = presets->actionGeometry(entries[0]).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, onMajor, presets->mapToGlobal(onMajor));
    QApplication::sendEvent(presets, &request);
    ProcessEvents();
    auto* presetMenu = presets->findChild<QMenu*>("PresetContextMenu");
    ASSERT_NE(presetMenu, nullptr);
    QStringList texts;
    for (QAction* action : presetMenu->actions()) texts << action->text();
    // The ampersand marks the access key. Rename has the R, so Replace uses its E and the four
    // keys stay distinct.
    EXPECT_EQ(texts, (QStringList{"&Set Default", "&Rename", "R&eplace", "&Delete"}));
    TestSupport::FindActionByAutomationId("ReplacePresetMenuItem", presetMenu)->trigger();
    TestSupport::FindActionByAutomationId("NewPresetMenuItem", control)->trigger();
    TestSupport::FindActionByAutomationId("ClearDefaultPresetMenuItem", control)->trigger();
    presetMenu->close();
    presets->close();
    // The second record names Major because the request for the preset's own menu was made on that
    // entry, although Minor was the one applied last.
    EXPECT_EQ(commands.Runs, (std::vector<std::string>{"Apply:Minor", "Replace:Major", "New", "ClearDefault"}));
}

TEST_F(NumericGridFixture, DeleteSelectedUsesTheSelectionAndClosingTheMenuClearsIt) {
    grid->setFocus();
    // Rows 1 and 2 hold 0 and 90, so only the 30 is left after the deletion.
    grid->selectionModel()->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TestSupport::FindActionByAutomationId("DeleteSelectedMenuItem", control)->trigger();
    EXPECT_EQ(Values(), (std::vector<double>{30}));

    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Raises the closing signal without the menu having been open. Events are processed before the
    // check, so a clearing that is queued has also taken place.
    emit control->ContextMenu().aboutToHide();
    ProcessEvents();
    EXPECT_TRUE(control->SelectedItems().empty());
}

TEST_F(NumericGridFixture, TheHeaderOpensNoContextMenu) {
    // The event goes straight to the header's viewport. It has to be accepted there, since an
    // ignored one would be passed on to the parent widgets, where the grid's menu could open for
    // it.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), grid->horizontalHeader()->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(grid->horizontalHeader()->viewport(), &request);
    EXPECT_TRUE(request.isAccepted());
    EXPECT_FALSE(control->ContextMenu().isVisible());
}

TEST_F(NumericGridFixture, EachPresetEntryActsOnItsOwnPresetWhileTheListChangesUnderTheOpenMenu) {
    // The host's presets: deleting one hands the grid the shorter list, as the facet does.
    std::vector<NumericDataGrid::PresetPtr> hostPresets{std::make_shared<FakePreset>("Alpha", false),
                                                        std::make_shared<FakePreset>("Beta", false),
                                                        std::make_shared<FakePreset>("Gamma", false)};
    RecordingPresetCommands commands;
    // Takes the deleted preset out of the host's list and hands the shorter list to the control
    // while the submenu is still showing. Other commands leave the list as it is.
    commands.AfterRun = [&](const std::string& what, const NumericDataGrid::PresetPtr& preset) {
        if (what != "Delete") return;
        std::erase(hostPresets, preset);
        control->SetPresetItemsSource(hostPresets);
    };
    control->SetPresetCommands(&commands);
    control->SetPresetItemsSource(hostPresets);
    auto* presets = control->ContextMenu().findChild<QMenu*>("NumericDataGridPresetsMenu");
    ASSERT_NE(presets, nullptr);
    presets->popup(control->mapToGlobal(QPoint(0, 0)));
    ProcessEvents();
    const auto entries = presets->actions();
    ASSERT_EQ(entries.size(), 3);

    // The submenu stays open after each entry's own menu acted; its entries are not rebuilt.
    const auto actOn = [&](int entry, const char* item) {
        const QPoint at = presets->actionGeometry(entries[entry]).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, presets->mapToGlobal(at));
        QApplication::sendEvent(presets, &request);
        ProcessEvents();
        auto* own = presets->findChild<QMenu*>("PresetContextMenu");
        ASSERT_NE(own, nullptr);
        TestSupport::FindActionByAutomationId(item, own)->trigger();
        own->close();
        ProcessEvents();
    };
    actOn(0, "DeletePresetMenuItem");
    actOn(1, "DeletePresetMenuItem");
    actOn(2, "RenamePresetMenuItem");
    presets->close();
    EXPECT_EQ(commands.Runs, (std::vector<std::string>{"Delete:Alpha", "Delete:Beta", "Rename:Gamma"}));
}

namespace {

// The states a grid can be in when it is deleted. Each one leaves something different to take
// down: the focus, an open cell editor or a visible menu.
enum class GridState { CellFocused, EditorOpen, MenuOpen };

class NumericGridDeletion : public ::testing::TestWithParam<GridState> {};

} // namespace

// Deleting the grid while its window stays open must not run its handlers on the half-destroyed grid
// (the focus leaving its cells is reported from inside ~QWidget). Run under ASan/UBSan.
TEST_P(NumericGridDeletion, DeletingTheGridInAShownWindowIsSafe) {
    // The collection is declared before the window and so outlives it, and with it the control
    // that points to it.
    Items items;
    for (double v : {30.0, 60.0}) items.Add(std::make_shared<ObservableDouble>(v));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outside = new QLineEdit(&window);
    auto* control = new NumericDataGrid(&window);
    layout->addWidget(outside);
    layout->addWidget(control);
    window.resize(260, 320);
    control->SetItemsSource(&items);
    TestSupport::ShowAndWait(window);
    auto& grid = TestSupport::Require<QTableView>(*control, "PART_DataGrid");
    const QPoint cell = grid.visualRect(grid.model()->index(0, 0)).center();
    TestSupport::Click(*grid.viewport(), cell);
    ProcessEvents();
    // The focus is needed in every case, because a grid without it would not report its loss while
    // being destroyed.
    ASSERT_TRUE(grid.hasFocus());
    switch (GetParam()) {
    case GridState::CellFocused:
        break;
    case GridState::EditorOpen:
        TestSupport::PressKey(grid, Qt::Key_F2);
        ProcessEvents();
        // Makes sure that the state was really reached. Otherwise the deletion below would test
        // the plain case again and pass without showing anything.
        ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr);
        break;
    case GridState::MenuOpen: {
        QContextMenuEvent request(QContextMenuEvent::Mouse, cell, grid.viewport()->mapToGlobal(cell));
        QApplication::sendEvent(grid.viewport(), &request);
        ProcessEvents();
        ASSERT_TRUE(control->ContextMenu().isVisible());
        break;
    }
    }
    // The control leaves the window's children and layout when it is deleted, so the window does
    // not delete it a second time.
    delete control;
    ProcessEvents();
    EXPECT_TRUE(window.isVisible());
    // Moving the focus afterwards makes the application deal with focus once more, which would
    // bring out a handler or pointer left over from the deleted grid.
    outside->setFocus();
    ProcessEvents();
    EXPECT_TRUE(outside->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(States, NumericGridDeletion,
                         ::testing::Values(GridState::CellFocused, GridState::EditorOpen, GridState::MenuOpen),
                         [](const auto& info) {
                             switch (info.param) {
                             case GridState::CellFocused: return std::string("CellFocused");
                             case GridState::EditorOpen: return std::string("EditorOpen");
                             case GridState::MenuOpen: return std::string("MenuOpen");
                             }
                             // The switch covers all three states, but an enum variable can in
                             // principle hold other values, so the function needs a result after
                             // it.
                             return std::string("Unknown");
                         });
