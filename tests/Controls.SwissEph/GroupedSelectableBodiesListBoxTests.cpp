/*
 * Puts the grouped, checkable body list into a real window and checks its headings, highlight,
 * menus, focus and colours against the facet behind it. ListWindow fills the facet from the
 * offered bodies, applies the checked ones and connects its rows, commands and presets to the
 * list. The fixtures own the theme, preset managers, clock and model that the window borrows, so
 * these must outlive it. Tests on GroupedListTest call Show before touching the list and then find
 * rows by their visible text, since positions shift as groups open. Events are processed after
 * input or focus changes, so that queued work has run before results are read.
 */
#include "FacetTestSupport.h"

#include "App/Resources/AppTheme.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "Controls.SwissEph/ViewModels/BodySelectionFacet.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include "TestSupport/FakeClock.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetrics>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo::Controls::SwissEph;
using Lumo::AppServices::SwissEph::BodyListCategory;
using Lumo::Controls::SwissEph::CollectionManagers::SelectableBodiesManager;
using Lumo::Controls::SwissEph::ViewModels::BodySelectionFacet;
using Lumo::Controls::SwissEph::ViewModels::SelectableBody;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::BodyType;
using namespace TestSupport;

namespace {

using FacetTests::B;
// The order matters: the expected row lists and positions below follow it. Four groups come out of
// it, so with only the planets open the list has four headings and three bodies, and "Asteroids"
// stands at row 4. With the planets collapsed it stands at row 1.
const std::vector<Body> Offered{B(0, "Sun", BodyType::Planet),           B(1, "Moon", BodyType::Planet),
                                B(4, "Mars", BodyType::Planet),          B(17, "Ceres", BodyType::Asteroid),
                                B(18, "Pallas", BodyType::Asteroid),     B(15, "Chiron", BodyType::Centaur),
                                B(1000, "Ascendant", BodyType::DiurnalAngle)};

// Hosts the list together with a plain edit box that can take the focus away from it. The model,
// preset managers and timer factory belong to the caller and have to live longer than the window.
class ListWindow : public QWidget {
public:
    ListWindow(std::vector<Body>& model, FacetTests::RealPresetManagers& presets, Lumo::ITimerFactory* timers,
               std::vector<Body> checked) {
        // The checked bodies replace the caller's vector before anything else, because both the
        // facet's constructor and AssignBodySelections below are given that vector.
        model = std::move(checked);
        // The category given here decides which presets the submenu offers. The tests that add a
        // "Luminaries" preset store it under ChartNatal for this reason.
        facet = std::make_unique<BodySelectionFacet>([] { return false; }, presets.Bodies,
                                                     static_cast<std::int32_t>(BodyListCategory::ChartNatal), model,
                                                     std::make_shared<FacetTests::FakeNameDialog>(), [] {});
        // Populate creates the row objects, so it has to come before the selections are assigned
        // to them. Both come before the list receives its source, so its first build already sees
        // the checks and can open the right groups.
        facet->Populate(Offered);
        SelectableBodiesManager().AssignBodySelections(model, facet->Items());
        facet->Activate();
        auto* layout = new QVBoxLayout(this);
        // Qt's default tab order follows the order of creation. The edit box is created before the
        // list, so a single Tab from it lands in the list.
        before = new QLineEdit(this);
        list = new GroupedSelectableBodiesListBox(this, timers);
        list->SetHeader(QStringLiteral("Natal Bodies"));
        // The list is given a pointer to the facet's own collection, not a copy. A later Populate
        // on the facet is therefore seen by the list, and the collection must not go away first.
        list->SetItemsSource(&facet->Items());
        list->SetSelectBodiesCmd(&facet->SelectCmd());
        list->SetDeselectBodiesCmd(&facet->DeselectCmd());
        list->SetClearAllBodiesCmd(&facet->ClearAllCmd());
        list->SetPresetCommands(&facet->PresetCommands());
        // A function is passed instead of a finished list, so the presets can be read afresh, for
        // example after one of them became the default. It holds a bare facet pointer, which stays
        // valid because the destructor deletes the list before the facet.
        list->SetPresetItemsSource([f = facet.get()] {
            GroupedSelectableBodiesListBox::PresetList presets;
            for (const auto& p : f->Presets()) presets.push_back(p);
            return presets;
        });
        layout->addWidget(before);
        layout->addWidget(list);
        resize(220, 360);
    }
    // The list has to go first. Members are destroyed before the QWidget base deletes its
    // children, so without the explicit delete the facet would be gone while the list still
    // pointed at its rows and commands. Deleting a child also removes it from its parent, so it is
    // not deleted twice.
    ~ListWindow() override {
        delete list;
        facet->Dispose();
    }
    std::unique_ptr<BodySelectionFacet> facet;
    QLineEdit* before;
    GroupedSelectableBodiesListBox* list;
};

// Members are destroyed in reverse order: the window goes first, then the model, clock, presets
// and theme it uses. Keep the window last when adding members.
struct GroupedListTest : ::testing::Test {
    Orrivel::AppTheme look{ThemeVariant::Light};
    FacetTests::RealPresetManagers presets;
    FakeClock clock;
    std::vector<Body> model;
    std::unique_ptr<ListWindow> window;

    // Builds the window with the given bodies checked and returns once it is on screen and its
    // pending events have run. The helpers below dereference the window, so they are valid only
    // after this call.
    void Show(std::vector<Body> checked) {
        // The pointer is parked ten pixels from the bottom right corner of the test screen, to
        // keep it from resting on a row and changing that row's look.
        QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
        window = std::make_unique<ListWindow>(model, presets, &clock, std::move(checked));
        ShowAndWait(*window);
        ProcessEvents();
    }
    GroupedSelectableBodiesListBox& L() { return *window->list; }
    // A shown row is a variant of heading or body. Both offer Name(), so one generic visitor
    // serves both. The result is in display order, and its positions serve as row numbers for
    // item() and ContainerAt().
    QStringList Shown() {
        QStringList names;
        for (const auto& row : L().ShownRows())
            std::visit([&](const auto& r) { names << QString::fromStdString(r->Name()); }, row);
        return names;
    }
    // Gives -1 for a name that is not on display, such as a body in a collapsed group. Callers use
    // the result directly as a row number, so they must open the group first.
    int IndexOf(const QString& name) { return static_cast<int>(Shown().indexOf(name)); }
    // Searches the facet's items, not the displayed rows, so it also finds bodies in collapsed
    // groups. After a Populate it returns the new row object. The result is null for a body that
    // is not offered.
    std::shared_ptr<SelectableBody> Row(int nbr) {
        for (const auto& r : window->facet->Items())
            if (r->Body().Nbr == nbr) return r;
        return nullptr;
    }
    // Clears the old highlight first, so exactly the named rows end up highlighted, and an empty
    // list leaves none. The items are selected directly, without a click, which leaves focus and
    // current row alone.
    void Highlight(std::initializer_list<const char*> names) {
        L().ListBox()->clearSelection();
        for (const char* n : names) L().ListBox()->item(IndexOf(n))->setSelected(true);
    }
    // Matches the object name, not the visible text, and looks only at the menu's own entries, not
    // into its submenus. Null means that there is no such entry.
    QAction* MenuAction(const char* id) {
        for (QAction* a : L().ContextMenu()->actions())
            if (a->objectName() == id) return a;
        return nullptr;
    }
    // Raises the list's menu request at the centre of the row without sending a mouse press, so
    // the highlight set by the test is not changed by a click on the way.
    void OpenMenuOn(const char* name) {
        auto* listBox = L().ListBox();
        const QPoint at = listBox->visualItemRect(listBox->item(IndexOf(name))).center();
        emit listBox->customContextMenuRequested(at);
        ProcessEvents();
    }
};

TEST_F(GroupedListTest, WithNothingCheckedOnlyThePlanetsAreExpanded) {
    Show({});
    EXPECT_EQ(Shown(), (QStringList{"Planets", "Sun", "Moon", "Mars", "Asteroids", "Centaurs", "Diurnal Angles"}));
    EXPECT_NE(FindByAutomationId("DiurnalAnglesBodyGroup", window.get()), nullptr);
    EXPECT_NE(FindByAutomationId("BodiesListClipContentControl", window.get()), nullptr);
    EXPECT_NE(FindByAutomationId("BodySelectionsListBox", window.get()), nullptr);
}

// Moon opens the planets and Ceres the asteroids, while the other two groups stay closed. That
// makes four headings, three planets and two asteroids: nine rows. The unchecked members of an
// opened group are shown too.
TEST_F(GroupedListTest, CheckedBodiesOpenExactlyTheirGroups) {
    Show({B(1, "Moon", BodyType::Planet), B(17, "Ceres", BodyType::Asteroid)});
    EXPECT_EQ(Shown(), (QStringList{"Planets", "Sun", "Moon", "Mars", "Asteroids", "Ceres", "Pallas", "Centaurs",
                                    "Diurnal Angles"}));
    auto* check = L().ContainerAt(IndexOf("Moon"))->findChild<QCheckBox*>("BodySelectionCheckBox");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
}

// The Moon stays checked while its group is collapsed by hand. A rebuild that worked out the open
// groups from the checks again would reopen the planets, so this shows that the user's choice
// wins.
TEST_F(GroupedListTest, ACollapseSurvivesARebuildAndACheckCausesNone) {
    Show({B(1, "Moon", BodyType::Planet)});
    Click(*L().ListBox()->viewport(), L().ListBox()->visualItemRect(L().ListBox()->item(IndexOf("Planets"))).center());
    ProcessEvents();
    EXPECT_EQ(Shown(), (QStringList{"Planets", "Asteroids", "Centaurs", "Diurnal Angles"}));
    EXPECT_TRUE(L().ListBox()->selectedItems().isEmpty()) << "a heading never joins the highlight";

    // Only differences of the counter are compared, since the number of builds needed to show the
    // window is not what is tested. Seven replaced rows have to raise it by exactly one.
    const int before = L().RebuildCount();
    window->facet->Populate(Offered);  // new row objects: the list rebuilds, once for all of them
    ProcessEvents();
    EXPECT_EQ(L().RebuildCount(), before + 1);
    EXPECT_EQ(Shown(), (QStringList{"Planets", "Asteroids", "Centaurs", "Diurnal Angles"}));
    // The baseline is taken before the group is opened, so the comparison at the end covers the
    // expansion as well as the check.
    const int rebuilds = L().RebuildCount();

    L().GroupOf(BodyType::Asteroid)->SetIsExpanded(true);
    // With the planets collapsed the rows are "Planets" at 0, "Asteroids" at 1 and "Ceres" at 2.
    // The next line relies on that position.
    ASSERT_EQ(IndexOf("Ceres"), 2);
    EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(L().ContainerAt(2), GroupedSelectableBodiesListBox::EnteringClass));
    auto* check = L().ContainerAt(IndexOf("Ceres"))->findChild<QCheckBox*>("BodySelectionCheckBox");
    Click(*check);
    ProcessEvents();
    EXPECT_TRUE(Row(17)->IsSelected());
    EXPECT_EQ(L().RebuildCount(), rebuilds) << "checking a body rebuilt the list";
}

TEST_F(GroupedListTest, HeadingsToggleWithTheLeftButtonOnlyAndNeverJoinTheHighlight) {
    Show({});
    auto* listBox = L().ListBox();
    // The point is worked out once and used for both clicks. It stays right because nothing above
    // this heading opens or closes in between.
    const QPoint asteroids = listBox->visualItemRect(listBox->item(IndexOf("Asteroids"))).center();
    Click(*listBox->viewport(), asteroids, Qt::RightButton);
    ProcessEvents();
    EXPECT_FALSE(L().GroupOf(BodyType::Asteroid)->IsExpanded()) << "the right button toggled a heading";
    EXPECT_FALSE(L().ContextMenu()->isVisible()) << "a heading has no menu";

    Highlight({"Sun", "Moon"});
    // Selecting the heading's item directly goes round the mouse handling. The list still has to
    // end up with the two bodies only, so the rule must hold for selection changes from any
    // source.
    listBox->item(IndexOf("Planets"))->setSelected(true);  // as a Shift-extended highlight would
    ProcessEvents();
    ASSERT_EQ(L().HighlightedRows().size(), 2u);
    EXPECT_FALSE(listBox->item(IndexOf("Planets"))->isSelected());

    Click(*listBox->viewport(), asteroids);
    ProcessEvents();
    EXPECT_TRUE(L().GroupOf(BodyType::Asteroid)->IsExpanded());
    EXPECT_EQ(Shown().mid(IndexOf("Asteroids"), 3), (QStringList{"Asteroids", "Ceres", "Pallas"}));
    EXPECT_TRUE(L().HighlightedRows().empty()) << "expanding clears the highlight";
    for (const char* name : {"Ceres", "Pallas"})
        EXPECT_TRUE(Lumo::PresentationServices::StyleClasses::Has(L().ContainerAt(IndexOf(name)),
                                                                  GroupedSelectableBodiesListBox::EnteringClass))
            << name;
}

TEST_F(GroupedListTest, HeadingKeysToggleExpandAndCollapse) {
    Show({});
    auto* listBox = L().ListBox();
    listBox->setFocus();
    // NoUpdate moves the current row without selecting it, so the keys reach a heading that is
    // current but not highlighted. Right opens it, Left closes it, and Return then toggles it open
    // again.
    listBox->setCurrentRow(IndexOf("Asteroids"), QItemSelectionModel::NoUpdate);
    PressKey(*listBox, Qt::Key_Right);
    EXPECT_TRUE(L().GroupOf(BodyType::Asteroid)->IsExpanded());
    PressKey(*listBox, Qt::Key_Left);
    EXPECT_FALSE(L().GroupOf(BodyType::Asteroid)->IsExpanded());
    PressKey(*listBox, Qt::Key_Return);
    EXPECT_TRUE(L().GroupOf(BodyType::Asteroid)->IsExpanded());
}

// Each highlighted row is inverted by itself instead of all being set to one common state. Sun and
// Moon go from checked to unchecked while Mars, starting unchecked, becomes checked by the same
// key press.
TEST_F(GroupedListTest, SpaceInvertsTheHighlightedRows) {
    Show({B(0, "Sun", BodyType::Planet), B(1, "Moon", BodyType::Planet)});
    L().ListBox()->setFocus();
    ProcessEvents();
    L().ListBox()->setCurrentRow(IndexOf("Mars"), QItemSelectionModel::NoUpdate);
    Highlight({"Sun", "Moon", "Mars"});
    PressKey(*L().ListBox(), Qt::Key_Space);
    ProcessEvents();
    EXPECT_FALSE(Row(0)->IsSelected());
    EXPECT_FALSE(Row(1)->IsSelected());
    EXPECT_TRUE(Row(4)->IsSelected());
}

TEST_F(GroupedListTest, MenuEntriesFollowTheHighlightTheChecksAndTheLock) {
    Show({B(4, "Mars", BodyType::Planet)});
    L().ListBox()->clearSelection();
    OpenMenuOn("Sun");
    L().ListBox()->clearSelection();
    L().ContextMenu()->close();
    ProcessEvents();
    // Built with nothing highlighted: Select and Deselect are unavailable, Clear All is available.
    Highlight({});
    // Raises the menu's aboutToShow signal without showing it, so whatever the menu prepares on
    // opening is done here while nothing is highlighted.
    QMetaObject::invokeMethod(L().ContextMenu(), "aboutToShow");
    OpenMenuOn("Sun");
    ASSERT_NE(MenuAction("SelectBodiesMenuItem"), nullptr);
    // The expected state is read from the list after the menu was opened on a row. The check thus
    // ties Select to the highlight, whether or not opening the menu changes that highlight.
    const bool anyHighlighted = !L().HighlightedRows().empty();
    EXPECT_EQ(MenuAction("SelectBodiesMenuItem")->isEnabled(), anyHighlighted);
    // Mars was checked at the start, so there is something to clear regardless of the highlight.
    EXPECT_TRUE(MenuAction("ClearAllBodiesMenuItem")->isEnabled());
    EXPECT_EQ(MenuAction("SelectBodiesMenuItem")->text(), "Select");
    EXPECT_EQ(MenuAction("DeselectBodiesMenuItem")->text(), "Deselect");
    EXPECT_EQ(MenuAction("ClearAllBodiesMenuItem")->text(), "Clear All");
    EXPECT_NE(MenuAction("NewPresetMenuItem"), nullptr);
    EXPECT_NE(MenuAction("ClearDefaultPresetMenuItem"), nullptr);
    EXPECT_NE(MenuAction("GroupedSelectableBodiesListBoxPresetsMenuItem"), nullptr);
    L().ContextMenu()->close();
    ProcessEvents();

    Highlight({"Sun", "Moon"});
    OpenMenuOn("Sun");
    EXPECT_TRUE(MenuAction("SelectBodiesMenuItem")->isEnabled());
    // The menu was opened on the Sun, but the command has to act on the whole highlight, so the
    // Moon must become checked as well.
    MenuAction("SelectBodiesMenuItem")->trigger();
    ProcessEvents();
    EXPECT_TRUE(Row(0)->IsSelected());
    EXPECT_TRUE(Row(1)->IsSelected());
    L().ContextMenu()->close();
    ProcessEvents();

    L().SetIsLocked(true);
    Highlight({"Sun"});
    OpenMenuOn("Sun");
    EXPECT_FALSE(L().ContextMenu()->isEnabled());
    EXPECT_FALSE(L().ContainerAt(IndexOf("Sun"))->isEnabled()) << "the check boxes are disabled while locked";
    L().ContextMenu()->close();
    ProcessEvents();
}

TEST_F(GroupedListTest, LeavingTheListClearsTheHighlightButNotWhileTheMenuIsOpen) {
    Show({});
    L().ListBox()->setFocus();
    ProcessEvents();
    Highlight({"Sun"});
    OpenMenuOn("Sun");
    ASSERT_TRUE(L().ContextMenu()->isVisible());
    // The focus goes to the edit box while the menu is still up. The menu's entries act on the
    // highlight, so it must stay until the menu closes. Only then is it dropped, since the focus
    // is elsewhere by that time.
    window->before->setFocus();
    ProcessEvents();
    EXPECT_EQ(L().HighlightedRows().size(), 1u) << "the open menu keeps the highlight";
    L().ContextMenu()->close();
    ProcessEvents();
    EXPECT_TRUE(L().HighlightedRows().empty()) << "closing the menu clears it";

    L().ListBox()->setFocus();
    ProcessEvents();
    Highlight({"Moon"});
    window->before->setFocus();
    ProcessEvents();
    EXPECT_TRUE(L().HighlightedRows().empty());
}

TEST_F(GroupedListTest, TabbingInHighlightsTheFocusedRowAndClickingInDoesNot) {
    Show({});
    // The current row is set while the list is not yet in use. It is kept while the focus is away,
    // so tabbing in highlights the Moon and not the first row.
    L().ListBox()->setCurrentRow(IndexOf("Moon"), QItemSelectionModel::NoUpdate);
    window->before->setFocus();
    ProcessEvents();
    PressKey(*window->before, Qt::Key_Tab);
    ProcessEvents();
    ASSERT_EQ(QApplication::focusWidget(), L().ListBox());
    ASSERT_EQ(L().HighlightedRows().size(), 1u);
    EXPECT_EQ(L().HighlightedRows()[0]->Name(), "Moon");

    window->before->setFocus();
    ProcessEvents();
    EXPECT_TRUE(L().HighlightedRows().empty());
    // Three pixels above the viewport's lower edge there is no row, so the click brings focus
    // without choosing anything. A click on a row would highlight it and hide what is being
    // tested.
    Click(*L().ListBox()->viewport(), QPoint(5, L().ListBox()->viewport()->height() - 3));  // below the rows
    ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), L().ListBox());
    EXPECT_TRUE(L().HighlightedRows().empty()) << "focus that came by the pointer highlights nothing";
}

// A keyboard user sees where the focus is: the focused row, highlighted or not, shows the
// pointer-over fill while the focus was moved by keys; the pointer takes that look away.
TEST_F(GroupedListTest, TheKeyboardFocusedRowShowsThePointerOverFillUntilThePointerIsUsed) {
    Show({});
    auto* listBox = L().ListBox();
    listBox->setCurrentRow(IndexOf("Sun"), QItemSelectionModel::NoUpdate);
    window->before->setFocus();
    ProcessEvents();
    PressKey(*window->before, Qt::Key_Tab);
    ProcessEvents();
    ASSERT_EQ(QApplication::focusWidget(), listBox);
    // Ctrl+Down moves the focus to the next row without highlighting it.
    PressKey(*listBox, Qt::Key_Down, Qt::ControlModifier);
    ProcessEvents();
    const int moon = IndexOf("Moon");
    ASSERT_EQ(listBox->currentRow(), moon);
    ASSERT_FALSE(listBox->item(moon)->isSelected());
    // Takes a fresh pixel from the viewport at each call, three pixels in from the right edge and
    // two below the top of the row. Text and check box are not there, so the colour is the row's
    // fill.
    const auto fillOf = [&](int row) {
        const QRect rect = listBox->visualItemRect(listBox->item(row));
        return PixelAt(*listBox->viewport(), QPoint(rect.right() - 3, rect.top() + 2));
    };
    const QColor hover = look.Theme().Color("SubtleFillColor");
    ASSERT_EQ(listBox->ItemPointerOverBackground(), hover);
    // Mars is neither current nor highlighted, so its fill is the resting colour that the other
    // probes are compared with.
    const QColor rest = fillOf(IndexOf("Mars"));
    ASSERT_FALSE(ColorNear(rest, hover, 2)) << "the probe tells the fill from the list's background";
    EXPECT_TRUE(ColorNear(fillOf(moon), hover, 3))
        << fillOf(moon).name().toStdString();

    // The pointer (a press below the rows) hides the focus look.
    Click(*listBox->viewport(), QPoint(5, listBox->viewport()->height() - 3));
    ProcessEvents();
    ASSERT_EQ(QApplication::focusWidget(), listBox);
    EXPECT_TRUE(ColorNear(fillOf(listBox->currentRow()), rest, 2));
}

TEST_F(GroupedListTest, GroupNamesAreDrawnAtNineTenthsOpacity) {
    Show({});
    auto* name = L().ContainerAt(IndexOf("Planets"))->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    // The theme colour may itself be translucent, so the 0.9 multiplies its alpha instead of
    // replacing it: an alpha of 0.8 would give 0.72. rgb() leaves the alpha out, so hue and
    // opacity are checked separately.
    const QColor primary = look.Theme().Color("TextFillColorPrimary");
    const QColor drawn = name->palette().color(QPalette::WindowText);
    EXPECT_EQ(drawn.rgb(), primary.rgb());
    EXPECT_NEAR(drawn.alphaF(), 0.9 * primary.alphaF(), 0.01);
    EXPECT_EQ(name->font().weight(), QFont::DemiBold);
}

TEST_F(GroupedListTest, ACheckedRowGetsTheFocusBackWhenTheListLosesItWithinFiftyMilliseconds) {
    Show({});
    L().ListBox()->setFocus();
    ProcessEvents();
    Row(4)->SetIsSelected(true);   // the user checks Mars while working in the list
    window->before->setFocus();   // and the list loses the focus (its rows were re-created)
    ProcessEvents();
    // The list received this clock as its timer factory, so advancing it by 50 ms replaces real
    // waiting. The check of Mars has to come before the focus loss, as that is the sequence which
    // brings the focus back to the checked row.
    clock.Advance(std::chrono::milliseconds(50));
    ProcessEvents();
    EXPECT_EQ(QApplication::focusWidget(), L().ListBox());
    EXPECT_EQ(L().ListBox()->currentRow(), IndexOf("Mars"));
}

TEST_F(GroupedListTest, ThePresetsSubmenuListsTheCategoryAndEachPresetHasItsOwnMenu) {
    // The preset is stored before the window exists and under the facet's category, so it is there
    // when the submenu is first filled.
    TestSupport::Await(presets.Bodies->AddPresetAsync(std::make_shared<Lumo::AppServices::SwissEph::SelectableBodiesPreset>(
        "Luminaries", std::vector<std::int32_t>{0, 1}, BodyListCategory::ChartNatal)));
    Show({});
    Highlight({"Sun"});
    OpenMenuOn("Sun");
    auto* presetsMenu = L().ContextMenu()->findChild<QMenu*>("GroupedSelectableBodiesListBoxPresetsMenu");
    ASSERT_NE(presetsMenu, nullptr);
    QAction* luminaries = nullptr;
    for (QAction* a : presetsMenu->actions())
        if (a->text() == "Luminaries") luminaries = a;
    ASSERT_NE(luminaries, nullptr);
    EXPECT_TRUE(luminaries->icon().isNull()) << "only the default preset carries the marker";

    // The submenu is popped up so that its entries have a geometry and the request below reaches
    // it at a real position. The event carries that position twice, in the menu's own and in
    // global coordinates.
    presetsMenu->popup(QPoint(100, 100));
    ProcessEvents();
    const QPoint at = presetsMenu->actionGeometry(luminaries).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, presetsMenu->mapToGlobal(at));
    QApplication::sendEvent(presetsMenu, &request);
    ProcessEvents();
    auto* presetMenu = presetsMenu->findChild<QMenu*>("PresetContextMenu");
    ASSERT_NE(presetMenu, nullptr);
    QStringList ids;
    for (QAction* a : presetMenu->actions()) ids << a->objectName();
    EXPECT_EQ(ids, (QStringList{"SetDefaultPresetMenuItem", "RenamePresetMenuItem", "ReplacePresetMenuItem",
                                "DeletePresetMenuItem"}));
    // The first entry is "SetDefaultPresetMenuItem", as the comparison just above has established.
    presetMenu->actions()[0]->trigger();
    // The command saves the presets; it ends before the facet may go.
    auto* setDefault = dynamic_cast<Lumo::AsyncCommand<std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPreset>>*>(
        &window->facet->PresetCommands().SetDefaultCmd());
    ASSERT_NE(setDefault, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !setDefault->IsRunning(); }, 5000));
    // The result is read from the preset manager, not from the menu, which shows that the command
    // reached the stored preset.
    std::shared_ptr<Lumo::AppServices::SwissEph::SelectableBodiesPreset> stored;
    for (const auto& p : presets.Bodies->Presets())
        if (p->Name() == "Luminaries") stored = p;
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsDefault());
    presetMenu->close();
    presetsMenu->close();
    L().ContextMenu()->close();
    ProcessEvents();

    OpenMenuOn("Sun");
    // The submenu is looked up again after reopening, so the test does not depend on the earlier
    // object or its entries having been kept.
    presetsMenu = L().ContextMenu()->findChild<QMenu*>("GroupedSelectableBodiesListBoxPresetsMenu");
    for (QAction* a : presetsMenu->actions())
        if (a->text() == "Luminaries") {
            EXPECT_FALSE(a->icon().isNull()) << "the default preset is marked";
        }
    L().ContextMenu()->close();
    ProcessEvents();
}

TEST_F(GroupedListTest, TheMenuAndItsPresetsSubmenuTakeTheirEntryLooks) {
    TestSupport::Await(presets.Bodies->AddPresetAsync(std::make_shared<Lumo::AppServices::SwissEph::SelectableBodiesPreset>(
        "Luminaries", std::vector<std::int32_t>{0, 1}, BodyListCategory::ChartNatal)));
    Show({});
    Highlight({"Sun"});
    OpenMenuOn("Sun");
    QMenu* menu = L().ContextMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* presetsMenu = menu->findChild<QMenu*>("GroupedSelectableBodiesListBoxPresetsMenu");
    ASSERT_NE(presetsMenu, nullptr);
    presetsMenu->popup(menu->mapToGlobal(menu->rect().topRight()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(presetsMenu));
    // The height comes from the menu's own font, because it differs between machines. With a text
    // height of 16, an ordinary entry would have to be 26 high.
    const int text = QFontMetrics(menu->font()).height();
    // Both menus stay open through four passes, two themes at two pixel ratios, so a change of
    // theme has to restyle menus that are already showing. The background is read after each
    // change because the ink probe needs the current one.
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetTheme(look.Theme(), variant);
        const QColor back = look.Theme().Color("MenuFlyoutPresenterBackground");
        for (qreal ratio : {1.0, 2.0}) {
            const QImage picture = Grab(*menu, ratio);
            for (QAction* entry : menu->actions()) {
                if (entry->isSeparator()) continue;
                SCOPED_TRACE(entry->objectName().toStdString());
                const QRect box = menu->actionGeometry(entry);
                const bool presetsEntry = entry->objectName() == "GroupedSelectableBodiesListBoxPresetsMenuItem";
                // The Presets entry: 28 high, its own padding of 15; the others as tall as their text
                // plus 5 and 5, 15 from the left.
                EXPECT_EQ(box.height(), presetsEntry ? 28 : text + 10);
                // The left edge of whatever differs from the background is measured against the
                // entry's own left edge. The tolerance of just over one pixel allows for glyph
                // shape and smoothing.
                EXPECT_NEAR(InkBounds(picture, box.adjusted(0, 0, -24, 0), back).left() - box.left(), 15, 1.01);
            }
            // Each preset's entry: 26 high, 5 from the left.
            const QImage sub = Grab(*presetsMenu, ratio);
            for (QAction* entry : presetsMenu->actions()) {
                SCOPED_TRACE(entry->text().toStdString());
                const QRect box = presetsMenu->actionGeometry(entry);
                EXPECT_EQ(box.height(), 26);
                EXPECT_NEAR(InkBounds(sub, box, back).left() - box.left(), 5, 1.01);
            }
        }
        // These pictures are written for looking at and are not compared with anything.
        GrabToPng(*menu, QString("body-list-menu-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"));
        GrabToPng(*presetsMenu, QString("body-list-presets-%1").arg(variant == ThemeVariant::Dark ? "dark" : "light"));
    }
    presetsMenu->close();
    menu->close();
    ProcessEvents();
}

// Runs the same test under each theme. The window is a local of the test, so it is gone before
// these members are destroyed.
struct GroupedListLookTest : ::testing::TestWithParam<ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    FacetTests::RealPresetManagers presets;
    FakeClock clock;
    std::vector<Body> model;
};

TEST_P(GroupedListLookTest, RowsFollowTheThemeAndTheSelectedRowStandsOut) {
    QCursor::setPos(TestScreenSize.width() - 10, TestScreenSize.height() - 10);
    ListWindow window(model, presets, &clock, {B(1, "Moon", BodyType::Planet), B(17, "Ceres", BodyType::Asteroid)});
    ShowAndWait(window);
    auto* list = window.list->ListBox();
    // Row 2 is the Moon, after the "Planets" heading and the Sun. It is both checked and
    // highlighted here, while the plain row used for comparison is not highlighted.
    list->item(2)->setSelected(true);
    ProcessEvents();
    const QImage picture = Grab(*list->viewport());
    // Right of the row's content: only the row's own fill.
    const auto fillOf = [&](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        return picture.pixelColor(QPoint(r.right() - 3, r.center().y()));
    };
    int plainRow = -1;
    // Keeps the last row that can be selected but is not, passing over rows without the selectable
    // flag. The -1 remains if there is none, and the assertion then stops the test before it is
    // used as a row number.
    for (int row = 0; row < list->count(); ++row)
        if (row != 2 && (list->item(row)->flags() & Qt::ItemIsSelectable) && !list->item(row)->isSelected()) plainRow = row;
    ASSERT_GE(plainRow, 0);
    const QColor plain = fillOf(plainRow), selected = fillOf(2);
    // Lightness runs from 0 to 255. The two limits leave a wide gap in the middle, so exact theme
    // colours may change but a light row in the dark theme is caught.
    if (GetParam() == ThemeVariant::Light)
        EXPECT_GT(plain.lightness(), 180) << plain.name().toStdString();
    else
        EXPECT_LT(plain.lightness(), 100) << plain.name().toStdString();
    EXPECT_FALSE(ColorNear(plain, selected, 6)) << "the selected row " << selected.name().toStdString()
                                                << " looks like a plain one " << plain.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothThemes, GroupedListLookTest, ::testing::Values(ThemeVariant::Light, ThemeVariant::Dark));

} // namespace

// A repopulation hands the list new row objects. The row widgets already shown are kept and re-bound,
// so each must show and drive its new row, and nothing of the old row's state may stay behind.
TEST_F(GroupedListTest, ARepopulationReBindsTheKeptRowWidgetsToTheNewRows) {
    Show({B(1, "Moon", BodyType::Planet), B(17, "Ceres", BodyType::Asteroid)});
    // Holding the old row keeps it alive after the facet has replaced it, so the test can change
    // it later and see that nothing listens any more.
    const auto oldMoon = Row(1);
    // Row 1 is the Sun's widget at this point. After the Sun is left out, the very same widget has
    // to show the Moon.
    QWidget* firstBody = L().ContainerAt(1);
    Highlight({"Sun", "Mars"});
    const int rebuilds = L().RebuildCount();

    // Without the Sun every row moves up one place, and the headings land where bodies were.
    window->facet->Populate({Offered.begin() + 1, Offered.end()});
    ProcessEvents();
    ASSERT_EQ(L().RebuildCount(), rebuilds + 1);
    ASSERT_EQ(Shown(), (QStringList{"Planets", "Moon", "Mars", "Asteroids", "Ceres", "Pallas", "Centaurs",
                                    "Diurnal Angles"}));
    EXPECT_EQ(L().ContainerAt(1), firstBody) << "the row widgets were created anew";
    EXPECT_TRUE(L().HighlightedRows().empty());
    for (int i = 0; i < static_cast<int>(L().ShownRows().size()); ++i) {
        QWidget* container = L().ContainerAt(i);
        ASSERT_NE(container, nullptr) << i;
        const auto* label = container->findChild<QLabel*>();
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), Shown()[i]) << i;
        // The pointer is null for a heading, which has no check box, so the loop goes on to the
        // next row and the remaining checks concern bodies only.
        const auto* body = std::get_if<std::shared_ptr<SelectableBody>>(&L().ShownRows()[static_cast<std::size_t>(i)]);
        if (!body) continue;
        EXPECT_EQ(container->findChild<QCheckBox*>("BodySelectionCheckBox")->isChecked(), (*body)->IsSelected())
            << label->text().toStdString();
        EXPECT_EQ(label->font().weight(), QFont::Normal) << label->text().toStdString() << " kept its highlight";
        EXPECT_FALSE(Lumo::PresentationServices::StyleClasses::Has(container, GroupedSelectableBodiesListBox::EnteringClass));
    }

    auto* moonCheck = L().ContainerAt(IndexOf("Moon"))->findChild<QCheckBox*>("BodySelectionCheckBox");
    ASSERT_TRUE(moonCheck->isChecked());
    // From here the binding is tested in both directions. The old row must not move the check box,
    // a click must reach the new row, and a change of the new row must reach the check box.
    oldMoon->SetIsSelected(false);
    EXPECT_TRUE(moonCheck->isChecked()) << "the replaced row still drives the check box";
    Click(*moonCheck);
    ProcessEvents();
    EXPECT_FALSE(Row(1)->IsSelected()) << "the check box does not drive the new row";
    Row(1)->SetIsSelected(true);
    EXPECT_TRUE(moonCheck->isChecked());

    // The lock is set before the rows are replaced, and the list grows from eight rows to nine.
    // Rows bound while the lock is on have to come up disabled without SetIsLocked being called
    // again.
    L().SetIsLocked(true);
    window->facet->Populate(Offered);
    ProcessEvents();
    ASSERT_EQ(Shown().mid(0, 5), (QStringList{"Planets", "Sun", "Moon", "Mars", "Asteroids"}));
    for (const char* name : {"Sun", "Moon", "Ceres"}) EXPECT_FALSE(L().ContainerAt(IndexOf(name))->isEnabled()) << name;
}
