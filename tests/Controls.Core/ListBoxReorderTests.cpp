/*
 * Reorders the rows of a QListView by mouse drag and by Alt+arrow key. One fixture holds a
 * four-row model, the list and an overlay in a shown window, plus a move callback that records
 * each (from, to) pair and applies it to the model. No platform drag loop runs: DragFrom sends
 * mouse events, the helper calls the fixture's start callback, and that runs duringDrag, which
 * sends drag and drop events to the viewport. Keyboard tests build their helper on the same list
 * and look at moves, current row and keys let through.
 */
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/ListBoxDragReorder.h"
#include "Controls.Core/ListBoxKeyboardReorder.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

#include "TestSupport/RecordingLogger.h"
#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Lumo;
using namespace Lumo::Controls::Core;
using TestSupport::ProcessEvents;

namespace {

using Move = std::pair<int, int>;

// Records the keys that get past the reorder helper's filter.
struct KeyRecorder : QObject {
    std::vector<int> Keys;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Other keys, such as a press of Alt itself, are left out so that tests can compare the
        // whole list.
        if (key == Qt::Key_Up || key == Qt::Key_Down) Keys.push_back(key);
        return false;
    }
};

// The model is declared before the window and so outlives the view that uses it. The window owns
// the list and the overlay as their parent.
struct ReorderFixture : ::testing::Test {
    QStandardItemModel model;
    QWidget window;
    QListView* list = new QListView(&window);
    QWidget* overlay = new QWidget(&window);
    KeyRecorder recorder;
    std::vector<Move> moves;
    int dragsStarted = 0;
    // Runs inside the start callback, so it can look at the ghost and send drops before the drag
    // ends.
    std::function<void()> duringDrag;
    std::function<void()> failDrag;

    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D"}) {
            auto* row = new QStandardItem(QString::fromLatin1(name));
            row->setData(QString::fromLatin1(name), DataGridItems::RowItemRole);
            model.appendRow(row);
        }
        list->setModel(&model);
        list->setGeometry(10, 10, 200, 200);
        list->viewport()->setAcceptDrops(true);
        // Installed before any helper exists. Qt runs the newest filter first, so a key the helper
        // consumes never gets to the recorder.
        list->installEventFilter(&recorder);
        overlay->setGeometry(0, 0, 400, 300);
        // The overlay covers the whole window above the list, so it must let the mouse through to
        // the rows.
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        window.resize(400, 300);
        TestSupport::ShowAndWait(window);
    }

    // The target index counts after the removal. With A B C D, MoveRow(1, 3) takes out B, leaving
    // A C D, and inserts it at 3: A C D B.
    void MoveRow(int from, int to) {
        moves.emplace_back(from, to);
        auto row = model.takeRow(from);
        model.insertRow(to, row);
    }

    std::unique_ptr<ListBoxDragReorder<QString>> MakeDrag(int ghostWidth = 230, bool ghost = true) {
        return std::make_unique<ListBoxDragReorder<QString>>(
            *list, *overlay, ghostWidth,
            ghost ? ListBoxDragReorder<QString>::GhostContentFactory([](const QString& item) { return new QLabel(item); })
                  : ListBoxDragReorder<QString>::GhostContentFactory(),
            [this](int from, int to) { MoveRow(from, to); },
            [this](const QMouseEvent&, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
                ++dragsStarted;
                EXPECT_EQ(data->text(), "listBoxDragReorder");
                EXPECT_EQ(allowed, Qt::MoveAction);
                if (failDrag) failDrag();
                if (duringDrag) duringDrag();
                return Qt::MoveAction;
            });
    }

    QPoint RowCentre(int row) { return list->visualRect(model.index(row, 0)).center(); }
    QPoint BelowTheLastRow() { return list->visualRect(model.index(3, 0)).bottomLeft() + QPoint(20, 40); }

    // Sends a drag enter or move and tells whether it was accepted as a move. The event offers
    // copy as well, so being accepted is not enough; the drop action must be Move.
    bool SendDragMove(QPoint pos, QEvent::Type type = QEvent::DragMove) {
        QMimeData data;
        data.setText("foreign");
        QDragMoveEvent event(pos, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }
    // Qt routes a drop to the widget that accepted the drag enter, so an accepted enter has to
    // come first.
    void SendDrop(QPoint pos) {
        QMimeData data;
        data.setText("listBoxDragReorder");
        QDropEvent event(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    // The default offset of 12 pixels is past the 4-pixel threshold. The whole drag, duringDrag
    // included, runs within MoveTo, so the release arrives when it is already over.
    void DragFrom(int row, QPoint offset = {0, 12}) {
        const QPoint start = RowCentre(row);
        TestSupport::Press(*list->viewport(), start);
        TestSupport::MoveTo(*list->viewport(), start + offset);
        TestSupport::Release(*list->viewport(), start + offset);
    }
};

struct DropCase {
    const char* name;
    int draggedRow;
    int targetRow; // -1: empty space below the items
    std::optional<Move> expected;
};

// gtest builds a new fixture for each case, so no case sees the row order another one left.
class Drops : public ReorderFixture, public ::testing::WithParamInterface<DropCase> {};

} // namespace

TEST_P(Drops, MoveTheDraggedItemToTheTargetOrTheEnd) {
    const auto& c = GetParam();
    auto drag = MakeDrag();
    duringDrag = [&] {
        const QPoint target = c.targetRow >= 0 ? RowCentre(c.targetRow) : BelowTheLastRow();
        SendDragMove(target, QEvent::DragEnter);
        SendDrop(target);
    };
    DragFrom(c.draggedRow);
    EXPECT_EQ(dragsStarted, 1);
    if (c.expected) {
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], *c.expected);
    } else {
        EXPECT_TRUE(moves.empty());
    }
    EXPECT_FALSE(drag->DraggedItem().has_value());
}

// Dropping on empty space means the last index: row 1 goes to 3, while row 3 would go to 3 as
// well, so no move is reported.
INSTANTIATE_TEST_SUITE_P(ListBoxDragReorder, Drops,
                         ::testing::Values(DropCase{"OntoALaterItem", 1, 3, Move{1, 3}},
                                           DropCase{"OntoAnEarlierItem", 2, 0, Move{2, 0}},
                                           DropCase{"OntoItself", 1, 1, std::nullopt},
                                           DropCase{"BelowTheLastItemMovesToTheEnd", 1, -1, Move{1, 3}},
                                           DropCase{"TheLastItemBelowItselfStays", 3, -1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReorderFixture, ADragStartsOnlyBeyondFourPixelsAndOnlyOnce) {
    auto drag = MakeDrag();
    const QPoint start = RowCentre(0);
    TestSupport::Press(*list->viewport(), start);
    // Each axis is measured by itself: this point is about 5.7 pixels away, but neither axis
    // exceeds 4, so no drag starts.
    TestSupport::MoveTo(*list->viewport(), start + QPoint(4, -4));
    EXPECT_EQ(dragsStarted, 0);
    TestSupport::MoveTo(*list->viewport(), start + QPoint(5, 0));
    EXPECT_EQ(dragsStarted, 1);
    // The press has been used up by the first drag, so moving further must not start another.
    TestSupport::MoveTo(*list->viewport(), start + QPoint(30, 0));
    TestSupport::Release(*list->viewport(), start + QPoint(30, 0));
    EXPECT_EQ(dragsStarted, 1);

    TestSupport::Press(*list->viewport(), start);
    TestSupport::MoveTo(*list->viewport(), start + QPoint(0, 5));
    TestSupport::Release(*list->viewport(), start + QPoint(0, 5));
    EXPECT_EQ(dragsStarted, 2);

    // A release before the threshold forgets the press.
    TestSupport::Press(*list->viewport(), start);
    TestSupport::Release(*list->viewport(), start);
    TestSupport::MoveTo(*list->viewport(), start + QPoint(0, 20));
    EXPECT_EQ(dragsStarted, 2);
}

TEST_F(ReorderFixture, ARightButtonPressNeverStartsADrag) {
    auto drag = MakeDrag();
    const QPoint start = RowCentre(1);
    TestSupport::Press(*list->viewport(), start, Qt::RightButton);
    TestSupport::MoveTo(*list->viewport(), start + QPoint(0, 30));
    TestSupport::Release(*list->viewport(), start + QPoint(0, 30), Qt::RightButton);
    EXPECT_EQ(dragsStarted, 0);
}

TEST_F(ReorderFixture, TheGhostIsTranslucentFollowsFromTheSecondDragOverAndIsRemoved) {
    Lumo::PresentationServices::ThemeManager theme(Lumo::PresentationServices::ThemeVariant::Light);
    theme.ApplicationResources().Add("DragGhostBackgroundColor", QColor(0x20, 0x40, 0x60, 0x20));
    auto drag = MakeDrag();
    drag->Theme = &theme;
    EXPECT_EQ(drag->GhostBackground(), QColor(0x20, 0x40, 0x60, 0x20));
    QPoint placed, afterFirst, afterSecond;
    duringDrag = [&] {
        QWidget* ghost = drag->Ghost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->parentWidget(), overlay);
        EXPECT_EQ(ghost->width(), 230);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(ghost->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_DOUBLE_EQ(effect->opacity(), 0.55);
        placed = ghost->pos();
        // The first drag-over does not move the ghost, even though the pointer is now over row 2.
        SendDragMove(RowCentre(2), QEvent::DragEnter);
        afterFirst = ghost->pos();
        SendDragMove(RowCentre(3));
        afterSecond = ghost->pos();
        TestSupport::GrabToPng(window, "list-drag-ghost");
        SendDrop(RowCentre(3));
    };
    DragFrom(0);
    EXPECT_EQ(afterFirst, placed);
    // The second one moves the ghost by the whole distance from where the drag started, which is
    // DragFrom's 12 pixels below the centre of row 0. With rows 20 pixels high that would be 60 -
    // 12 = 48.
    EXPECT_EQ(afterSecond.y() - placed.y(), RowCentre(3).y() - (RowCentre(0).y() + 12));
    EXPECT_EQ(drag->Ghost(), nullptr);
    // Looked up by object name too, as a cleared pointer alone would not show that the widget has
    // left the overlay.
    EXPECT_EQ(overlay->findChild<QWidget*>("ListBoxDragGhost"), nullptr);
}

TEST_F(ReorderFixture, WithoutAGhostFactoryOrThemeTheDragStillWorks) {
    auto drag = MakeDrag(230, false);
    EXPECT_FALSE(drag->GhostBackground().has_value());
    duringDrag = [&] {
        EXPECT_EQ(drag->Ghost(), nullptr);
        SendDragMove(RowCentre(2), QEvent::DragEnter);
        SendDrop(RowCentre(2));
    };
    DragFrom(0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], Move(0, 2));
}

// If the helper let the exception out, DragFrom would throw and end the test. The runtime_error is
// logged as an error, the DragDropServiceException as a warning; the second entry also shows that
// a new drag can start after a failed one.
TEST_F(ReorderFixture, AFailingDragIsLoggedNeverPassedOnAndLeavesNoGhost) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    auto drag = MakeDrag();
    drag->Logger = logger;
    failDrag = [] { throw std::runtime_error("no drag today"); };
    DragFrom(1);
    EXPECT_EQ(drag->Ghost(), nullptr);
    EXPECT_FALSE(drag->DraggedItem().has_value());
    EXPECT_EQ(overlay->findChild<QWidget*>("ListBoxDragGhost"), nullptr);
    failDrag = [] { throw DragDropServiceException("the drag service gave up"); };
    DragFrom(1);
    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Level, Logging::LogLevel::Error);
    EXPECT_EQ(entries[0].Message, "List reorder drag-and-drop failed");
    EXPECT_EQ(entries[1].Level, Logging::LogLevel::Warning);
    EXPECT_EQ(entries[1].Message, "List reorder drag was aborted by the drag-drop subsystem");
    EXPECT_EQ(overlay->findChild<QWidget*>("ListBoxDragGhost"), nullptr);
}

TEST_F(ReorderFixture, ADragFromElsewhereIsRefusedAndItsDropDoesNothing) {
    auto drag = MakeDrag();
    EXPECT_FALSE(SendDragMove(RowCentre(1), QEvent::DragEnter));
    EXPECT_FALSE(SendDragMove(RowCentre(2)));
    // This drop carries the helper's own text, yet without a drag started from this list nothing
    // may move.
    SendDrop(RowCentre(2));
    EXPECT_TRUE(moves.empty());
}

namespace {

struct ResolveCase {
    const char* name;
    int selectedRow; // -1: nothing selected
    int direction;
    std::optional<std::tuple<QString, int, int>> expected;
};

class KeyboardResolve : public ReorderFixture, public ::testing::WithParamInterface<ResolveCase> {};

} // namespace

TEST_P(KeyboardResolve, FindsTheSelectedItemAndItsTarget) {
    const auto& c = GetParam();
    ListBoxKeyboardReorder<QString> reorder(*list, [this](int from, int to) { MoveRow(from, to); });
    if (c.selectedRow >= 0) list->setCurrentIndex(model.index(c.selectedRow, 0));
    EXPECT_EQ(reorder.TryResolveMove(c.direction), c.expected);
}

// The target is the row plus the direction and has to stay within 0 to 3: row 2 with -1 gives 1,
// while row 3 with 1 would give 4 and yields nothing.
INSTANTIATE_TEST_SUITE_P(ListBoxKeyboardReorder, KeyboardResolve,
                         ::testing::Values(ResolveCase{"UpFromTheFirst", 0, -1, std::nullopt},
                                           ResolveCase{"DownFromTheFirst", 0, 1, std::make_tuple(QString("A"), 0, 1)},
                                           ResolveCase{"DownFromTheLast", 3, 1, std::nullopt},
                                           ResolveCase{"UpFromTheThird", 2, -1, std::make_tuple(QString("C"), 2, 1)},
                                           ResolveCase{"NoDirection", 1, 0, std::nullopt},
                                           ResolveCase{"NothingSelected", -1, 1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReorderFixture, RepeatedAltDownWalksTheItemDownAndKeepsTheFocus) {
    // MoveRow takes the row out and puts it back, which moves the list's current index off the
    // item, so it has to be set again after each move.
    ListBoxKeyboardReorder<QString> reorder(*list, [this](int from, int to) { MoveRow(from, to); });
    list->setFocus();
    list->setCurrentIndex(model.index(0, 0));
    for (int i = 0; i < 3; ++i) {
        TestSupport::PressKey(*list, Qt::Key_Down, Qt::AltModifier);
        ProcessEvents();
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(list->currentIndex().row(), i + 1);
        EXPECT_EQ(list->currentIndex().data().toString(), "A");
    }
    EXPECT_EQ(moves, (std::vector<Move>{{0, 1}, {1, 2}, {2, 3}}));
    // Alt+Down on the last item is consumed and moves nothing.
    TestSupport::PressKey(*list, Qt::Key_Down, Qt::AltModifier);
    ProcessEvents();
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_TRUE(recorder.Keys.empty());
}

TEST_F(ReorderFixture, OtherKeyCombinationsAreLeftToTheList) {
    ListBoxKeyboardReorder<QString> reorder(*list, [this](int from, int to) { MoveRow(from, to); });
    list->setFocus();
    list->setCurrentIndex(model.index(0, 0));
    TestSupport::PressKey(*list, Qt::Key_Up, Qt::AltModifier); // first item: consumed, nothing moves
    EXPECT_TRUE(recorder.Keys.empty());
    list->setCurrentIndex(model.index(2, 0));
    // Without Alt the list handles the key itself and only the current row changes, from 2 to 1.
    TestSupport::PressKey(*list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), 1);
    TestSupport::PressKey(*list, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    ProcessEvents();
    EXPECT_TRUE(moves.empty());
    // One entry is the plain Up, the other Ctrl+Alt+Up; the recorder does not keep modifiers.
    EXPECT_EQ(recorder.Keys, (std::vector<int>{Qt::Key_Up, Qt::Key_Up}));
}
