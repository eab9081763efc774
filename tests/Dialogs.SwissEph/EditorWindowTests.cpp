/*
 * Drives the natal-records and locations editor windows through key presses, clicks, menus and
 * close requests, and checks what the user would see and what would be saved. Each natal test gets
 * a newly shown window over three sample records, acts on it, and reads the outcome from the view
 * model, the grid's model, grabbed pixels or the calls the fakes have recorded. Saving, closing
 * and editing finish through the event loop, so events are pumped between an action and its check.
 * The locations test builds its own window and shares nothing with the fixture.
 */
#include "Dialogs.SwissEph/LocationsEditorView.h"
#include "Dialogs.SwissEph/NatalRecordsEditorView.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Core/DataGridDateBox.h"
#include "Controls.Core/MaskedTextBox.h"
#include "DialogServices/WindowPlacement.h"
#include "EditorFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>

#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::Dialogs::SwissEph;
using namespace EditorTests;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::SwissEphemeris::Location;
using Lumo::SwissEphemeris::NatalRecord;
using Lumo::SwissEphemeris::WallClockDateTime;
using TestSupport::ProcessEvents;
using TestSupport::Require;

namespace {

// A natal-records editor window over fake services, shown on the test screen.
struct NatalWindowFixture : ::testing::Test {
    // Declared ahead of the window so that the theme exists before any window is built and, since
    // members are destroyed in reverse order, is still there when the last one goes.
    Orrivel::AppTheme look{ThemeVariant::Light};
    // The fixture keeps its own share of each fake it hands to the window, so a test can prepare
    // answers and failures beforehand and still read the recorded calls after the window has
    // closed.
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeNatalRecords> records = std::make_shared<FakeNatalRecords>();
    std::shared_ptr<FakeNatalRecordsExchange> csv = std::make_shared<FakeNatalRecordsExchange>();
    std::shared_ptr<FakeAmbiguousTime> ambiguous = std::make_shared<FakeAmbiguousTime>();
    std::shared_ptr<FakeZones> zones = std::make_shared<FakeZones>();
    std::unique_ptr<NatalRecordsEditorView> window;

    void SetUp() override {
        // Cell text and typed numbers are compared literally, "40.7" for example, so the tests
        // must not depend on the locale of the machine they run on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The names are in neither case-sensitive order (Bravo, Charlie, alpha) nor
        // case-insensitive order (alpha, Bravo, Charlie), so a sort of either kind would show up
        // as moved rows. Tests address rows 0 to 2 in this order.
        for (const char* name : {"Charlie", "alpha", "Bravo"})
            records->Items().Add(std::make_shared<NatalRecord>(name, WallClockDateTime(1990, 6, 1, 12, 0, 0),
                                                               "America/New_York", "New York", 40.7, -74.0, 33.0));
        Open();
    }
    // Also used in the middle of a test to replace a window that has closed. The reset comes first
    // because make_unique would otherwise build the new window while the old one still exists. The
    // fakes are passed on again, so whatever they have recorded carries over unless the test
    // clears it.
    void Open() {
        window.reset();
        window = std::make_unique<NatalRecordsEditorView>(records, dialogs, csv, ambiguous, nullptr, zones,
                                                          std::make_shared<FakePicker>());
        TestSupport::ShowAndWait(*window);
        TestSupport::FinishEntranceFades();
        ProcessEvents();
    }
    // The window goes first, and events are pumped while the fakes are still alive, so work queued
    // during its destruction can run. The default locale belongs to the whole process and has to
    // be put back for the tests that follow.
    void TearDown() override {
        window.reset();
        ProcessEvents();
        QLocale::setDefault(QLocale::c());
    }

    ReferenceDataEditorGrid& Grid() { return *window->Parts().Grid; }
    auto& Vm() { return *window->ViewModel(); }
    // Finds a column by its displayed header, so tests do not depend on column positions. It gives
    // -1 when no header matches, and the callers pass that on unchecked, so a renamed header
    // surfaces as a failure in their own expectations.
    int Column(const QString& header) {
        for (int c = 0; c < Grid().model()->columnCount(); ++c)
            if (Grid().model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == header) return c;
        return -1;
    }
    // Opens the cell's editor the way the grid does, through focus, current index and BeginEdit.
    // The result is null when no editor opened or when it is not a QLineEdit, and the EXPECT does
    // not stop the test, so check the pointer before using it.
    QLineEdit* OpenCell(int row, const QString& header) {
        Grid().setFocus();
        Grid().setCurrentIndex(Grid().model()->index(row, Column(header)));
        EXPECT_TRUE(Grid().BeginEdit());
        ProcessEvents();
        return qobject_cast<QLineEdit*>(Grid().ActiveEditor());
    }
    // Selects everything first so that the new text replaces the old. Tests that want to prove a
    // cell selects its own text on opening must call TypeText directly instead.
    void TypeInto(QLineEdit* box, const QString& text) {
        box->selectAll();
        TestSupport::TypeText(*box, text);
    }
    // The key goes to the focused widget, as a real key press would. With a cell open that is its
    // editor, so the shortcut has to work from there too. The window itself is the target only
    // when nothing has focus.
    void CtrlS(Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        TestSupport::PressKey(*target, Qt::Key_S, modifiers);
        ProcessEvents();
    }
    // Adding one to the current height gives a new value on every call, so this works repeatedly
    // on the same record. A failed ASSERT here leaves only this helper, and the calling test runs
    // on.
    void MakeDirty() {
        Vm().Items()[0]->SetHeight(Vm().Items()[0]->Height() + 1);
        ASSERT_TRUE(Vm().IsDirty());
    }
    QString CellText(int row, const QString& header) {
        return Grid().model()->index(row, Column(header)).data(Qt::DisplayRole).toString();
    }
};

} // namespace

TEST_F(NatalWindowFixture, TheWindowCarriesItsNamesSizeAndColumns) {
    EXPECT_EQ(window->windowTitle(), "Natal Records Editor");
    EXPECT_EQ(window->objectName(), "NatalRecordsEditorWindow");
    EXPECT_EQ(window->size(), QSize(1080, 680));
    QStringList headers;
    for (int c = 0; c < Grid().model()->columnCount(); ++c)
        headers << Grid().model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{"Name", "Natal Date", "Natal Time", "Location Name", "Latitude", "Longitude",
                                    "Height (ft)"}));
    auto* header = Grid().horizontalHeader();
    // The two fixed columns take 180 of the 1080 pixels. The rest is split into seven shares, two
    // each for the names and one each for the other three, so a single share is at most about 128
    // pixels, well above the minimum of 60.
    EXPECT_EQ(header->sectionSize(Column("Natal Date")), 90);
    EXPECT_EQ(header->sectionSize(Column("Natal Time")), 90);
    // Star columns: the two "2*" columns twice as wide as the "*" ones, none below its minimum.
    EXPECT_NEAR(header->sectionSize(0), 2 * header->sectionSize(Column("Latitude")), 2);
    EXPECT_GE(header->sectionSize(Column("Height (ft)")), 60);
    for (const char* id : {"AddButton", "DeleteButton", "SaveButton", "CloseButton", "NatalRecordsDataGrid"})
        EXPECT_NE(TestSupport::FindByAutomationId(id, window.get()), nullptr) << id;
    for (const char* id : {"SaveMenuItem", "ExitMenuItem", "ImportMenuItem", "ExportMenuItem",
                           "NatalRecordsEditorFileMenuItem", "NatalRecordsEditorDataMenuItem"})
        EXPECT_NE(TestSupport::FindActionByAutomationId(id, window.get()), nullptr) << id;
    // A fresh editor: nothing to save, Delete without a selection, Export with rows.
    EXPECT_FALSE(Require<QPushButton>(*window, "SaveButton").isEnabled());
    EXPECT_FALSE(Require<QPushButton>(*window, "DeleteButton").isEnabled());
    EXPECT_TRUE(TestSupport::FindActionByAutomationId("ExportMenuItem", window.get())->isEnabled());
}

TEST_F(NatalWindowFixture, TheMenuBarAndItsMenusTakeTheDialogEntryLooks) {
    auto& bar = Require<QMenuBar>(*window, "EditorMenuBar");
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        // The theme is switched before the colours are looked up, because the lookup answers for
        // the variant in force at that moment.
        TestSupport::SetTheme(look.Theme(), variant);
        const QColor secondary = look.Theme().Color("SolidBackgroundFillColorSecondary");
        const QColor menuBack = look.Theme().Color("MenuFlyoutPresenterBackground");
        // Everything is measured at normal and at double pixel density. The expected positions are
        // the same for both, so a size that is right at only one density fails.
        for (qreal ratio : {1.0, 2.0}) {
            const QImage picture = TestSupport::Grab(bar, ratio);
            // File keeps its own padding of 3 on the left, Data takes its class's 10.
            const std::pair<const char*, int> tops[] = {{"NatalRecordsEditorFileMenuItem", 3},
                                                        {"NatalRecordsEditorDataMenuItem", 10}};
            for (const auto& [id, padding] : tops) {
                SCOPED_TRACE(id);
                QAction* top = TestSupport::FindActionByAutomationId(id, window.get());
                const QRect box = bar.actionGeometry(top);
                // A 28-high entry on the 24-high bar keeps the bar's room and is drawn across it.
                EXPECT_EQ(box.height(), bar.height());
                // Rows 0, 12 and 23 are the top, middle and bottom of the 24-high bar. One pixel
                // in from the left lies inside even the smaller padding of 3, so the sample meets
                // background and no lettering.
                for (int y : {0, 12, 23})
                    EXPECT_TRUE(TestSupport::ColorNear(TestSupport::ColorAt(picture, {box.left() + 1, y}), secondary));
                // The first inked column marks where the text starts. The tolerance allows one
                // pixel for a letter's own side margin, so with a padding of 3 the ink may begin 2
                // to 4 pixels in.
                EXPECT_NEAR(TestSupport::InkBounds(picture, box.intersected(bar.rect()), secondary).left() - box.left(),
                            padding, 1.01);
                QMenu* menu = top->menu();
                // The menu is really popped up and exposed before it is grabbed, so its entries
                // have been laid out and their rectangles can be relied on.
                menu->popup(bar.mapToGlobal(box.bottomLeft()));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
                const QImage items = TestSupport::Grab(*menu, ratio);
                for (QAction* entry : menu->actions()) {
                    if (entry->isSeparator()) continue;
                    SCOPED_TRACE(entry->objectName().toStdString());
                    const QRect item = menu->actionGeometry(entry);
                    EXPECT_EQ(item.height(), 28);
                    // A 14 by 14 icon without a glyph class in the 16-wide icon slot, in the secondary
                    // text colour, then the header.
                    const QRect iconArea(item.left(), item.top(), 27, item.height());
                    // The icon is measured on its own: the area stops at 27 and the header is
                    // searched for from 28 on. An icon starting at 10 and 14 wide ends at 24,
                    // which leaves it clear of the text.
                    const QRectF icon = TestSupport::InkBounds(items, iconArea, menuBack);
                    EXPECT_GE(icon.left() - item.left(), 10 - 0.01);
                    EXPECT_LE(icon.width(), 14.01);
                    // (Save is disabled in a fresh editor: its icon takes the disabled colour.)
                    const QColor ink = look.Theme().Color(entry->isEnabled() ? "TextFillColorSecondary" : "TextFillColorDisabled");
                    // Both checks are needed. The first shows that the expected colour is there,
                    // and the second that the icon has not simply taken the colour of primary
                    // text.
                    EXPECT_TRUE(TestSupport::ShowsInk(items, iconArea, ink, 6));
                    EXPECT_FALSE(TestSupport::ShowsInk(items, iconArea, look.Theme().Color("TextFillColorPrimary"), 6));
                    EXPECT_NEAR(TestSupport::InkBounds(items, item.adjusted(28, 0, 0, 0), menuBack).left() - item.left(), 36, 1.5);
                }
                // The file name holds the menu and the theme but not the ratio, so saving at one
                // ratio only keeps the second pass from overwriting the first picture.
                if (ratio == 1.0)
                    TestSupport::GrabToPng(*menu, QString("editor-%1-%2").arg(id, variant == ThemeVariant::Dark ? "dark" : "light"));
                menu->hide();
            }
        }
        // QImage::copy counts image pixels, so at double density this crop covers the top left 350
        // by 60 of the window.
        TestSupport::SavePng(TestSupport::Grab(*window, 2.0).copy(0, 0, 700, 120),
                             QString("editor-menu-bar-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"));
    }
}

TEST_F(NatalWindowFixture, PlacingTheWindowKeepsItsSize) {
    Lumo::DialogServices::WindowPlacement::Apply(window.get(), Lumo::DialogServices::WindowStartupLocation::CenterScreen,
                                                 nullptr);
    EXPECT_EQ(window->size(), QSize(1080, 680));
}

// The cases build on one another. The first needs the untouched editor, the second makes it dirty
// and must leave it so, and the third saves that same change without calling MakeDirty again.
TEST_F(NatalWindowFixture, CtrlSSavesOnlyWhenItShould) {
    struct Case {
        const char* name;
        bool dirty;
        Qt::KeyboardModifiers modifiers;
        std::size_t saves;
    };
    const Case cases[] = {
        {"nothing to save", false, Qt::ControlModifier, 0},
        {"Ctrl+Shift+S does nothing", true, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"plain Ctrl+S saves", true, Qt::ControlModifier, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        records->Saves.clear();
        if (c.dirty && !Vm().IsDirty()) MakeDirty();
        window->activateWindow();
        Grid().setFocus();
        CtrlS(c.modifiers);
        EXPECT_EQ(records->Saves.size(), c.saves);
        // The editor stays dirty only if there was a change and nothing was written: true for
        // Ctrl+Shift+S, false for the clean editor and false after the real save.
        EXPECT_EQ(Vm().IsDirty(), c.dirty && c.saves == 0);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(NatalWindowFixture, ASecondCtrlSWhileSavingStartsNoSecondSave) {
    MakeDirty();
    // With the gate in place the fake's save stays pending until SetResult, which holds the window
    // in its saving state while the second shortcut arrives.
    records->Gate.emplace();
    Grid().setFocus();
    CtrlS();
    CtrlS();
    // The count is read while the save is still pending, so the one entry is the first shortcut's
    // call and not a finished write.
    EXPECT_EQ(records->Saves.size(), 1u);
    EXPECT_FALSE(Require<QPushButton>(*window, "SaveButton").isEnabled());
    records->Gate->SetResult();
    ProcessEvents();
    EXPECT_FALSE(Vm().IsDirty());
}

// The cell is still open when the shortcut is pressed, so "Boston" can only reach the saved
// records if the edit is committed before they are collected. The search covers every saved record
// and so assumes nothing about their order.
TEST_F(NatalWindowFixture, CtrlSCommitsTheOpenCellFirst) {
    QLineEdit* box = OpenCell(0, "Location Name");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "NatalRecordLocationNameEditTextBox");
    TypeInto(box, "Boston");
    CtrlS();
    ASSERT_EQ(records->Saves.size(), 1u);
    const auto& saved = records->Saves[0];
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [](const auto& r) { return r->LocationName() == "Boston"; }));
}

TEST_F(NatalWindowFixture, ATitleBarCloseWithoutChangesClosesAtOnce) {
    // Title bar with nothing changed: closes at once.
    window->close();
    ProcessEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs->Boxes.empty());
}

TEST_F(NatalWindowFixture, CloseAnswers) {
    struct Case {
        const char* name;
        // Each way of closing receives the fixture and looks up its window when called. Capturing
        // the window up front would leave a dangling pointer once Open has replaced it.
        std::function<void(NatalWindowFixture&)> close;
        MessageDialogResponse answer;
        bool saveFails;
        bool staysOpen;
        std::size_t saves;
    };
    auto titleBar = [](NatalWindowFixture& f) { f.window->close(); };
    auto closeButton = [](NatalWindowFixture& f) { TestSupport::Click(Require<QPushButton>(*f.window, "CloseButton")); };
    auto exitItem = [](NatalWindowFixture& f) {
        TestSupport::FindActionByAutomationId("ExitMenuItem", f.window.get())->trigger();
    };
    const Case cases[] = {
        {"Cancel keeps the window", titleBar, MessageDialogResponse::Cancel, false, true, 0},
        {"Yes with a failing save keeps the window", titleBar, MessageDialogResponse::Yes, true, true, 1},
        {"No closes without writing", titleBar, MessageDialogResponse::No, false, false, 0},
        {"the Close button asks once", closeButton, MessageDialogResponse::No, false, false, 0},
        {"Exit asks once", exitItem, MessageDialogResponse::Yes, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that closed its window leaves it hidden, so the next one starts on a new window.
        // After a case that kept it open, the same window is used again.
        if (!window->isVisible()) Open();
        // The fakes outlive each window, so boxes, saves and the failure setting from the previous
        // case are wiped before the counts below can mean anything.
        dialogs->Boxes.clear();
        records->Saves.clear();
        records->Failure.reset();
        if (c.saveFails) records->Failure = "locked";
        MakeDirty();
        const auto selected = Vm().Items()[1];
        // A selection is made before closing so that a refused close can be shown to leave the
        // selection alone, along with the rows and the unsaved change.
        Vm().SetSelectedItem(selected);
        dialogs->YesNoCancelAnswers = {c.answer};
        c.close(*this);
        ProcessEvents();
        // Only questions are counted, so a box of another kind, such as one reporting the failed
        // save, does not disturb the check that the user is asked once.
        EXPECT_EQ(dialogs->OfKind("YesNoCancel").size(), 1u);
        EXPECT_EQ(dialogs->Boxes.at(0).Owner, window.get());
        EXPECT_EQ(window->isVisible(), c.staysOpen);
        // A save that fails still counts as one attempt, which is why the "locked" case expects 1
        // here and a dirty editor below.
        EXPECT_EQ(records->Saves.size(), c.saves);
        if (c.staysOpen) {
            EXPECT_TRUE(Vm().IsDirty());
            EXPECT_EQ(Vm().SelectedItem(), selected);
            EXPECT_EQ(Vm().Items().Count(), 3u);
        }
    }
}

TEST_F(NatalWindowFixture, ASecondCloseDuringTheQuestionAsksNothingMore) {
    MakeDirty();
    // Held questions stay unanswered until the test sets a result, so the second close arrives
    // while the first is still waiting. It must neither ask again nor close the window. The answer
    // No, given at the end, then completes the first close.
    dialogs->HoldQuestions = true;
    window->close();
    ProcessEvents();
    window->close();
    ProcessEvents();
    EXPECT_EQ(dialogs->OfKind("YesNoCancel").size(), 1u);
    EXPECT_TRUE(window->isVisible());
    dialogs->Held.at(0).SetResult(MessageDialogResponse::No);
    ProcessEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NatalWindowFixture, AClosingSubscriberThatCancelsKeepsTheWindowWithoutAQuestion) {
    MakeDirty();
    // Sender and receiver live on the same thread, so the lambda runs during the emit and its
    // Cancel is already set when the window looks at the arguments. The empty box list shows that
    // subscribers can veto before the user is asked.
    QObject::connect(window.get(), &ReferenceDataEditorWindow::Closing, window.get(),
                     [](WindowClosingArgs& args) { args.Cancel = true; });
    window->close();
    ProcessEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs->Boxes.empty());
}

// Nothing is dirty until the typed name is committed, so the close has to commit the open cell
// before it decides whether to ask. No answer is queued, and the last check relies on the fake's
// reply in that case not closing the window.
TEST_F(NatalWindowFixture, AnOpenEditWithNewTextMakesTheTitleBarCloseAsk) {
    QLineEdit* box = OpenCell(0, "Name");
    ASSERT_NE(box, nullptr);
    TypeInto(box, "Delta");
    window->close();
    ProcessEvents();
    EXPECT_EQ(Vm().Items()[0]->Name(), "Delta");
    EXPECT_EQ(dialogs->OfKind("YesNoCancel").size(), 1u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(NatalWindowFixture, AHeaderClickDoesNotSort) {
    auto* header = Grid().horizontalHeader();
    // The click lands 10 pixels inside the first section, away from its edge, where a header could
    // take the press as the start of a resize.
    TestSupport::Click(*header, QPoint(header->sectionPosition(0) + 10, header->height() / 2));
    ProcessEvents();
    EXPECT_EQ(CellText(0, "Name"), "Charlie");
    EXPECT_EQ(CellText(1, "Name"), "alpha");
    EXPECT_EQ(CellText(2, "Name"), "Bravo");
}

TEST_F(NatalWindowFixture, DateAndTimeCellsSelectTheirWholeTextSoTypingReplacesIt) {
    for (const char* header : {"Natal Date", "Natal Time"}) {
        SCOPED_TRACE(header);
        auto* box = qobject_cast<Controls::Core::MaskedTextBox*>(OpenCell(1, header));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), box->text());
        EXPECT_FALSE(box->text().isEmpty());
        // Committing the unchanged text closes this editor before the next column's is opened.
        Grid().CommitEdit();
    }
    // Typing the digits of a date in the box's own order replaces the whole date.
    auto* date = OpenCell(1, "Natal Date");
    // The digits follow the box's own pattern, so the test holds for any order of day, month and
    // year. With MM/dd/yyyy they become 11072021. The slashes are dropped because only digits are
    // typed. TypeText is used without selecting first, so the old date is replaced only if the
    // cell selected it on opening.
    const QString pattern = Controls::Core::DataGridDateBox::DateTextConverter.Pattern();
    QString digits = pattern;
    digits.replace("yyyy", "2021").replace("MM", "11").replace("dd", "07").remove('/');
    TestSupport::TypeText(*date, digits);
    Grid().CommitEdit();
    ProcessEvents();
    EXPECT_EQ(Vm().Items()[1]->NatalDate(), QDate(2021, 11, 7));
    auto* time = OpenCell(1, "Natal Time");
    // The six digits read as 01:30:00, which is the 90 minutes expected below.
    TestSupport::TypeText(*time, "013000");
    Grid().CommitEdit();
    ProcessEvents();
    EXPECT_EQ(Vm().Items()[1]->NatalTime(), std::chrono::minutes(90));
}

TEST_F(NatalWindowFixture, ABadDateKeepsTheOldValueAndShowsTheError) {
    const QDate before = Vm().Items()[0]->NatalDate();
    auto* box = OpenCell(0, "Natal Date");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "NatalDateDataGridDateBox");
    // Eight digits fill the date box but form no date, so the rejection comes at commit and not
    // from missing characters.
    TestSupport::TypeText(*box, "99999999");
    // The text is copied before the commit, which ends the edit and may take the box with it. The
    // error message has to quote exactly what was in it.
    const QString typed = box->text();
    Grid().CommitEdit();
    ProcessEvents();
    EXPECT_EQ(Vm().Items()[0]->NatalDate(), before);
    const QString pattern = Controls::Core::DataGridDateBox::DateTextConverter.Pattern();
    EXPECT_EQ(Grid().model()->index(0, Column("Natal Date")).data(EditorRoles::ValidationErrorRole).toString(),
              "'" + typed + "' is not a date in the form " + pattern + ".");
    // A rejected entry never reaches the record, so there is nothing to save.
    EXPECT_FALSE(Vm().IsDirty());
}

// All cases edit row 2 in turn, and their order matters: 95 must fall back to 40.7 before -90
// replaces it. Latitude 95 and longitude 181 lie outside the limits of 90 and 180, "abc" is no
// number, and -90 shows that the limit itself is accepted.
TEST_F(NatalWindowFixture, OutOfRangeCoordinatesRevertWhenTheEditEnds) {
    struct Case {
        const char* header;
        const char* typed;
        QString shown;
    };
    const Case cases[] = {{"Latitude", "95", "40.7"},     {"Longitude", "181", "-74"},
                          {"Latitude", "-90", "-90"},     {"Height (ft)", "abc", "33"},
                          {"Longitude", "-73.5", "-73.5"},  {"Height (ft)", "1772.5", "1772.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.typed);
        auto* box = OpenCell(2, c.header);
        ASSERT_NE(box, nullptr);
        TypeInto(box, c.typed);
        Grid().CommitEdit();
        ProcessEvents();
        EXPECT_EQ(CellText(2, c.header), c.shown);
    }
    // The cells show text, so the stored number is checked once as well. It still holds the -90
    // from the third case.
    EXPECT_EQ(Vm().Items()[2]->Latitude(), -90);
}

TEST_F(NatalWindowFixture, FlaggedTimesShowTheirWarningSignInBothThemes) {
    // In New York the clocks went back from 2:00 to 1:00 on 7 November 2021, so 1:30 (90 minutes)
    // came twice. On 14 March they jumped from 2:00 to 3:00, so 2:30 (150 minutes) never came. Row
    // 2 keeps noon on 1 June 1990 and must show no sign.
    Vm().Items()[0]->SetNatalDate(QDate(2021, 11, 7));
    Vm().Items()[0]->SetNatalTime(std::chrono::minutes(90));
    Vm().Items()[1]->SetNatalDate(QDate(2021, 3, 14));
    Vm().Items()[1]->SetNatalTime(std::chrono::minutes(150));
    ProcessEvents();
    const QModelIndex repeated = Grid().model()->index(0, Column("Natal Time"));
    const QModelIndex skipped = Grid().model()->index(1, Column("Natal Time"));
    EXPECT_EQ(repeated.data(EditorRoles::IndicatorsRole).toInt(), EditorRoles::AmbiguousIndicator);
    EXPECT_EQ(skipped.data(EditorRoles::IndicatorsRole).toInt(), EditorRoles::NonexistentIndicator);
    EXPECT_EQ(Grid().model()->index(2, Column("Natal Time")).data(EditorRoles::IndicatorsRole).toInt(), 0);

    // The sign is drawn in the caution colour right after the time.
    auto* delegate = qobject_cast<EditorCellDelegate*>(Grid().itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The delegate works out the sign's place from the cell's rectangle and font, so both are
    // taken from the grid to match what it painted.
    QStyleOptionViewItem option;
    option.rect = Grid().visualRect(repeated);
    option.font = Grid().font();
    const QRect sign = delegate->IndicatorRects(option, repeated).first;
    ASSERT_FALSE(sign.isEmpty());
    EXPECT_LE(sign.right(), option.rect.right());
    // The cell rectangles are relative to the viewport, so the viewport is grabbed and not the
    // whole grid, whose picture would be offset by the header.
    const QImage image = TestSupport::Grab(*Grid().viewport());
    const QColor caution = look.Theme().Color(QStringLiteral("SystemFillColorCaution"));
    bool found = false;
    for (int x = sign.left(); x <= sign.right() && !found; ++x)
        for (int y = sign.top(); y <= sign.bottom() && !found; ++y)
            found = TestSupport::ColorNear(image.pixelColor(x, y), caution, 40);
    EXPECT_TRUE(found) << "no caution-coloured pixel in the sign's place";

    // Resting the pointer on a sign explains it.
    const struct {
        QModelIndex cell;
        const char* text;
    } tips[] = {
        {repeated, "This time occurred twice (clocks were set back). Saving will ask which occurrence is meant."},
        {skipped, "This time never occurred (clocks skipped over it). Saving will confirm the adjusted time."},
    };
    for (const auto& tip : tips) {
        QStyleOptionViewItem at;
        at.rect = Grid().visualRect(tip.cell);
        at.font = Grid().font();
        // The two rectangles belong to separate signs, and a cell may show just one. Uniting with
        // an empty QRect gives the other unchanged, so the same line finds the place for either
        // cell.
        const QRect place = delegate->IndicatorRects(at, tip.cell).first.united(delegate->IndicatorRects(at, tip.cell).second);
        ASSERT_FALSE(place.isEmpty()) << tip.text;
        const QPoint centre = place.center();
        // The help event is sent directly, which spares the test the real hover delay.
        QHelpEvent help(QEvent::ToolTip, centre, Grid().viewport()->mapToGlobal(centre));
        QApplication::sendEvent(Grid().viewport(), &help);
        ProcessEvents();
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(tip.text));
        QToolTip::hideText();
    }
    TestSupport::GrabToPngInBothThemes(*window, look.Theme(), "natal-records-editor");
}

TEST(LocationsEditorWindow, TheWindowCarriesItsNamesAndGrabsInBothThemes) {
    Orrivel::AppTheme look{ThemeVariant::Light};
    auto locations = std::make_shared<FakeLocations>();
    locations->Items().Add(std::make_shared<Location>("Paris", "Europe/Paris", 48.8566, 2.3522, 115));
    locations->Items().Add(std::make_shared<Location>("Tokyo", "Asia/Tokyo", 35.6762, 139.6503, 131));
    // As a local declared last, the window is destroyed before the theme and the locations it was
    // built on.
    LocationsEditorView window(locations, std::make_shared<FakeDialogs>(), std::make_shared<FakeLocationsExchange>(),
                               nullptr, std::make_shared<FakeZones>(), std::make_shared<FakePicker>());
    TestSupport::ShowAndWait(window);
    TestSupport::FinishEntranceFades();
    EXPECT_EQ(window.windowTitle(), "Locations Editor");
    EXPECT_EQ(window.objectName(), "LocationsEditorWindow");
    EXPECT_EQ(window.size(), QSize(800, 500));
    auto& grid = Require<ReferenceDataEditorGrid>(window, "LocationsDataGrid");
    QStringList headers;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        headers << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{"Name", "Latitude", "Longitude", "Height (feet)"}));
    // The columns fill the grid's width.
    int total = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c) total += grid.horizontalHeader()->sectionSize(c);
    // The tolerance allows one pixel of rounding for each of the four columns.
    EXPECT_NEAR(total, grid.viewport()->width(), 4);
    EXPECT_NE(TestSupport::FindActionByAutomationId("LocationsEditorFileMenuItem", &window), nullptr);
    TestSupport::GrabToPngInBothThemes(window, look.Theme(), "locations-editor");
}
