// The transit settings panel against a real transit chart, driven by pointer and keys: its two tab
// controls and what each tab holds, the two independent body lists, the natal record choice, the
// place row, the measured layout, and the descriptors the panel binds through.
#include "PanelFixture.h"

#include "App/Resources/AppTheme.h"
#include "ChartContracts/TransitChartParams.h"
#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.Panels/TransitChartSettingsPanel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/Styles/LabelStyles.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "TestSupport/WindowTest.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace PanelTests;
using namespace TestSupport;

namespace {

using Lumo::Controls::Charts::Panels::BodyListEditor;
using Lumo::Controls::Charts::Panels::TransitChartSettingsPanel;
using Lumo::Controls::Core::Dropdown;
using Lumo::Controls::Core::MaskedDatePicker;
using Lumo::Controls::Core::MaskedTimePicker;
using Lumo::Controls::Core::SearchableDropdown;
using Lumo::Controls::SwissEph::GroupedSelectableBodiesListBox;
using Lumo::Controls::SwissEph::NumericDataGrid;
using Lumo::PresentationServices::ThemeVariant;
using Lumo::PresentationServices::StyleClasses::Has;
using SelectableBodyPtr = std::shared_ptr<Lumo::Controls::SwissEph::ViewModels::SelectableBody>;

// The header as the user reads it ("&&" shows one "&").
QString TransitTabCaption(const QTabWidget& tabs, int index) {
    // tabText returns a copy, so the replacement leaves the tab itself alone. Qt reads a single
    // "&" in a tab's text as a shortcut marker, hence the doubled form: "Bodies && Aspects" is
    // drawn as "Bodies & Aspects".
    return tabs.tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Where a tab control's pages show their content: right below the headers, in its coordinates.
int TransitBelowHeaders(const QTabWidget& tabs) {
    // QRect::bottom() is the last row inside the rectangle. A bar at 0 with a height of 30 has its
    // bottom at 29, so the content starts at 30.
    return tabs.tabBar()->geometry().bottom() + 1;
}

// Compares the body number alone, so bodies that differ in other fields still match. An empty list
// gives false.
bool TransitHasBody(const std::vector<SE::Body>& bodies, int nbr) {
    return std::any_of(bodies.begin(), bodies.end(), [nbr](const SE::Body& b) { return b.Nbr == nbr; });
}

// The check box of the body's row in the list; null when the list does not show it.
QCheckBox* TransitCheckBoxOf(GroupedSelectableBodiesListBox& list, int nbr) {
    // The shown rows are a variant, and only some hold a body; get_if gives null for the others
    // and they are passed over. The row's index also addresses its container, so skipped rows must
    // still be counted.
    for (int i = 0; i < static_cast<int>(list.ShownRows().size()); ++i) {
        if (auto* row = std::get_if<SelectableBodyPtr>(&list.ShownRows()[i]); row && (*row)->Body().Nbr == nbr)
            return list.ContainerAt(i)->findChild<QCheckBox*>("BodySelectionCheckBox");
    }
    return nullptr;
}

// Puts a real transit chart on the panel under test. The environment, the panel, the chart and the
// theme come from the base fixture; a test adds whatever lists and presets it needs to env and
// then calls Show().
struct TransitPanelTest : PanelFixture<TransitChartSettingsPanel, VM::TransitChartViewModel> {
    // Without a place the chart stands in New York, the one stored location. The natal data is
    // always Ada's, and the three angles become the three rows of the aspects grid.
    std::unique_ptr<VM::TransitChartViewModel> MakeChart(std::shared_ptr<SE::Location> place = nullptr) const {
        Lumo::ChartContracts::TransitChartParams params(
            SE::WallClockDateTime(2024, 3, 20, 12, 0, 0), place ? place : env.Place, SE::ZodiacSystem::Tropical,
            SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic, env.Record, env.Record->NatalDateTime());
        return VM::TransitChartViewModel::Create(env.Services(), params, std::nullopt, std::nullopt,
                                                 std::vector<double>{0, 90, 180});
    }
    void Show(std::shared_ptr<SE::Location> place = nullptr) { ShowPanel(MakeChart(std::move(place)), 700); }
    QTabWidget& Upper() { return Require<QTabWidget>(*panel, "ChartEphemerisNatalTabControl"); }
    QTabWidget& Lower() { return Require<QTabWidget>(*panel, "ChartBodiesAspectsTabControl"); }
    // Clicks a tab's header, as the user switches tabs.
    void ClickTab(QTabWidget& tabs, int index) {
        // tabRect is given in the tab bar's coordinates, so the click must go to the bar; sent to
        // the tab control, it could land elsewhere.
        Click(*tabs.tabBar(), tabs.tabBar()->tabRect(index).center());
        ProcessEvents();
    }
    QLineEdit& TransitDateBox() {
        // Found in two steps, first the picker and then the text box inside it, because the inner
        // part's name says nothing about which picker it belongs to.
        return Require<QLineEdit>(Input<MaskedDatePicker>("ChartNatalDatePicker"), "PART_MaskedTextBox");
    }
};

} // namespace

TEST_F(TransitPanelTest, TheNineteenNamedElementsAreFoundAndKeptByThePanel) {
    Show();
    // Pairs each automation id with the panel's own accessor. Both ways must lead to the same
    // object, since the other tests here mix them freely.
    const std::vector<std::pair<const char*, QWidget*>> named{
        {"ChartEphemerisNatalTabControl", panel->ChartEphemerisNatalTabControl()},
        {"ChartEphemerisSettingsTabItem", panel->ChartEphemerisSettingsTabItem()},
        {"ChartLocationDropdown", panel->ChartLocationDropdown()},
        {"ChartZodiacDropdown", panel->ChartZodiacDropdown()},
        {"ChartCoordinateOriginDropdown", panel->ChartCoordinateOriginDropdown()},
        {"ChartReferencePlaneDropdown", panel->ChartReferencePlaneDropdown()},
        {"ChartOrientationDropdown", panel->ChartOrientationDropdown()},
        {"ChartHouseSystemDropdown", panel->ChartHouseSystemDropdown()},
        {"ChartParallelAspectsDropdown", panel->ChartParallelAspectsDropdown()},
        {"ChartNatalDataTabItem", panel->ChartNatalDataTabItem()},
        {"ChartNatalRecordDropdown", panel->ChartNatalRecordDropdown()},
        {"ChartNatalDatePicker", panel->ChartNatalDatePicker()},
        {"ChartNatalTimePicker", panel->ChartNatalTimePicker()},
        {"ChartBodiesAspectsTabControl", panel->ChartBodiesAspectsTabControl()},
        {"ChartTransitingBodiesAndAspectsTabItem", panel->ChartTransitingBodiesAndAspectsTabItem()},
        {"ChartTransitingBodiesListBox", panel->ChartTransitingBodiesListBox()},
        {"ChartAspectsNumericDataGrid", panel->ChartAspectsNumericDataGrid()},
        {"ChartNatalBodiesTabItem", panel->ChartNatalBodiesTabItem()},
        {"ChartNatalBodiesListBox", panel->ChartNatalBodiesListBox()}};
    for (const auto& [id, kept] : named) {
        QWidget& found = Require<QWidget>(*panel, id);
        // Compares addresses, so a second widget carrying the same id would be noticed if the
        // search found it first.
        EXPECT_EQ(&found, kept) << id;
        EXPECT_EQ(found.accessibleName(), id);
    }
    // The list belongs to a shared block and has another id there. On this panel it must answer
    // only to ChartTransitingBodiesListBox, because there are two body lists to tell apart.
    EXPECT_EQ(FindByAutomationId("ChartBodiesListBox", panel.get()), nullptr) << "the block's list is renamed";
    // No chart is ever locked: every input, the natal time picker included, is enabled.
    for (const auto& [id, kept] : named)
        EXPECT_TRUE(kept->isEnabled()) << id;
}

TEST_F(TransitPanelTest, OpensOnEphemerisAboveAndTransitingBodiesAndAspectsBelow) {
    Show();
    QTabWidget& upper = Upper();
    QTabWidget& lower = Lower();
    ASSERT_EQ(upper.count(), 2);
    ASSERT_EQ(lower.count(), 2);
    EXPECT_EQ(TransitTabCaption(upper, 0), "Ephemeris");
    EXPECT_EQ(TransitTabCaption(upper, 1), "Natal Data");
    EXPECT_EQ(TransitTabCaption(lower, 0), "Transiting Bodies & Aspects");
    EXPECT_EQ(TransitTabCaption(lower, 1), "Natal Bodies");
    // The page order is fixed as well as the captions, because the tests switch tabs by index: 0
    // is the opening page and 1 the other.
    EXPECT_EQ(upper.widget(0), panel->ChartEphemerisSettingsTabItem());
    EXPECT_EQ(upper.widget(1), panel->ChartNatalDataTabItem());
    EXPECT_EQ(lower.widget(0), panel->ChartTransitingBodiesAndAspectsTabItem());
    EXPECT_EQ(lower.widget(1), panel->ChartNatalBodiesTabItem());
    EXPECT_EQ(upper.currentWidget(), panel->ChartEphemerisSettingsTabItem());
    EXPECT_EQ(lower.currentWidget(), panel->ChartTransitingBodiesAndAspectsTabItem());
    for (QTabWidget* tabs : {&upper, &lower}) {
        EXPECT_TRUE(Has(tabs, "regularTabControl"));
        EXPECT_TRUE(Has(tabs->tabBar(), "regularTabItem"));
    }

    // A choice of tab lasts; the other tab control keeps its own.
    ClickTab(upper, 1);
    EXPECT_EQ(upper.currentWidget(), panel->ChartNatalDataTabItem());
    // After each click both controls are checked, the one clicked and the one left alone, so a
    // shared current index would fail here.
    EXPECT_EQ(lower.currentWidget(), panel->ChartTransitingBodiesAndAspectsTabItem());
    ClickTab(lower, 1);
    EXPECT_EQ(lower.currentWidget(), panel->ChartNatalBodiesTabItem());
    EXPECT_EQ(upper.currentWidget(), panel->ChartNatalDataTabItem());
}

TEST_F(TransitPanelTest, EachTabHoldsItsRowsUnderTheirCaptionsTenApart) {
    Show();
    struct TabRows {
        QWidget* tab;
        std::vector<std::pair<QString, QString>> rows;
    };
    // The order of the rows is part of the expectation: row n of the grid must hold pair n,
    // caption first and input second.
    const TabRows tabs[] = {
        {panel->ChartEphemerisSettingsTabItem(),
         {{"Location", "ChartLocationDropdown"},
          {"Zodiac", "ChartZodiacDropdown"},
          {"Coord. Origin", "ChartCoordinateOriginDropdown"},
          {"Ref. Plane", "ChartReferencePlaneDropdown"},
          {"Orientation", "ChartOrientationDropdown"},
          {"House System", "ChartHouseSystemDropdown"},
          {"Paral. Aspects", "ChartParallelAspectsDropdown"}}},
        {panel->ChartNatalDataTabItem(),
         {{"Natal Record", "ChartNatalRecordDropdown"},
          {"Natal Date", "ChartNatalDatePicker"},
          {"Natal Time", "ChartNatalTimePicker"}}},
    };
    int tabIndex = 0;
    QTabWidget& upper = Upper();
    for (const TabRows& tab : tabs) {
        // The tab is brought to the front before measuring, because a stacked page that isn't
        // current need not have been laid out yet.
        ClickTab(upper, tabIndex++);
        QWidget& firstInput = Require<QWidget>(*tab.tab, tab.rows.front().second);
        // The grid is reached through the first input's parent, so the test doesn't depend on how
        // many containers lie between the tab page and the grid.
        auto* grid = qobject_cast<QGridLayout*>(firstInput.parentWidget()->layout());
        ASSERT_NE(grid, nullptr);
        // Fatal on purpose: the loop below uses the row number as an index into the expected rows,
        // and a longer grid would read past their end.
        ASSERT_EQ(grid->rowCount(), static_cast<int>(tab.rows.size()));
        QRect previous;
        for (int row = 0; row < grid->rowCount(); ++row) {
            SCOPED_TRACE(tab.rows[row].second.toStdString());
            auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), tab.rows[row].first);
            EXPECT_TRUE(Has(caption, Lumo::Controls::Core::LabelStyles::RegularLabelClass));
            QWidget* input = grid->itemAtPosition(row, 1)->widget();
            EXPECT_EQ(input->objectName(), tab.rows[row].second);
            EXPECT_TRUE(tab.tab->isAncestorOf(input));

            // Both rectangles are measured in the tab control's coordinates, which makes captions
            // and inputs comparable although their direct parents may differ.
            const QRect inputRect = RectIn(*input, upper);
            const QRect captionRect = RectIn(*caption, upper);
            EXPECT_EQ(captionRect.left(), 0);
            EXPECT_EQ(captionRect.width(), 90);
            EXPECT_EQ(inputRect.left(), 90);
            // right() is the last column inside the rectangle, one less than the width for an
            // input that reaches the edge. Captions take columns 0 to 89 and inputs start at 90,
            // so no gap is left between them.
            EXPECT_EQ(inputRect.right(), upper.width() - 1);
            EXPECT_EQ(captionRect.top(), inputRect.top());
            if (row == 0)
                EXPECT_EQ(inputRect.top(), TransitBelowHeaders(upper)) << "the first row has no margin";
            else
                EXPECT_EQ(inputRect.top() - (previous.bottom() + 1), 10);
            // Kept for the next row's gap. If this input ends at 59, the next must start at 70,
            // because 70 - (59 + 1) is 10.
            previous = inputRect;
        }
    }
}

TEST_F(TransitPanelTest, TheUpperTabsFitTheirTabAndTheLowerTabsTakeTheRestNineBelow) {
    Show();
    QTabWidget& upper = Upper();
    QTabWidget& lower = Lower();
    // Checks the whole vertical arrangement for the tab on show and returns the upper control's
    // height, so the caller can compare tabs. The name passed in must be the last input of the tab
    // currently in front, since the upper control is measured against it.
    auto layoutOk = [&](const char* lastInput) {
        const QRect upperRect = RectIn(upper, *panel);
        const QRect lowerRect = RectIn(lower, *panel);
        EXPECT_EQ(upperRect.top(), 0);
        // The gap is counted in free pixel rows: an upper control ending at 199 puts the lower one
        // at 209.
        EXPECT_EQ(lowerRect.top() - (upperRect.bottom() + 1), 9);
        // Together with the gap above, this makes the lower control absorb whatever height the
        // upper one gives up or takes.
        EXPECT_EQ(lowerRect.bottom(), panel->height() - 1);
        EXPECT_EQ(upperRect.width(), panel->width());
        EXPECT_EQ(lowerRect.width(), panel->width());
        // The headers stand 7 below the top of each tab control.
        for (QTabWidget* tabs : {&upper, &lower})
            EXPECT_EQ(tabs->tabBar()->geometry().top() + tabs->tabBar()->tabRect(0).height() - 30, 7);
        // The upper tab control ends 2 below the last row of the tab it shows.
        const QRect last = RectIn(Require<QWidget>(*panel, lastInput), upper);
        EXPECT_EQ(upperRect.height() - (last.bottom() + 1), 2) << lastInput;
        return upperRect.height();
    };
    const int withEphemeris = layoutOk("ChartParallelAspectsDropdown");
    ClickTab(upper, 1);
    const int withNatalData = layoutOk("ChartNatalTimePicker");
    // The upper control follows the page it shows. If it were sized for its tallest page, both
    // heights would be equal and the lower control would gain nothing.
    EXPECT_LT(withNatalData, withEphemeris) << "three rows take less height than seven";
    ClickTab(upper, 0);
    // Going back must restore the first height exactly, so no size may be carried over from the
    // shorter tab.
    EXPECT_EQ(layoutOk("ChartParallelAspectsDropdown"), withEphemeris);
}

TEST_F(TransitPanelTest, TheLaterTabHeadersStandFifteenRightOfTheFirst) {
    Show();
    for (QTabWidget* tabs : {&Upper(), &Lower()}) {
        const QTabBar& bar = *tabs->tabBar();
        EXPECT_EQ(bar.tabRect(0).left(), 0) << "the first header has no padding";
        EXPECT_EQ(bar.geometry().left(), 0);
        // The second header begins 15 after the first ends: its rectangle holds the 15 and its text.
        const int textWidth = bar.fontMetrics().horizontalAdvance(TransitTabCaption(*tabs, 1));
        // The two rectangles touch, so the distance of 15 can't be seen between them and has to
        // show in the second one's width. The captions are measured with single ampersands,
        // because the doubled form would come out wider than what is drawn.
        EXPECT_EQ(bar.tabRect(1).left(), bar.tabRect(0).right() + 1);
        // The tolerance of 2 leaves room for rounding between the measured text and the width the
        // bar reserves for it.
        EXPECT_NEAR(bar.tabRect(1).width(), 15 + textWidth, 2);
        EXPECT_NEAR(bar.tabRect(0).width(), bar.fontMetrics().horizontalAdvance(TransitTabCaption(*tabs, 0)), 2);
    }
}

TEST_F(TransitPanelTest, TheTransitingTabHoldsTheBodiesAndAspectsHalvesAndTheNatalTabOneList) {
    Show();
    auto& transiting = Input<GroupedSelectableBodiesListBox>("ChartTransitingBodiesListBox");
    auto& aspects = Input<NumericDataGrid>("ChartAspectsNumericDataGrid");
    QTabWidget& lower = Lower();
    const QRect bodiesRect = RectIn(transiting, lower);
    const QRect aspectsRect = RectIn(aspects, lower);
    EXPECT_EQ(bodiesRect.topLeft(), QPoint(0, TransitBelowHeaders(lower)))
        << "the tab control's gap replaces the block's margin";
    EXPECT_EQ(aspectsRect.top(), bodiesRect.top());
    EXPECT_EQ(aspectsRect.left() - (bodiesRect.right() + 1), 15);
    // With 15 between the halves, an odd remainder can't be split evenly: a width of 700 leaves
    // 685, which gives 342 and 343.
    EXPECT_LE(std::abs(bodiesRect.width() - aspectsRect.width()), 1);
    EXPECT_EQ(aspectsRect.right(), lower.width() - 1);
    EXPECT_EQ(bodiesRect.bottom(), lower.height() - 1);
    // A missing label turns into an empty string, so the check fails with a readable difference
    // instead of crashing on a null pointer.
    EXPECT_EQ(transiting.findChild<QLabel*>() ? transiting.findChild<QLabel*>()->text() : QString(), "Transit. Bodies");
    EXPECT_EQ(aspects.Header(), "Transiting Aspects");
    // One row for each angle that MakeChart passes: 0, 90 and 180.
    EXPECT_EQ(aspects.ItemsSource()->Count(), 3u);

    ClickTab(Lower(), 1);
    auto& natal = Input<GroupedSelectableBodiesListBox>("ChartNatalBodiesListBox");
    QWidget* natalPage = panel->ChartNatalBodiesTabItem();
    // The expected height is what remains under the headers, so top and height add up to the full
    // height of the lower control.
    EXPECT_EQ(RectIn(natal, lower),
              QRect(0, TransitBelowHeaders(lower), lower.width(), lower.height() - TransitBelowHeaders(lower)))
        << "one list filling the tab";
    EXPECT_EQ(natal.findChild<QLabel*>() ? natal.findChild<QLabel*>()->text() : QString(), "Natal Bodies");
    EXPECT_EQ(natalPage->findChild<NumericDataGrid*>(), nullptr) << "the natal tab has no aspects grid";
}

TEST_F(TransitPanelTest, TogglingATransitingBodyLeavesTheNatalBodiesAndTheReverse) {
    // One preset per category is stored before the panel opens. Both facets read the same manager,
    // so each must filter by its own category to show just one of the two.
    env.BodyPresets->Presets().Add(std::make_shared<AS::SelectableBodiesPreset>(
        "Outer", std::vector<std::int32_t>{5, 6, 7, 8, 9}, AS::BodyListCategory::ChartTransiting));
    env.BodyPresets->Presets().Add(std::make_shared<AS::SelectableBodiesPreset>(
        "Lights", std::vector<std::int32_t>{0, 1}, AS::BodyListCategory::ChartNatal));
    Show();
    auto& transiting = Input<GroupedSelectableBodiesListBox>("ChartTransitingBodiesListBox");
    // Two separate facets with presets of their own categories.
    ASSERT_NE(BodyListEditor::Of(chart->Bodies().get()), nullptr);
    ASSERT_NE(BodyListEditor::Of(chart->NatalBodies().get()), nullptr);
    EXPECT_EQ(BodyListEditor::Of(chart->Bodies().get())->Category(), AS::BodyListCategory::ChartTransiting);
    EXPECT_EQ(BodyListEditor::Of(chart->NatalBodies().get())->Category(), AS::BodyListCategory::ChartNatal);
    // Compares addresses: the list box must be bound to the facet's own items, since toggles made
    // on a copy would never reach the chart.
    EXPECT_EQ(transiting.ItemsSource(), &BodyListEditor::Of(chart->Bodies().get())->Facet().Items());
    auto presetNames = [](const Lumo::Controls::SwissEph::ViewModels::BodySelectionFacet& facet) {
        std::vector<std::string> names;
        for (const auto& preset : facet.Presets())
            names.push_back(preset->Name());
        return names;
    };
    EXPECT_EQ(presetNames(BodyListEditor::Of(chart->Bodies().get())->Facet()), std::vector<std::string>{"Outer"});
    EXPECT_EQ(presetNames(BodyListEditor::Of(chart->NatalBodies().get())->Facet()), std::vector<std::string>{"Lights"});

    // Taken by value, so it remains a picture of the state before the click even though the chart
    // may change its list afterwards.
    const std::vector<SE::Body> natalBefore = chart->NatalBodyList();
    // The starting state is read and not assumed. The checks below then ask only for a flip,
    // whether or not the default selection contains this body.
    const bool hadPluto = TransitHasBody(chart->ChartBodies(), 9);
    QCheckBox* pluto = TransitCheckBoxOf(transiting, 9);
    ASSERT_NE(pluto, nullptr);
    Click(*pluto);
    ProcessEvents();
    EXPECT_NE(TransitHasBody(chart->ChartBodies(), 9), hadPluto);
    // The whole list is compared, so any other body that moved along with the click is noticed
    // too.
    EXPECT_EQ(chart->NatalBodyList(), natalBefore) << "the natal ring keeps its bodies";

    ClickTab(Lower(), 1);
    auto& natal = Input<GroupedSelectableBodiesListBox>("ChartNatalBodiesListBox");
    EXPECT_EQ(natal.ItemsSource(), &BodyListEditor::Of(chart->NatalBodies().get())->Facet().Items());
    // The same proof in the other direction. The snapshot is taken after the first toggle, so it
    // holds the transiting choice that must survive the natal one.
    const std::vector<SE::Body> transitingBefore = chart->ChartBodies();
    const bool natalHadMoon = TransitHasBody(chart->NatalBodyList(), 1);
    QCheckBox* moon = TransitCheckBoxOf(natal, 1);
    ASSERT_NE(moon, nullptr);
    Click(*moon);
    ProcessEvents();
    EXPECT_NE(TransitHasBody(chart->NatalBodyList(), 1), natalHadMoon);
    EXPECT_EQ(chart->ChartBodies(), transitingBefore) << "the transiting ring keeps its bodies";
    // The transiting list still shows its own choice.
    ClickTab(Lower(), 0);
    // The check box is looked up again instead of reusing the earlier pointer, which would be
    // stale if switching tabs had rebuilt the rows.
    ASSERT_NE(TransitCheckBoxOf(transiting, 9), nullptr);
    EXPECT_EQ(TransitCheckBoxOf(transiting, 9)->isChecked(), !hadPluto);
}

TEST_F(TransitPanelTest, PickingANatalRecordSetsTheNatalDateAndTimeAndLeavesThePlaceAndFrame) {
    auto bob = std::make_shared<SE::NatalRecord>("Bob", SE::WallClockDateTime(1985, 7, 4, 6, 30, 15), "Europe/London",
                                                 "London", 51.5, -0.1, 30.0);
    // Added before the panel opens, so the drop-down has a second row to click. Bob's date, time
    // and place all differ from Ada's, which makes every field that moves, or wrongly moves,
    // visible.
    env.Records->Items().Add(bob);
    Show();
    ClickTab(Upper(), 1);
    auto& records = Input<SearchableDropdown>("ChartNatalRecordDropdown");
    auto& date = Input<MaskedDatePicker>("ChartNatalDatePicker");
    auto& time = Input<MaskedTimePicker>("ChartNatalTimePicker");
    EXPECT_EQ(records.Text(), "Ada");
    EXPECT_EQ(date.DateTime(), MaskedDatePicker::AtMidnight(QDate(1990, 1, 31)));
    EXPECT_EQ(time.SelectedTime(), QTime(12, 0));
    // Kept to show that the record's own birthplace, London, doesn't become the place of the
    // transit chart.
    const auto place = chart->Location();
    const QString zodiac = Input("ChartZodiacDropdown").Text();

    ASSERT_TRUE(ChooseByPointer(records, "Bob"));
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), bob);
    EXPECT_EQ(date.DateTime(), MaskedDatePicker::AtMidnight(QDate(1985, 7, 4)));
    // The seconds count too: 06:30:15 must arrive whole, not cut to the minute.
    EXPECT_EQ(time.SelectedTime(), QTime(6, 30, 15));
    EXPECT_EQ(records.Text(), "Bob");
    EXPECT_EQ(chart->Location(), place);
    EXPECT_EQ(Input("ChartLocationDropdown").Text(), "New York");
    EXPECT_EQ(Input("ChartZodiacDropdown").Text(), zodiac);

    // Editing the natal date changes the moment, not the record.
    const QString digits = QDate(1986, 2, 3).toString(date.ShortDateFormat()).remove('/');
    // The digits follow the picker's own date format with the slashes taken out, as the mask
    // supplies them. With MM/dd/yyyy, 3 February 1986 is typed as 02031986. Building them from the
    // format keeps the test independent of the locale.
    TypeIntoBox(TransitDateBox(), digits);
    // The date is compared at midnight, because the natal time is a property of its own.
    EXPECT_EQ(chart->NatalMoment().NatalDate(), SE::WallClockDateTime(1986, 2, 3));
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), bob);
    EXPECT_EQ(records.Text(), "Bob");
}

TEST_F(TransitPanelTest, APlaceNotAmongTheStoredLocationsShowsItsNameAndChoosingOneMovesTheChart) {
    auto elsewhere =
        std::make_shared<SE::Location>(QString::fromUtf8("Tromsø").toStdString(), "Europe/Oslo", 69.65, 18.96, 30.0);
    auto london = std::make_shared<SE::Location>("London", "Europe/London", 51.5, -0.1, 30.0);
    // Only London joins the stored list. The chart's own place is left out of it, which creates
    // the case under test: a place with a name but no row to select.
    env.Locations->Items().Add(london);
    Show(elsewhere);
    auto& location = Input("ChartLocationDropdown");
    EXPECT_EQ(location.Text(), QString::fromUtf8("Tromsø"));
    // Text and selection part ways here: the box shows the chart's place by name while no listed
    // item is selected. Code that reads the choice must not take the text as proof of a selection.
    EXPECT_FALSE(location.SelectedItem().isValid());
    // The order is that of the stored list: New York comes from the environment's constructor and
    // London was added after it.
    EXPECT_EQ(ListedNames(location), (QStringList{"New York", "London"}));

    // 12:00 in Tromsø (UTC+1 on 20 March 2024) is 11:00 UTC, and 11:00 in London (UTC+0 until 31 March).
    EXPECT_EQ(chart->BuildParams().LocalDateTime(), SE::WallClockDateTime(2024, 3, 20, 12, 0, 0));
    ASSERT_TRUE(ChooseByPointer(location, "London"));
    EXPECT_EQ(chart->Location(), london);
    EXPECT_EQ(location.Text(), "London");
    EXPECT_EQ(NameOf(location.SelectedItem()), "London");
    EXPECT_EQ(chart->BuildParams().LocalDateTime(), SE::WallClockDateTime(2024, 3, 20, 11, 0, 0))
        << "the transiting instant is kept across the change of time zone";
    // The natal moment has a time zone of its own, so moving the chart must not touch it.
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), env.Record) << "the natal data stays";
}

TEST_F(TransitPanelTest, APlaceThatJoinsTheStoredLocationsBecomesTheSelection) {
    auto elsewhere = std::make_shared<SE::Location>("Oslo", "Europe/Oslo", 59.9, 10.75, 30.0);
    Show(elsewhere);
    auto& location = Input("ChartLocationDropdown");
    EXPECT_FALSE(location.SelectedItem().isValid());
    // The very object the chart already holds is added. The chart's place doesn't change by this;
    // only the answer to whether it is among the stored ones does, and the selection has to
    // follow.
    env.Locations->Items().Add(elsewhere);
    ProcessEvents();
    EXPECT_EQ(chart->SelectedLocation(), elsewhere);
    EXPECT_EQ(NameOf(location.SelectedItem()), "Oslo");
    EXPECT_EQ(location.Text(), "Oslo");
    // Removal takes the same path backwards, so the selection is empty again although the chart
    // never moved.
    env.Locations->Items().Remove(elsewhere);
    ProcessEvents();
    EXPECT_FALSE(location.SelectedItem().isValid());
    EXPECT_EQ(location.Text(), "Oslo") << "the chart's place is still shown by name";
}

TEST_F(TransitPanelTest, AChartThatGoesFirstLeavesThePanelSafe) {
    Show();
    // The chart is disposed and destroyed while the panel is still bound to it, with no
    // SetDataContext(nullptr) first. This is the order under test, the reverse of the usual one.
    chart->Dispose();
    chart.reset();
    ProcessEvents();
    // The shared lists keep changing; the panel's controls hold nothing of the chart that went.
    env.Locations->Items().Add(std::make_shared<SE::Location>("Late", "UTC", 0, 0, 0));
    // Records, locations and body presets are each changed once, because the panel's inputs depend
    // on all three and any of them could still lead back to the destroyed chart.
    env.Records->Items().Add(
        std::make_shared<SE::NatalRecord>("Late", SE::WallClockDateTime(2001, 1, 1), "UTC", "X", 0, 0, 0));
    env.BodyPresets->Presets().Add(std::make_shared<AS::SelectableBodiesPreset>("After", std::vector<std::int32_t>{1},
                                                                                AS::BodyListCategory::ChartNatal));
    ProcessEvents();
    // Bringing the other two pages to the front makes controls appear that were hidden when the
    // chart went, so their first showing happens without a chart.
    ClickTab(Lower(), 1);
    ClickTab(Upper(), 1);
    // Clearing the context must cope with a chart that no longer exists. The test has no
    // expectations of its own: it passes when none of these steps throws or crashes.
    panel->SetDataContext(nullptr);
    panel.reset();
    ProcessEvents();
}

TEST_F(TransitPanelTest, HeliocentricDisablesOrientationAndHouseSystemOnTheEphemerisTab) {
    Show();
    auto& origin = Input("ChartCoordinateOriginDropdown");
    auto& orientation = Input("ChartOrientationDropdown");
    auto& houses = Input("ChartHouseSystemDropdown");
    // Horizon is chosen first because the house system is enabled only with an orientation other
    // than Zodiac. Without this step the houses would already be off, and the heliocentric check
    // on them would show nothing.
    ASSERT_TRUE(ChooseByPointer(orientation, "Horizon"));
    EXPECT_TRUE(houses.isEnabled());
    ASSERT_TRUE(ChooseByPointer(origin, "Heliocentric"));
    EXPECT_FALSE(orientation.isEnabled());
    EXPECT_FALSE(houses.isEnabled());
    // The choice is reset and not just greyed out, which explains the house system's state after
    // the return to Geocentric.
    EXPECT_EQ(orientation.Text(), "Zodiac");
    // Going back enables the orientation input but doesn't bring Horizon back. The houses stay
    // disabled until the user chooses an orientation again.
    ASSERT_TRUE(ChooseByPointer(origin, "Geocentric"));
    EXPECT_TRUE(orientation.isEnabled());
    EXPECT_FALSE(houses.isEnabled()) << "orientation Zodiac leaves the houses off";
    // The natal time sits on the other tab and depends on neither the origin nor the orientation.
    EXPECT_TRUE(Input<MaskedTimePicker>("ChartNatalTimePicker").isEnabled());
}

TEST_F(TransitPanelTest, AnotherChartRebindsEveryInputAndNoneLetsGo) {
    Show();
    auto second = MakeChart();
    // The second chart gets a different zodiac, so the text in the drop-down tells which of the
    // two charts the panel is showing. With equal charts a failed rebind would go unnoticed.
    second->SetSelectedZodiacSystemItem(&second->ZodiacSystemItems()[1]);
    panel->SetDataContext(second.get());
    ProcessEvents();
    EXPECT_EQ(panel->DataContext(), second.get());
    EXPECT_EQ(Input("ChartZodiacDropdown").Text(), QString::fromStdString(second->ZodiacSystemName()));
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartNatalBodiesListBox").ItemsSource(),
              &BodyListEditor::Of(second->NatalBodies().get())->Facet().Items());
    // The first chart is still alive and is changed on purpose. The second keeps its own reference
    // plane, so a binding that still listened to the first chart would put the wrong name in the
    // box.
    chart->SetSelectedReferencePlaneItem(&chart->ReferencePlaneItems()[1]);
    EXPECT_EQ(Input("ChartReferencePlaneDropdown").Text(), QString::fromStdString(second->ReferencePlaneName()));

    panel->SetDataContext(nullptr);
    EXPECT_EQ(panel->DataContext(), nullptr);
    // Null sources show that the lists let go of the second chart's items. That has to happen
    // before the chart is destroyed below, since the list boxes hold plain pointers into its
    // facets.
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartTransitingBodiesListBox").ItemsSource(), nullptr);
    EXPECT_EQ(Input<GroupedSelectableBodiesListBox>("ChartNatalBodiesListBox").ItemsSource(), nullptr);
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").ItemsSource(), nullptr);
    second->Dispose();
    second.reset();
    ProcessEvents();
}

TEST_F(TransitPanelTest, LooksRightOnEveryTabInBothThemesAtBothPixelRatios) {
    Show();
    // Both tab controls move together, so two rounds cover all four pages. With two themes and two
    // pixel ratios this makes eight pictures.
    for (int tab = 0; tab < 2; ++tab) {
        ClickTab(Upper(), tab);
        ClickTab(Lower(), tab);
        const QString name = tab == 0 ? "transit-panel-ephemeris-transiting" : "transit-panel-natal-data-natal-bodies";
        // What each tab pair shows: its inputs' texts in the theme's primary text colour.
        const QStringList inked = tab == 0 ? QStringList{"ChartLocationDropdown", "ChartTransitingBodiesListBox"}
                                           : QStringList{"ChartNatalRecordDropdown", "ChartNatalDatePicker",
                                                         "ChartNatalBodiesListBox"};
        for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
            SetTheme(look.Theme(), variant);
            // The pickers' frames fade to the new theme's colours over 100 ms; grab what stays.
            QTest::qWait(250);
            // The colour is looked up after the theme has changed, because it differs between
            // light and dark. The wait before it keeps the event loop running, without which the
            // fade would not advance.
            const QColor text = look.Theme().Color(panel.get(), "TextFillColorPrimary");
            for (qreal ratio : {1.0, 2.0}) {
                const QString file =
                    QString("%1-%2-x%3").arg(name, variant == ThemeVariant::Dark ? "dark" : "light").arg(ratio);
                // Puts the picture's name into any failure message, for example
                // transit-panel-natal-data-natal-bodies-dark-x2; otherwise the eight rounds could
                // not be told apart.
                SCOPED_TRACE(file.toStdString());
                const QImage picture = Grab(*panel, ratio);
                // The picture is saved before it is checked, so it is there to look at when a
                // check below fails.
                SavePng(picture, file);
                for (const QString& part : inked)
                    EXPECT_TRUE(PartShowsInk(*panel, picture, part, text)) << part.toStdString();
            }
        }
        // Puts the light theme back before the next pair of tabs is opened, so each round starts
        // from the same state and the test ends in it.
        SetTheme(look.Theme(), ThemeVariant::Light);
    }
}

// --- Descriptors ---------------------------------------------------------------------------------

TEST_F(TransitPanelTest, TheTransitChartsOwnDescriptorsReadItsMembersAndOnlyTheSelectedPlaceIsWritable) {
    // No panel is shown here: the descriptors work on the chart alone. It is stored in the
    // fixture's own member and so outlives the local variables of this test.
    chart = MakeChart();
    const QVariant source = QVariant::fromValue(static_cast<QObject*>(chart.get()));
    using T = VM::TransitChartViewModel;
    // Holds addresses of the descriptor pointers, which works because each accessor returns a
    // reference to an object that lasts beyond the call.
    const std::vector<std::pair<const Lumo::PropertyDescriptorPtr*, const char*>> all{
        {&T::LocationsProperty(), "Locations"},
        {&T::LocationProperty(), "Location"},
        {&T::SelectedLocationProperty(), "SelectedLocation"},
        {&T::NatalMomentProperty(), "NatalMoment"},
        {&T::NatalBodiesProperty(), "NatalBodies"}};
    for (const auto& [descriptor, name] : all) {
        EXPECT_EQ((*descriptor)->Name(), name);
        // Writability is derived from the name: exactly one of the five, SelectedLocation, may be
        // set. Location is the read side of the same choice and refuses a value further down.
        EXPECT_EQ((*descriptor)->CanSet(), std::string(name) == "SelectedLocation") << name;
    }
    EXPECT_EQ(T::LocationsProperty().get(), T::LocationsProperty().get());
    // The list is handed out by address and is the shared one itself, so places added later appear
    // without another read.
    EXPECT_EQ(T::LocationsProperty()->GetValue(source).value<Lumo::ObservableList<std::shared_ptr<SE::Location>>*>(),
              &env.Locations->Items());
    EXPECT_EQ(T::LocationProperty()->GetValue(source).value<std::shared_ptr<SE::Location>>(), env.Place);
    EXPECT_EQ(T::NatalMomentProperty()->GetValue(source).value<VM::NatalMomentFacet*>(), &chart->NatalMoment());
    EXPECT_THROW(T::LocationProperty()->SetValue(source, QVariant::fromValue(env.Place)), Lumo::NotSupportedException);

    std::vector<std::string> heard;
    auto token = chart->PropertyChanged().Subscribe([&](const std::string& name) { heard.push_back(name); });
    // Whether the place is among the stored ones changes with the list: the selection is raised.
    auto london = std::make_shared<SE::Location>("London", "Europe/London", 51.5, -0.1, 30.0);
    env.Locations->Items().Add(london);
    // The full list is compared, so adding a place must raise this one name once and nothing else.
    // Location stays silent because the chart hasn't moved.
    EXPECT_EQ(heard, std::vector<std::string>{"SelectedLocation"});
    // Emptied so that the SelectedLocation already heard can't satisfy the check after the write.
    heard.clear();
    T::SelectedLocationProperty()->SetValue(source, QVariant::fromValue(london));
    EXPECT_EQ(chart->Location(), london);
    // Searched for instead of compared as a list, because a real move may raise further names and
    // their order is not fixed here.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "SelectedLocation"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Location"), heard.end());
    // The handler refers to the local list of names, while the chart belongs to the fixture and
    // lives longer. Left subscribed, it would write to a destroyed vector if the chart raised
    // anything later.
    chart->PropertyChanged().Unsubscribe(token);
    // A value of another type is refused and the place stays.
    EXPECT_THROW(T::SelectedLocationProperty()->SetValue(source, QVariant(QString("Paris"))),
                 Lumo::InvalidCastException);
    // The refused value must leave the earlier choice in place, London and not the starting New
    // York.
    EXPECT_EQ(chart->Location(), london);
    // Another chart kind is no source of these descriptors.
    auto natal = env.Natal();
    // A natal chart also has a property called NatalMoment, but its descriptor belongs to another
    // class. The refusal shows that the source's type decides, not a matching name.
    EXPECT_THROW(T::NatalMomentProperty()->GetValue(QVariant::fromValue(static_cast<QObject*>(natal.get()))),
                 Lumo::InvalidCastException);
    natal->Dispose();
}
