/*
 * Drives the drop-down as a user would, with keys, clicks and the wheel, and checks its open
 * state, highlight, selection, focus and drawing. The window counts the commits signalled by the
 * control, so a test can tell a real choice from a mere highlight. Keys go to the open pop-up
 * first and otherwise to the focused widget, which is why most keyboard tests begin by focusing
 * the drop-down. A second fixture repeats the drawing checks in both themes.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownList.h"
#include "Library/INamedItem.h"

#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;
using namespace TestSupport;

namespace {

// The smallest named item the list accepts: it holds a fixed name and nothing else.
class NamedPlace final : public Lumo::Library::Interfaces::INamedItem {
public:
    explicit NamedPlace(std::string name) : m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }

private:
    std::string m_name;
};

QString NameOf(const QVariant& item) {
    const auto named = DropdownItems::Named(item);
    return named ? QString::fromStdString(named->Name()) : QStringLiteral("<none>");
}

// Places the drop-down between two line edits, so that Tab and Shift+Tab each have a known widget
// to land on.
class DropdownWindow : public QWidget {
public:
    DropdownWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        before = new QLineEdit(this);
        dropdown = new Dropdown(this);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(dropdown);
        layout->addWidget(after);
        layout->addStretch();
        dropdown->setFixedWidth(180);
        resize(220, 160);
        // Three named rows and, last, one that is not a named item.
        items = {DropdownItems::FromNamed(std::make_shared<NamedPlace>("Greenwich")),
                 DropdownItems::FromNamed(std::make_shared<NamedPlace>("Kyoto")),
                 DropdownItems::FromNamed(std::make_shared<NamedPlace>("Lima")), QVariant(42)};
        dropdown->SetItemsSource(items);
        // The host sets the text separately from the selection. It stays Greenwich whatever is
        // chosen, which lets tests tell the two apart.
        dropdown->SetText(QStringLiteral("Greenwich"));
        // Connected after the items and the text are set, so the count starts at 0 with the
        // control ready for use.
        QObject::connect(dropdown, &Dropdown::SelectedItemChanged, dropdown, [this](const QVariant& v) {
            ++commits;
            committed = v;
        });
    }
    QLineEdit* before;
    Dropdown* dropdown;
    QLineEdit* after;
    QVariantList items;
    int commits = 0;
    QVariant committed;
};

struct DropdownTest : ::testing::Test {
    Orrivel::AppTheme look{ThemeVariant::Light};
    DropdownWindow window;
    void SetUp() override {
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        ShowAndWait(window);
        // Starts each test with the focus outside the drop-down, so that it is unfocused until a
        // test changes that.
        window.before->setFocus();
        ProcessEvents();
    }
    void TearDown() override {
        // Some tests end with the list open. It is closed before the window is destroyed, since an
        // open pop-up is application-wide and receives the keys.
        if (window.dropdown->IsDropDownOpen()) window.dropdown->PopupPart()->Close();
        ProcessEvents();
    }
    // A key as the keyboard delivers it: to the open pop-up, or else to the focused widget.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget()) target = target->focusWidget();
        if (!target) target = QApplication::focusWidget();
        // A failed assertion here leaves only this helper and not the calling test, which goes on
        // to its own checks.
        ASSERT_NE(target, nullptr);
        PressKey(*target, key, modifiers);
        ProcessEvents();
    }
    void FocusDropdown() {
        window.dropdown->ComboBoxPart()->setFocus(Qt::TabFocusReason);
        ProcessEvents();
    }
    Dropdown& d() { return *window.dropdown; }
};

TEST_F(DropdownTest, TheControlIsFoundByItsAutomationIds) {
    EXPECT_NE(Find<Dropdown>(window, "DropdownControl"), nullptr);
    EXPECT_NE(Find<DropdownComboBox>(window, "DropdownComboBox"), nullptr);
    EXPECT_NE(Find<QLineEdit>(window, "DropdownTextBox"), nullptr);
    EXPECT_EQ(d().height(), 24);
    EXPECT_TRUE(d().TextBoxPart()->isReadOnly());
}

// The combo box's own list window is never shown, so a theme switch builds no menu to colour it; the
// field still takes the new variant's colours.
TEST_F(DropdownTest, ASwitchBuildsNoMenuForTheUnshownListOfTheComboBox) {
    // Installed on the application, so it sees the events of every widget. It counts polish events
    // of menus, which a widget gets when it is first styled, and returns false to let each event
    // pass on.
    class MenuPolishes final : public QObject {
    public:
        int Count = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Polish && watched->inherits("QMenu")) ++Count;
            return false;
        }
    } menus;
    qApp->installEventFilter(&menus);
    look.Theme().SetVariant(ThemeVariant::Dark);
    qApp->removeEventFilter(&menus);
    ProcessEvents();
    EXPECT_EQ(menus.Count, 0);
    EXPECT_EQ(d().ComboBoxPart()->Background(), look.Theme().Color("ControlFillColorDefault"));
}

// The face skips the combo box's own work on a style change that leaves its geometry as it was (a
// theme switch only recolours), but not on one that changes it: a sheet with other padding resizes it.
TEST_F(DropdownTest, OnlyAStyleChangeThatMovesTheFaceLaysItOutAgain) {
    DropdownComboBox* face = d().ComboBoxPart();
    const QSize hint = face->sizeHint();
    look.Theme().SetVariant(ThemeVariant::Dark);
    ProcessEvents();
    EXPECT_EQ(face->sizeHint(), hint);
    EXPECT_EQ(face->Background(), look.Theme().Color("ControlFillColorDefault"));

    // A sheet set on the window reaches the combo box as its descendant. The hint has to grow by
    // more than 30 rather than the full 40, which leaves room for the padding already there.
    window.setStyleSheet(QStringLiteral("QComboBox { padding-left: 40px; }"));
    ProcessEvents();
    EXPECT_GT(face->sizeHint().width(), hint.width() + 30) << "the wider padding reaches the size";
    window.setStyleSheet(QString());
    ProcessEvents();
}

TEST_F(DropdownTest, DownAndUpOpenWithTheFirstOrLastRowHighlighted) {
    FocusDropdown();
    Key(Qt::Key_Down);
    ASSERT_TRUE(d().IsDropDownOpen());
    EXPECT_EQ(d().HighlightedIndex(), 0);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(d().IsDropDownOpen());
    Key(Qt::Key_Up);
    ASSERT_TRUE(d().IsDropDownOpen());
    EXPECT_EQ(d().HighlightedIndex(), 3);
    Key(Qt::Key_Escape);

    // An empty list still opens, but with no row to highlight the index is -1.
    d().SetItemsSource({});
    Key(Qt::Key_Down);
    EXPECT_TRUE(d().IsDropDownOpen());
    EXPECT_EQ(d().HighlightedIndex(), -1);
}

TEST_F(DropdownTest, AListOpenedByAClickHighlightsFromNothing) {
    Click(*d().ComboBoxPart());
    ASSERT_TRUE(d().IsDropDownOpen());
    // A list opened with the mouse has no highlight. From there Down goes to the first row and Up
    // to the last, just as when these keys open the list.
    EXPECT_EQ(d().HighlightedIndex(), -1);
    Key(Qt::Key_Down);
    EXPECT_EQ(d().HighlightedIndex(), 0);
    Key(Qt::Key_Escape);
    Click(*d().ComboBoxPart());
    Key(Qt::Key_Up);
    EXPECT_EQ(d().HighlightedIndex(), 3);
}

TEST_F(DropdownTest, UpOnTheFirstRowClosesAndDownOnTheLastStays) {
    FocusDropdown();
    // Up opens the list on row 3 and Down stays there. Three more presses of Up reach row 0, and
    // the next one closes the list without a commit.
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(d().HighlightedIndex(), 3) << "no wrap past the last row";
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(d().HighlightedIndex(), 0);
    Key(Qt::Key_Up);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(window.commits, 0);
}

TEST_F(DropdownTest, EnterCommitsOnlyAHighlightedNamedRow) {
    // Enter is tried in three states: no highlight, the unnamed row 3 and the named row 2. The
    // first two leave the list open and the count at 0; only the last commits and closes.
    Click(*d().ComboBoxPart());
    Key(Qt::Key_Return);
    EXPECT_TRUE(d().IsDropDownOpen()) << "Enter with no highlight leaves the list open";
    EXPECT_EQ(window.commits, 0);

    Key(Qt::Key_Up);  // the unnamed row
    Key(Qt::Key_Return);
    EXPECT_TRUE(d().IsDropDownOpen());
    EXPECT_EQ(window.commits, 0);

    Key(Qt::Key_Up);  // Lima
    Key(Qt::Key_Return);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(window.commits, 1);
    EXPECT_EQ(NameOf(d().SelectedItem()), "Lima");
    EXPECT_EQ(d().TextBoxPart()->text(), "Greenwich") << "the face shows the host's text";
}

TEST_F(DropdownTest, TabAndShiftTabCommitAndMoveTheFocusOn) {
    FocusDropdown();
    // The first Down opens the list on row 0 and the second moves to row 1, so Tab commits Kyoto
    // and goes on to the next field. The second pass stays on row 0 and goes backwards with
    // Greenwich.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(NameOf(d().SelectedItem()), "Kyoto");
    EXPECT_EQ(QApplication::focusWidget(), window.after);

    FocusDropdown();
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(NameOf(d().SelectedItem()), "Greenwich");
    EXPECT_EQ(QApplication::focusWidget(), window.before);
    EXPECT_EQ(window.commits, 2);
}

TEST_F(DropdownTest, TabOnTheUnnamedRowClosesWithoutCommitting) {
    FocusDropdown();
    Key(Qt::Key_Up);
    // Tab differs from Enter on this row: it commits nothing either, but it closes the list and
    // moves the focus on.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(window.commits, 0);
    EXPECT_EQ(QApplication::focusWidget(), window.after);
}

TEST_F(DropdownTest, EscapeAndUpOnTheFirstRowKeepTheSelection) {
    // Selecting from code is not counted as a commit: the count is still 0 at the end. It gives
    // the test a selection that cancelling must leave alone.
    d().SetSelectedItem(window.items[1]);
    FocusDropdown();
    Key(Qt::Key_Down);
    Key(Qt::Key_Escape);
    EXPECT_EQ(NameOf(d().SelectedItem()), "Kyoto");
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(NameOf(d().SelectedItem()), "Kyoto");
    EXPECT_EQ(d().TextBoxPart()->text(), "Greenwich");
    EXPECT_EQ(window.commits, 0);
}

TEST_F(DropdownTest, ClickingARowCommitsItEvenWhenHighlighted) {
    FocusDropdown();
    Key(Qt::Key_Down);
    // Row 1 is already highlighted when it is clicked, so the click must commit even though the
    // highlight doesn't change. The row's rectangle is in viewport coordinates, hence the click on
    // the viewport.
    Key(Qt::Key_Down);
    auto* list = d().PopupPart()->List();
    Click(*list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
    ProcessEvents();
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(NameOf(d().SelectedItem()), "Kyoto");
}

TEST_F(DropdownTest, AShortListReopensWithAllItsRowsFromTheFirstAndSizedToThem) {
    d().SetItemsSource({DropdownItems::FromNamed(std::make_shared<NamedPlace>("Geocentric")),
                        DropdownItems::FromNamed(std::make_shared<NamedPlace>("Topocentric")),
                        DropdownItems::FromNamed(std::make_shared<NamedPlace>("Heliocentric"))});
    auto* list = d().PopupPart()->List();
    // Row positions are turned into screen coordinates, so that they can be compared with the
    // rectangle of the pop-up.
    const auto rowTop = [&](int row) {
        return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).topLeft()).y();
    };
    const auto checkShowsAllRows = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(d().IsDropDownOpen());
        const QRect popup(d().PopupPart()->mapToGlobal(QPoint(0, 0)), d().PopupPart()->size());
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        // The frame is one pixel wide, so the first row starts one below the top of the pop-up,
        // and two pixels are added to the height of the rows.
        EXPECT_EQ(rowTop(0), popup.top() + 1) << "the first row sits right under the frame";
        EXPECT_EQ(list->viewport()->height(), 3 * DropdownList::RowHeight);
        EXPECT_EQ(popup.height(), 3 * DropdownList::RowHeight + 2) << "the pop-up is as high as its rows and frame";
        // QRect::bottom() is top + height - 1. With a height of three rows plus 2 that is top +
        // three rows + 1, exactly where the third row ends when the first starts at top + 1.
        EXPECT_EQ(rowTop(2) + DropdownList::RowHeight, popup.bottom()) << "no empty row below the last";
    };

    Click(*d().ComboBoxPart());
    checkShowsAllRows("first opening");
    Click(*list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
    ProcessEvents();
    ASSERT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(NameOf(d().SelectedItem()), "Heliocentric");

    // The last row was chosen with the keys too: Up opens on it.
    FocusDropdown();
    // Opening on the last row is where a list might scroll to show it. All three rows fit, so the
    // scroll bar has to stay at 0.
    Key(Qt::Key_Up);
    checkShowsAllRows("opened on the last row");
    Key(Qt::Key_Return);
    ASSERT_FALSE(d().IsDropDownOpen());

    Click(*d().ComboBoxPart());
    checkShowsAllRows("reopening");
    // A click where the first row is drawn picks the first row.
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    // Makes sure the point belongs to row 0 in the list's own view, so a wrong choice after the
    // click can't be blamed on the test's aim.
    ASSERT_EQ(list->indexAt(first).row(), 0);
    Click(*list->viewport(), first);
    ProcessEvents();
    EXPECT_EQ(NameOf(d().SelectedItem()), "Geocentric");
}

TEST_F(DropdownTest, LettersAndTheWheelWhileClosedCommitNothing) {
    FocusDropdown();
    // A plain QComboBox would jump to a row starting with K, or step on with the wheel, and change
    // its current row while closed. Here the index has to stay at -1.
    Key(Qt::Key_K);
    Wheel(*d().ComboBoxPart(), QPoint(20, 12), -120);
    ProcessEvents();
    EXPECT_EQ(d().ComboBoxPart()->currentIndex(), -1);
    EXPECT_FALSE(d().SelectedItem().isValid());
    EXPECT_EQ(window.commits, 0);
}

TEST_F(DropdownTest, ALockedDropDownOpensNothingAndHidesItsTexts) {
    // Locking disables the face, so it can't take the focus and neither the key nor the click may
    // open the list. The row texts also read as empty from the model itself, not just on screen.
    d().SetIsLocked(true);
    FocusDropdown();
    Key(Qt::Key_Down);
    Click(*d().ComboBoxPart());
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_FALSE(d().ComboBoxPart()->isEnabled());
    EXPECT_EQ(d().PopupPart()->List()->model()->index(0, 0).data().toString(), "");
    EXPECT_EQ(window.commits, 0);
}

// The frame keeps the accent from opening through choosing to closing: it never drops to its rest
// colour in between, sampled after every step the event loop takes.
TEST_F(DropdownTest, TheFrameNeverShowsItsRestColourThroughOpenChooseAndClose) {
    const QColor rest = look.Theme().Color(QStringLiteral("ControlStrokeColorDefault"));
    const QColor accent = look.Theme().Color(QStringLiteral("SystemAccentColor"));
    DropdownComboBox& combo = *d().ComboBoxPart();
    FocusDropdown();
    int samples = 0;
    auto sample = [&](const char* when) {
        // Each step runs one pass of the event loop and then checks both the drawn pixel and the
        // frame the combo box reports, so a brief flash of the rest colour is caught as well as a
        // wrong final state.
        for (int step = 0; step < 12; ++step) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const QColor border = PixelAt(combo, QPoint(combo.width() / 2, 0));
            EXPECT_FALSE(ColorNear(border, rest, 3)) << when << ", step " << step;
            EXPECT_EQ(combo.CurrentFrame().Border, accent) << when << ", step " << step;
            ++samples;
        }
    };
    sample("focused");
    Key(Qt::Key_Down);
    sample("open");
    Key(Qt::Key_Down);
    sample("highlighted");
    Key(Qt::Key_Return);
    sample("closed after choosing");
    // Four calls of twelve steps make 48 samples; this guards against the loop being cut so short
    // that it proves little.
    EXPECT_GT(samples, 40);
    EXPECT_FALSE(combo.IsDropDownOpen());
}

// Has no SetUp, so the test itself parks the pointer, shows the window and moves the focus. The
// theme comes first here too, ahead of the widgets it colours.
struct DropdownLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    DropdownWindow window;
    QString Suffix() const { return GetParam() == ThemeVariant::Dark ? "dark" : "light"; }
};

TEST_P(DropdownLookTest, GrabsClosedOpenAndLocked) {
    QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
    ShowAndWait(window);
    window.before->setFocus();
    ProcessEvents();
    Dropdown& dropdown = *window.dropdown;
    EXPECT_EQ(dropdown.TextBoxPart()->palette().color(QPalette::Text), look.Theme().Color("TextFillColorPrimary"));
    GrabToPng(window, "dropdown-closed-" + Suffix());
    GrabToPng(window, "dropdown-closed-" + Suffix() + "-x2", 2.0);
    dropdown.ComboBoxPart()->setFocus(Qt::TabFocusReason);
    PressKey(*dropdown.ComboBoxPart(), Qt::Key_Down);
    // The first Down opened the list on row 0; this one goes to the pop-up and moves the highlight
    // to row 1, the row sampled below.
    PressKey(*QApplication::activePopupWidget(), Qt::Key_Down);
    ProcessEvents();
    ASSERT_TRUE(dropdown.IsDropDownOpen());
    // The arrow is turned upside down while the list is open.
    EXPECT_DOUBLE_EQ(dropdown.ComboBoxPart()->GlyphAngle(), 180.0);
    // The highlighted row shows the light accent at 60 % over the list's background.
    auto* list = dropdown.PopupPart()->List();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    QColor accent = look.Theme().Color("SystemAccentColorLight2");
    const QColor base = look.Theme().Color("SolidBackgroundFillColorBase");
    // Blended by hand, channel by channel: 0.6 of the accent plus 0.4 of the background, so 200
    // over 50 gives 120 + 20 = 140.
    const QColor expected = QColor::fromRgbF(0.6f * accent.redF() + 0.4f * base.redF(),
                                             0.6f * accent.greenF() + 0.4f * base.greenF(),
                                             0.6f * accent.blueF() + 0.4f * base.blueF());
    // Sampled near the right end of the row to stay clear of its text.
    const QColor shown = PixelAt(*list->viewport(), QPoint(row.right() - 3, row.center().y()));
    EXPECT_TRUE(ColorNear(shown, expected, 6)) << shown.name().toStdString() << " vs " << expected.name().toStdString();
    EXPECT_EQ(row.height(), DropdownList::RowHeight);
    GrabToPng(window, "dropdown-open-face-" + Suffix());
    GrabToPng(*dropdown.PopupPart(), "dropdown-open-list-" + Suffix());
    GrabToPng(*dropdown.PopupPart(), "dropdown-open-list-" + Suffix() + "-x2", 2.0);
    // The list is closed before locking, so the last picture shows the locked face at rest.
    PressKey(*QApplication::activePopupWidget(), Qt::Key_Escape);
    ProcessEvents();
    dropdown.SetIsLocked(true);
    ProcessEvents();
    GrabToPng(window, "dropdown-locked-" + Suffix());
}

// Without a name generator the runs are numbered in the order of the values: 0 is light and 1 is
// dark.
INSTANTIATE_TEST_SUITE_P(BothThemes, DropdownLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark));

} // namespace
