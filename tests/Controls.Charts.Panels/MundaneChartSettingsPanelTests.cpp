// The mundane settings panel against a real mundane chart, driven by pointer.
#include "PanelFixture.h"

#include "App/Resources/AppTheme.h"
#include "Controls.Charts.Panels/MundaneChartSettingsPanel.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "TestSupport/WindowTest.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace PanelTests;
using namespace TestSupport;
using Lumo::Controls::Charts::Panels::MundaneChartSettingsPanel;
using Lumo::Controls::Core::Dropdown;
using Lumo::Controls::SwissEph::GroupedSelectableBodiesListBox;
using Lumo::Controls::SwissEph::NumericDataGrid;
using Lumo::PresentationServices::ThemeVariant;

namespace {

// Runs each test on a real mundane chart, with the places taken from the fixture's environment.
struct MundanePanelTest : PanelFixture<MundaneChartSettingsPanel, VM::MundaneChartViewModel> {
    // Without a place the chart gets the environment's own, New York. A test that passes one
    // decides by itself whether that place is also in the list of locations. Places added to the
    // list before this call are there when the panel first fills its dropdown.
    void Show(std::shared_ptr<SE::Location> place = nullptr) {
        Lumo::ChartContracts::MundaneChartParams params(SE::WallClockDateTime(2024, 3, 20, 12, 0, 0),
                                                        place ? place : env.Place, SE::ZodiacSystem::Tropical,
                                                        SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
        ShowPanel(VM::MundaneChartViewModel::Create(env.Services(), params, std::nullopt, std::vector<double>{0, 90, 180}),
                  600);
    }
    // Looked up anew on each call, so no test holds a reference from before the panel was shown.
    Dropdown& Location() { return Widget<Dropdown>(*panel, QStringLiteral("ChartLocationDropdown")); }
};

} // namespace

TEST_F(MundanePanelTest, TheNineNamedInputsAndNoNatalOnes) {
    Show();
    // Seven rows in the grid; with the body list and the aspect grid checked below they make the
    // nine inputs.
    const std::vector<std::pair<QString, QString>> rows{
        {"Location", "ChartLocationDropdown"},         {"Zodiac", "ChartZodiacDropdown"},
        {"Coord. Origin", "ChartCoordinateOriginDropdown"}, {"Ref. Plane", "ChartReferencePlaneDropdown"},
        {"Orientation", "ChartOrientationDropdown"},   {"House System", "ChartHouseSystemDropdown"},
        {"Paral. Aspects", "ChartParallelAspectsDropdown"}};
    // Goes up from the location box to its parent's layout, so the grid examined is sure to be the
    // one that holds the named rows.
    auto* grid = qobject_cast<QGridLayout*>(Location().parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    // Has to stop the test on a mismatch, because the loop uses the grid's row number as an index
    // into the expected rows.
    ASSERT_EQ(grid->rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget())->text(), rows[row].first);
        EXPECT_EQ(grid->itemAtPosition(row, 1)->widget()->objectName(), rows[row].second);
    }
    EXPECT_NO_THROW(Widget<GroupedSelectableBodiesListBox>(*panel, "ChartBodiesListBox"));
    EXPECT_NO_THROW(Widget<NumericDataGrid>(*panel, "ChartAspectsNumericDataGrid"));
    for (const char* natal : {"ChartNatalRecordDropdown", "ChartNatalDatePicker", "ChartNatalTimePicker"})
        EXPECT_EQ(FindByAutomationId(QString::fromLatin1(natal), panel.get()), nullptr) << natal;
    // The location row has no margin; the zodiac row lies 10 below it.
    const QRect location = RectIn(Location(), *panel);
    const QRect zodiac = RectIn(Widget<Dropdown>(*panel, "ChartZodiacDropdown"), *panel);
    EXPECT_EQ(location.top(), 0);
    // QRect::bottom() is the last row of pixels inside the rectangle, so one is added to get the
    // first row beneath it. A box with top 0 and height 24 has bottom 23, and a gap of 10 puts the
    // next one at 34.
    EXPECT_EQ(zodiac.top() - (location.bottom() + 1), 10);
    EXPECT_EQ(location.left(), 90);
    const QRect bodies = RectIn(Widget<GroupedSelectableBodiesListBox>(*panel, "ChartBodiesListBox"), *panel);
    const QRect parallels = RectIn(Widget<Dropdown>(*panel, "ChartParallelAspectsDropdown"), *panel);
    EXPECT_EQ(bodies.top() - (parallels.bottom() + 1), 15);
}

TEST_F(MundanePanelTest, LocationsAreListedUnderTheirExactNames) {
    // The name goes through QString and back to UTF-8, so the umlaut and the dash must survive the
    // way into the dropdown unchanged.
    env.Locations->Items().Add(std::make_shared<SE::Location>(QString::fromUtf8("Zürich — Altstadt").toStdString(),
                                                              "Europe/Zurich", 47.37, 8.54, 1300.0));
    Show();
    // New York is already in the environment and comes first; the added place follows it.
    EXPECT_EQ(ListedNames(Location()), (QStringList{"New York", QString::fromUtf8("Zürich — Altstadt")}));
    EXPECT_EQ(Location().Text(), "New York");
    EXPECT_EQ(NameOf(Location().SelectedItem()), "New York");
    // A place added while the panel shows is offered at once.
    env.Locations->Items().Add(std::make_shared<SE::Location>("Oslo", "Europe/Oslo", 59.9, 10.7, 20.0));
    ProcessEvents();
    EXPECT_EQ(ListedNames(Location()).size(), 3);
}

TEST_F(MundanePanelTest, ALocationNotInTheListShowsItsNameWithNoSelection) {
    // This place is never added to the list of locations, so the box can show its name only from
    // the chart.
    Show(std::make_shared<SE::Location>(QString::fromUtf8("Reykjavík").toStdString(), "Atlantic/Reykjavik", 64.1, -21.9, 50.0));
    EXPECT_EQ(Location().Text(), QString::fromUtf8("Reykjavík"));
    // An invalid QVariant stands for no selection, so the name shown isn't passed off as one of
    // the listed items.
    EXPECT_FALSE(Location().SelectedItem().isValid());
}

TEST_F(MundanePanelTest, ANewLocationKeepsTheChartsUtcInstant) {
    // New York keeps summer time from 10 March 2024 (UTC-4); Oslo starts it on 31 March (UTC+1 before).
    env.Locations->Items().Add(std::make_shared<SE::Location>("Oslo", "Europe/Oslo", 59.9, 10.7, 20.0));
    Show();
    // Counted once the panel is showing, so that only requests caused by the new location are
    // compared.
    const auto requests = env.Calculator->Requests.size();
    // The chart starts at 12:00 in New York, which is 12 + 4 = 16:00 UTC. The instant stays, so
    // the clock time has to move with the place.
    ASSERT_TRUE(ChooseByPointer(Location(), "Oslo"));
    EXPECT_EQ(chart->Location()->Name(), "Oslo");
    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 3, 20, 17, 0, 0)) << "16:00 UTC on Oslo's clock";
    EXPECT_EQ(Location().Text(), "Oslo");
    EXPECT_EQ(NameOf(Location().SelectedItem()), "Oslo");
    EXPECT_NE(chart->Title().find("Oslo"), std::string::npos) << chart->Title();
    env.Settle();
    // Both the place and the clock time change, yet together they lead to a single calculation.
    ASSERT_EQ(env.Calculator->Requests.size(), requests + 1);
}

TEST_F(MundanePanelTest, TheParallelAspectsRowChangesTheChartsParallelDisplay) {
    Show();
    auto& parallels = Widget<Dropdown>(*panel, "ChartParallelAspectsDropdown");
    ASSERT_TRUE(ChooseByPointer(parallels, "Contraparallels"));
    // The choice reaches the chart at once, without Settle, and the box then shows the value it
    // was given.
    EXPECT_EQ(chart->ParallelAspectDisplay(), Lumo::ChartContracts::ParallelAspectDisplay::Contraparallels);
    EXPECT_EQ(parallels.Text(), "Contraparallels");
}
