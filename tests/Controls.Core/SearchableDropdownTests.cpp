/*
 * Tests the searchable dropdown at two levels. The scoring and matching functions are called
 * directly with fixed names. The widget is then driven by keys and clicks inside a small window
 * with a line edit on either side, so that focus leaving in both directions can be seen. Searches
 * wait on a timer taken from a fake clock, so a test types, advances the clock and only then reads
 * the shown items. Opening comes first in the editing tests, because typing goes to the popup. A
 * parameterised test at the end paints the open list in both themes.
 */
#include "App/Resources/AppTheme.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownList.h"
#include "Controls.Core/SearchableDropdown.h"
#include "Library/INamedItem.h"

#include "TestSupport/FakeClock.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;
using namespace TestSupport;
using namespace std::chrono_literals;

namespace {

class NamedEntry final : public Lumo::Library::Interfaces::INamedItem {
public:
    explicit NamedEntry(std::string name) : m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }

private:
    std::string m_name;
};

// Wraps a new NamedEntry in the variant form the dropdown takes. Two calls with the same name give
// two separate objects.
QVariant Item(const char* name) {
    return DropdownItems::FromNamed(std::make_shared<NamedEntry>(name));
}

// Turns items back into names so that lists can be compared as text. Each variant must hold a
// named item, since the pointer from Named is dereferenced directly.
QStringList Names(const QVariantList& items) {
    QStringList names;
    for (const auto& item : items) names << QString::fromStdString(DropdownItems::Named(item)->Name());
    return names;
}

// The cases fall from best to worst: an equal name scores 1000, a prefix 194, a run found later in
// the name 103, and letters in order but apart 39.5. A letter that is missing or out of order
// gives 0, as "sm" in "sun" does, and so does an empty query or name.
TEST(FuzzyScore, FollowsTheScoringRules) {
    struct Case {
        const char* Query;
        const char* Name;
        double Score;
    };
    for (const Case c : {Case{"mars", "mars", 1000}, Case{"ma", "mars", 194}, Case{"sun", "new sun", 103},
                         Case{"sn", "sun", 39.5}, Case{"xz", "mars", 0}, Case{"", "mars", 0}, Case{"ma", "", 0},
                         Case{"sm", "sun", 0}})
        EXPECT_DOUBLE_EQ(SearchableDropdown::CalculateFuzzyScore(QString::fromUtf8(c.Query), QString::fromUtf8(c.Name)), c.Score)
            << c.Query << " in " << c.Name;
}

// Nine of the ten names contain "ma" and Venus does not. With seven places, the last two matches
// in source order, Ma 7 and Ma 8, drop out. The upper-case query also shows that case is ignored.
TEST(FuzzyMatch, KeepsTheSevenBestWithTiesInSourceOrder) {
    QVariantList items;
    for (const char* name : {"Ma 1", "Ma 2", "Mars", "Ma 3", "Ma 4", "Ma 5", "Ma 6", "Ma 7", "Ma 8", "Venus"})
        items << Item(name);
    const QStringList found = Names(SearchableDropdown::FuzzyMatch(QStringLiteral("MA"), items));
    // "ma 1" and "mars" both score 194: the tie keeps source order.
    EXPECT_EQ(found, (QStringList{"Ma 1", "Ma 2", "Mars", "Ma 3", "Ma 4", "Ma 5", "Ma 6"}));
    // No score above zero gives an empty result, not the whole list.
    EXPECT_TRUE(SearchableDropdown::FuzzyMatch(QStringLiteral("qq"), items).isEmpty());
}

// The window under test. Its children are created in the order before, dropdown, after, which is
// also Qt's default tab order, so Tab and Shift+Tab have a known neighbour to land on. All of them
// are owned by the window through their parent.
class SearchWindow : public QWidget {
public:
    // The timer factory is passed on to the dropdown, so whoever supplies it must keep it alive as
    // long as the window.
    explicit SearchWindow(Lumo::ITimerFactory* timers) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        before = new QLineEdit(this);
        dropdown = new SearchableDropdown(this, timers);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(dropdown);
        layout->addWidget(after);
        layout->addStretch();
        dropdown->setFixedWidth(200);
        resize(240, 160);
        // The positions matter: tests refer to Albert as 0, Marie as 1 and Samuel as 4. Several
        // names share the letters m and a in different orders, which is what the search tests rely
        // on.
        for (const char* name : {"Albert", "Marie", "Mark", "Mars Landing", "Samuel", "Tomas", "Amanda", "Emma",
                                 "Ramon", "Zoe"})
            items << Item(name);
        dropdown->SetItemsSource(items);
        dropdown->SetSelectedItem(items[0]);
        // Connected after the initial selection, so commits starts at 0 and counts only the
        // changes a test causes.
        QObject::connect(dropdown, &SearchableDropdown::SelectedItemChanged, dropdown, [this](const QVariant&) { ++commits; });
    }
    QLineEdit* before;
    SearchableDropdown* dropdown;
    QLineEdit* after;
    QVariantList items;
    int commits = 0;
};

// Members are built in this order and destroyed in reverse: the theme exists before any widget,
// and the window goes before the clock it holds a pointer to.
struct SearchableDropdownTest : ::testing::Test {
    Orrivel::AppTheme look{ThemeVariant::Light};
    FakeClock clock;
    SearchWindow window{&clock};
    // Counts model resets of the open list. Open connects it, so it stays 0 in tests that never
    // open the popup.
    int listRebuilds = 0;
    void SetUp() override {
        // Parks the pointer near the screen's bottom right corner, so the starting state does not
        // depend on where an earlier test left it.
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        ShowAndWait(window);
        window.before->setFocus();
        ProcessEvents();
    }
    void TearDown() override {
        // Some tests end with the list still open, so it is closed here before the window is
        // destroyed.
        if (d().IsDropDownOpen()) d().PopupPart()->Close();
        ProcessEvents();
    }
    SearchableDropdown& d() { return *window.dropdown; }
    // Finds the widget that real typing would reach: the focused child of the active popup, else
    // the popup itself, else the application's focus widget. One of these must exist, because the
    // result is returned by reference.
    static QWidget& KeyTarget() {
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget()) target = target->focusWidget();
        if (!target) target = QApplication::focusWidget();
        return *target;
    }
    // The target is looked up for each key press, since the previous key may have opened or closed
    // the popup.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        PressKey(KeyTarget(), key, modifiers);
        ProcessEvents();
    }
    static void Type(const QString& text) {
        TypeText(KeyTarget(), text);
        ProcessEvents();
    }
    // Opens the list from the keyboard. A failed ASSERT here returns from this helper only, and
    // the calling test goes on.
    void Open() {
        d().ComboBoxPart()->setFocus(Qt::TabFocusReason);
        ProcessEvents();
        Key(Qt::Key_Down);
        ASSERT_TRUE(d().IsEditing());
        // Connected once the popup is open, so the filling done by opening is not counted. The
        // popup is the context object, which ends the connection when it is destroyed.
        QObject::connect(d().PopupPart()->List()->model(), &QAbstractItemModel::modelReset, d().PopupPart(),
                         [this] { ++listRebuilds; });
    }
    // Moves the fake clock, not real time, then delivers whatever the timers that came due have
    // queued.
    void Wait(std::chrono::milliseconds ms) {
        clock.Advance(ms);
        ProcessEvents();
    }
};

TEST_F(SearchableDropdownTest, OpeningClearsTheFaceAndEscapePutsItBack) {
    EXPECT_EQ(d().TextBoxPart()->text(), "Albert");
    Open();
    EXPECT_EQ(d().Text(), "");
    // -1 means that no row is highlighted and the search text is what the keys act on.
    EXPECT_EQ(d().HighlightedIndex(), -1);
    EXPECT_EQ(d().ShownItems().size(), 10);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(d().Text(), "Albert");
    // Escape restores the text without going through a selection change.
    EXPECT_EQ(window.commits, 0);
}

TEST_F(SearchableDropdownTest, OneResultSetArrivesThreeHundredMillisecondsAfterTheLastKey) {
    Open();
    Type("m");
    Wait(200ms);
    Type("a");
    // This is 499 ms after the m but only 299 ms after the a. A timer that the second key had not
    // restarted would have fired by now.
    Wait(299ms);
    EXPECT_EQ(listRebuilds, 0) << "a search ran before the typing paused";
    EXPECT_EQ(d().ShownItems().size(), 10);
    // Brings the pause after the a to 350 ms, past the 300 ms delay, so exactly one search has
    // run.
    Wait(51ms);  // 350 ms after the first key, 300 after the last
    EXPECT_EQ(listRebuilds, 1);
    const QStringList shown = Names(d().ShownItems());
    EXPECT_LE(shown.size(), SearchableDropdown::MaxResults);
    EXPECT_EQ(shown.front(), "Mark");  // 194, ahead of Marie's 193.5
    // Each result must have an a somewhere after its first m. Samuel and Ramon contain both
    // letters but no a after the m, so they would fail here; Emma passes with m at 1 and a at 3.
    for (const QString& name : shown) {
        const auto m = name.toLower().indexOf('m');
        EXPECT_GE(m, 0) << name.toStdString();
        EXPECT_GT(name.toLower().indexOf('a', m + 1), m) << name.toStdString();
    }
    // A further second of silence brings no second search: the timer fires once for each pause.
    Wait(1000ms);
    EXPECT_EQ(listRebuilds, 1);
}

TEST_F(SearchableDropdownTest, ClearingOrBlankingTheSearchShowsEverythingAgain) {
    Open();
    Type("zo");
    Wait(300ms);
    EXPECT_EQ(Names(d().ShownItems()), QStringList{"Zoe"});
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    // The clock has not moved since the deletions, so the text in place when the delay ends is two
    // spaces, which must count as no query.
    Type("  ");
    Wait(300ms);
    EXPECT_EQ(d().ShownItems().size(), 10);
}

TEST_F(SearchableDropdownTest, DownThenEnterCommitsTheFirstShownItem) {
    Open();
    Key(Qt::Key_Return);
    EXPECT_TRUE(d().IsDropDownOpen()) << "Enter with no highlight does nothing";
    Type("ram");
    Wait(300ms);
    Key(Qt::Key_Down);
    // The highlight counts shown rows, not source positions: Ramon is row 0 here but item 8 in the
    // source.
    EXPECT_EQ(d().HighlightedIndex(), 0);
    Key(Qt::Key_Return);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(Names({d().SelectedItem()}), QStringList{"Ramon"});
    EXPECT_EQ(d().TextBoxPart()->text(), "Ramon");
    EXPECT_EQ(window.commits, 1);
}

TEST_F(SearchableDropdownTest, UpOnTheFirstRowReturnsToTheSearchText) {
    Open();
    Type("mar");
    Wait(300ms);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(d().HighlightedIndex(), -1);
    ProcessEvents();
    // The search text comes back fully selected, so the next character typed would replace it.
    EXPECT_EQ(d().TextBoxPart()->selectedText(), "mar");
    // Up with nothing highlighted neither wraps to the last row nor closes the list.
    Key(Qt::Key_Up);
    EXPECT_EQ(d().HighlightedIndex(), -1);
    EXPECT_TRUE(d().IsDropDownOpen());
}

TEST_F(SearchableDropdownTest, TabWithoutAHighlightRestoresTheTextAndMovesOn) {
    Open();
    Type("sam");
    // Pressed without advancing the clock, so the search for "sam" is still waiting when the
    // editor closes.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(d().Text(), "Albert");
    EXPECT_EQ(QApplication::focusWidget(), window.after);
    // Longer than the 300 ms delay. Had the search still run, the list would have shrunk to Samuel
    // alone.
    Wait(400ms);
    EXPECT_EQ(d().ShownItems().size(), 10) << "the pending search was cancelled";
    EXPECT_EQ(window.commits, 0);
}

TEST_F(SearchableDropdownTest, ShiftTabWithAHighlightCommitsAndMovesBack) {
    Open();
    // No query is typed, so the rows are in source order and the second Down lands on row 1,
    // Marie.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Names({d().SelectedItem()}), QStringList{"Marie"});
    EXPECT_EQ(QApplication::focusWidget(), window.before);
}

TEST_F(SearchableDropdownTest, AQueryThatMatchesNothingShowsAnEmptyList) {
    Open();
    Type("qqq");
    Wait(300ms);
    EXPECT_TRUE(d().ShownItems().isEmpty());
    // With no rows Down has nothing to highlight, so the Enter that follows does nothing and the
    // list stays open.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_TRUE(d().IsDropDownOpen());
    Key(Qt::Key_Escape);
    EXPECT_EQ(d().Text(), "Albert");
    // The full list is back at once, without waiting for the search delay.
    EXPECT_EQ(d().ShownItems().size(), 10);
}

TEST_F(SearchableDropdownTest, TheHostsSelectionSetsTheFace) {
    d().SetSelectedItem(window.items[4]);
    EXPECT_EQ(d().TextBoxPart()->text(), "Samuel");
    // An empty variant clears the selection, and the face goes blank instead of keeping the old
    // name.
    d().SetSelectedItem(QVariant());
    EXPECT_EQ(d().TextBoxPart()->text(), "");
}

TEST_F(SearchableDropdownTest, ALongNameShowsFromItsStartWhileTheBoxHasNoFocus) {
    const QString longName = QStringLiteral("NYSE Buttonwood Agreement, signed under a buttonwood tree");
    d().SetText(longName);
    ProcessEvents();
    // QLineEdit moves the cursor to the end when its text is set, which would leave only the tail
    // of this name visible in a 200 pixel box. Position 0 shows the start.
    EXPECT_EQ(d().TextBoxPart()->cursorPosition(), 0);
    EXPECT_EQ(d().TextBoxPart()->text(), longName);
}

TEST_F(SearchableDropdownTest, ALockedDropDownDoesNotEnterEditing) {
    d().SetIsLocked(true);
    d().ComboBoxPart()->setFocus();
    // The keys go straight to the combo box part, because no popup is expected to open.
    PressKey(*d().ComboBoxPart(), Qt::Key_Down);
    PressKey(*d().ComboBoxPart(), Qt::Key_Up);
    ProcessEvents();
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_FALSE(d().IsEditing());
}

TEST_F(SearchableDropdownTest, ClickingAShownRowCommitsIt) {
    Open();
    Type("tom");
    Wait(300ms);
    auto* list = d().PopupPart()->List();
    // Item views take mouse input on their viewport, and visualRect uses the viewport's
    // coordinates. Only Tomas matches "tom", so row 0 is the row wanted.
    Click(*list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    ProcessEvents();
    EXPECT_FALSE(d().IsDropDownOpen());
    EXPECT_EQ(d().Text(), "Tomas");
}

// A separate fixture, because the theme has to be chosen from the parameter before the window is
// built. It has no SetUp or TearDown, so the test prepares and closes everything itself.
struct SearchableLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    FakeClock clock;
    SearchWindow window{&clock};
};

TEST_P(SearchableLookTest, TheOpenListFollowsTheThemeAndShowsTheRowReached) {
    QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
    ShowAndWait(window);
    window.before->setFocus();
    ProcessEvents();
    SearchableDropdown& dropdown = *window.dropdown;
    dropdown.ComboBoxPart()->setFocus(Qt::TabFocusReason);
    PressKey(*dropdown.ComboBoxPart(), Qt::Key_Down);
    ProcessEvents();
    TypeText(*QApplication::activePopupWidget(), "ma");
    clock.Advance(300ms);
    ProcessEvents();
    PressKey(*QApplication::activePopupWidget(), Qt::Key_Down);
    ProcessEvents();
    ASSERT_TRUE(dropdown.IsEditing());
    // The open list follows the theme, and the row the arrow key reached stands out from the others.
    auto* list = dropdown.PopupPart()->List();
    ASSERT_GE(list->model()->rowCount(), 2);
    const QImage picture = Grab(*list->viewport());
    // Samples a row's background 3 pixels in from its right edge at mid height, away from the
    // start of the text. Coordinates are used as they are, so the picture must have one pixel per
    // logical unit.
    const auto fillOf = [&](int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        return picture.pixelColor(QPoint(r.right() - 3, r.center().y()));
    };
    const int current = list->currentIndex().row();
    ASSERT_GE(current, 0);
    // The comparison row is any row but the current one, which is why at least two rows are
    // required above.
    const QColor reached = fillOf(current), other = fillOf(current == 0 ? 1 : 0);
    if (GetParam() == ThemeVariant::Light)
        EXPECT_GT(other.lightness(), 180) << other.name().toStdString();
    else
        EXPECT_LT(other.lightness(), 100) << other.name().toStdString();
    EXPECT_FALSE(ColorNear(reached, other, 6)) << reached.name().toStdString() << " vs " << other.name().toStdString();
    // Closes the popup while the window still exists.
    PressKey(*QApplication::activePopupWidget(), Qt::Key_Escape);
    ProcessEvents();
}

INSTANTIATE_TEST_SUITE_P(BothThemes, SearchableLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark));

} // namespace
