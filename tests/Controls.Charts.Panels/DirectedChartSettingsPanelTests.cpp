// The settings panels of the three directed chart kinds, driven by pointer and keys: their tabs and
// named rows, the technique rows bound to a real technique editor (items and texts, enabling that
// follows the technique, number boxes that clamp what is typed), and the frame rows the kinds share.
// A natal chart stands in for the directed chart: the panel reaches the editor, the second body list
// and the chart's flags through the paths it is given, exactly as it reaches a directed chart's own.
#include "PanelFixture.h"

#include "Controls.Charts.Panels/PrimaryDirectionsChartSettingsPanel.h"
#include "Controls.Charts.Panels/SecondaryProgressionsChartSettingsPanel.h"
#include "Controls.Charts.Panels/SolarArcDirectionsChartSettingsPanel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "Controls.Core/Styles/LabelStyles.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace PanelTests;
using namespace TestSupport;

namespace {

namespace Panels = Lumo::Controls::Charts::Panels;
using Lumo::Controls::Core::Dropdown;
using Lumo::Controls::Core::NumericTextBox;
using Lumo::Controls::Core::PositiveIntegerTextBox;
using Lumo::Controls::SwissEph::GroupedSelectableBodiesListBox;
using Lumo::Controls::SwissEph::NumericDataGrid;
using Rows = std::vector<std::pair<QString, QString>>;

// The flags a directed chart offers its panel; the test flips the angle-method one.
struct DirectedChartFlags {
    // Starts false, so a test can watch the row go from disabled to enabled. The panel reads it
    // through a pointer, and changing it tells nobody; the test has to raise the property change
    // itself.
    bool AngleMethodEnabled = false;
};

// The captions and automation ids of a settings grid's rows, in order.
Rows DirectedRowsOf(QWidget& page) {
    // Takes the first grid found below the page and reads captions from column 0 and inputs from
    // column 1, so both cells of each row must be filled. A page without a grid gives no rows,
    // which makes the comparison fail instead of the test crash. A caption that isn't a label is
    // returned as empty text.
    Rows rows;
    auto* grid = page.findChild<QGridLayout*>();
    if (!grid) return rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
        QWidget* input = grid->itemAtPosition(row, 1)->widget();
        rows.emplace_back(caption ? caption->text() : QString(), input->objectName());
    }
    return rows;
}

// Whether the body list shows the header.
bool DirectedListHeaded(const QWidget& list, const QString& header) {
    // Searches labels at any depth below the list and wants the whole text to match, so "Bodies"
    // wouldn't be found in "Natal Bodies".
    for (const auto* label : list.findChildren<QLabel*>())
        if (label->text() == header) return true;
    return false;
}

// Qt reads a single & in a tab's text as a shortcut marker, so a visible one is stored doubled:
// "Promissors && Aspects" comes back as "Promissors & Aspects". The replacement works on a
// returned copy and leaves the tab unchanged.
QString DirectedTabCaption(const QTabWidget& tabs, int index) {
    return tabs.tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Shared by the three panel kinds, which differ in the panel and in the facet that edits their
// technique. The fixture owns the facet and the flags, and the panel reaches them through raw
// pointers caught in its binding paths. A test calls Show once, before touching any widget.
template <class TPanel, class TFacet>
struct DirectedPanelTest : PanelFixture<TPanel, VM::NatalChartViewModel> {
    std::unique_ptr<TFacet> facet;
    DirectedChartFlags flags;
    // Counts how often the facet calls back to its owner, which shows that an edit made in the
    // panel was passed on.
    int ownerCalls = 0;

    // Builds the facet, opens the natal chart, hands the panel its binding paths and presents it,
    // in that order, as each step uses what the one before made. The tests leave maxYears at 90,
    // which lies inside the 1 to 360 range the boxes allow.
    template <class TSettings>
    void Show(const TSettings& settings, std::int32_t maxYears = 90) {
        // The facet must exist before the paths are made, because they keep its bare address.
        // Replacing it later would leave the panel with a dangling pointer.
        facet = std::make_unique<TFacet>(settings, maxYears, [this] { ++ownerCalls; });
        this->OpenPanel(this->env.Natal());
        TFacet* editor = facet.get();
        DirectedChartFlags* shown = &flags;
        Panels::DirectedPanelSources sources;
        // The getter ignores the chart it is given and returns the fixture's facet, so the panel
        // edits the same object that the tests inspect.
        sources.Technique = {Lumo::MakeProperty<VM::NatalChartViewModel>(
            "Technique", [editor](VM::NatalChartViewModel&) { return editor; })};
        // The chart's own body list serves as the second one too. The second list's header can be
        // checked this way, but its content isn't separate.
        sources.SecondBodies = {VM::ChartViewModelBase::BodiesProperty()};
        // A constant false keeps the reference plane row disabled in every test, and the tests
        // check that the row obeys it.
        sources.IsReferencePlaneEnabled = {
            Lumo::MakeProperty<VM::NatalChartViewModel>("IsReferencePlaneEnabled", [](const VM::NatalChartViewModel&) {
                return false;
            })};
        // Read anew on each call through the pointer to the flags, so a changed value is seen as
        // soon as the binding asks again.
        sources.IsAngleMethodEnabled = Panels::BindingPath{Lumo::MakeProperty<VM::NatalChartViewModel>(
            "IsAngleMethodEnabled", [shown](const VM::NatalChartViewModel&) { return shown->AngleMethodEnabled; })};
        // The paths are passed together with the chart, before the panel is presented, so the rows
        // are bound by the time a test clicks or types.
        this->panel->SetDataContext(this->chart.get(), sources);
        this->PresentPanel(700);
    }
    // Finds a tab page by its id inside this panel. It works for pages of tabs that aren't open as
    // well, which lets the row checks run without opening them.
    QWidget& Page(const char* id) { return Require<QWidget>(*this->panel, QString::fromLatin1(id)); }
    // Opens the tab that holds `page`.
    void OpenTabOf(const char* tabControl, const char* page) {
        // Looks the page up by widget, not by caption, so a renamed tab still opens. indexOf gives
        // -1 for a page of another tab control; the assertion then leaves only this helper, and
        // the calling test carries on with the failure recorded.
        auto& tabs = Require<QTabWidget>(*this->panel, QString::fromLatin1(tabControl));
        const int index = tabs.indexOf(&Page(page));
        ASSERT_GE(index, 0);
        // tabRect is in the tab bar's coordinates, so the click has to go to the bar and not to
        // the tab widget. The events are processed afterwards so that the new page is showing
        // before the test uses it.
        Click(*tabs.tabBar(), tabs.tabBar()->tabRect(index).center());
        ProcessEvents();
    }
    // Ends the typing with Tab, which takes the focus out of the box, so callers can read the
    // facet straight after.
    void Type(QLineEdit& box, const QString& text) { TypeIntoBox(box, text, Qt::Key_Tab); }
};

using SE::ArcMultiple;
using SE::ProgressionDayType;
using SE::YearReckoning;

// With these defaults the latitude row is enabled and the rate row disabled, the starting point
// for the enabling test. The rate of 1.5 lies strictly between the limits 0.01 and 10, so it can't
// be mistaken for a clamped value.
SE::PrimaryDirectionSettings PanelPrimarySettings(SE::DirectionFrame frame = SE::DirectionFrame::Zodiacal,
                                                  SE::DirectionKey key = SE::DirectionKey::Naibod) {
    return SE::PrimaryDirectionSettings(SE::DirectionMethod::SemiArc, frame, SE::DirectionLatitudeMode::Both,
                                        SE::ConverseDefinition::Classical, key, 1.5, YearReckoning::Tropical);
}
// The default rate enables the day type and disables the user rate. Tests that type a user rate
// pass UserDefined instead.
SE::SolarArcDirectionSettings PanelSolarArcSettings(SE::SolarArcRate rate = SE::SolarArcRate::TrueSolarArc) {
    return SE::SolarArcDirectionSettings(rate, 1.5, ProgressionDayType::Q2Standard, ArcMultiple::Whole,
                                         YearReckoning::Tropical);
}
// The default rate enables the day type and not the user rate. The angle method isn't decided by
// the rate in these tests but by the fixture's flag.
SE::SecondaryProgressionSettings PanelProgressionSettings(
    SE::SecondaryProgressionRate rate = SE::SecondaryProgressionRate::Secondary) {
    return SE::SecondaryProgressionSettings(rate, 1.5, ProgressionDayType::Q2Standard,
                                            SE::ProgressedAngleMethod::SolarArcLongitude, YearReckoning::Tropical);
}

using PrimaryPanelTest = DirectedPanelTest<Panels::PrimaryDirectionsChartSettingsPanel, VM::PrimaryDirectionSettingsFacet>;
using SolarArcPanelTest = DirectedPanelTest<Panels::SolarArcDirectionsChartSettingsPanel, VM::SolarArcSettingsFacet>;
using ProgressionPanelTest =
    DirectedPanelTest<Panels::SecondaryProgressionsChartSettingsPanel, VM::SecondaryProgressionSettingsFacet>;

// The natal rows that the primary directions and solar arc tests both expect. Order counts, since
// the rows are compared as a list from top to bottom.
const Rows DirectedNatalDataRows{{"Natal Record", "ChartNatalRecordDropdown"},
                                 {"Natal Date", "ChartNatalDatePicker"},
                                 {"Natal Time", "ChartNatalTimePicker"},
                                 {"Zodiac", "ChartZodiacDropdown"},
                                 {"Coord. Origin", "ChartCoordinateOriginDropdown"},
                                 {"Ref. Plane", "ChartReferencePlaneDropdown"},
                                 {"Orientation", "ChartOrientationDropdown"},
                                 {"House System", "ChartHouseSystemDropdown"}};

} // namespace

TEST_F(PrimaryPanelTest, TwoTabControlsHoldTheNamedRowsAndListsInOrder) {
    Show(PanelPrimarySettings());
    auto& upper = Require<QTabWidget>(*panel, "ChartNatalDataDirectionsTabControl");
    auto& lower = Require<QTabWidget>(*panel, "ChartPromissorsSignificatorsTabControl");
    EXPECT_EQ((QStringList{DirectedTabCaption(upper, 0), DirectedTabCaption(upper, 1)}),
              (QStringList{"Natal Data", "Directions"}));
    EXPECT_EQ((QStringList{DirectedTabCaption(lower, 0), DirectedTabCaption(lower, 1)}),
              (QStringList{"Promissors & Aspects", "Significators"}));
    // Checked before any tab is clicked: the first page of each control is the one that opens by
    // default.
    EXPECT_EQ(upper.currentWidget(), &Page("ChartNatalDataTabItem"));
    EXPECT_EQ(lower.currentWidget(), &Page("ChartPromissorsAndAspectsTabItem"));
    EXPECT_EQ(DirectedRowsOf(Page("ChartNatalDataTabItem")), DirectedNatalDataRows);
    EXPECT_EQ(DirectedRowsOf(Page("ChartDirectionsSettingsTabItem")),
              (Rows{{"Method", "ChartDirectionMethodDropdown"},
                    {"Frame", "ChartDirectionFrameDropdown"},
                    {"Latitude", "ChartDirectionLatitudeDropdown"},
                    {"Converse", "ChartConverseDefinitionDropdown"},
                    {"Key", "ChartDirectionKeyDropdown"},
                    {"Rate", "ChartDirectionUserKeyRateNumericTextBox"},
                    {"Year", "ChartYearReckoningDropdown"},
                    {"Max Years", "ChartDirectionMaxYearsTextBox"}}));
    EXPECT_TRUE(DirectedListHeaded(Input<GroupedSelectableBodiesListBox>("ChartPromissorsListBox"), "Promissors")) << "ChartPromissorsListBox";
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").Header(), "Direction Aspects");
    EXPECT_TRUE(DirectedListHeaded(Input<GroupedSelectableBodiesListBox>("ChartSignificatorsListBox"), "Significators")) << "ChartSignificatorsListBox";
    // These panels leave out the parallel aspects row, which the mundane panel does have.
    EXPECT_EQ(panel->findChild<QWidget*>("ChartParallelAspectsDropdown"), nullptr);
    // The reference plane is the chart's: shown, never editable here.
    EXPECT_FALSE(Input("ChartReferencePlaneDropdown").isEnabled());
    EXPECT_EQ(Input("ChartReferencePlaneDropdown").Text(), "Ecliptic");
}

TEST_F(PrimaryPanelTest, TheChoicesListEveryMemberByItsDisplayName) {
    Show(PanelPrimarySettings());
    OpenTabOf("ChartNatalDataDirectionsTabControl", "ChartDirectionsSettingsTabItem");
    // Names are compared in list order, so a reordered or added choice fails as well as a reworded
    // one.
    EXPECT_EQ(ListedNames(Input("ChartDirectionMethodDropdown")),
              (QStringList{"Placidian Semi-Arc", "Regiomontanus Position Circle"}));
    EXPECT_EQ(ListedNames(Input("ChartDirectionKeyDropdown")),
              (QStringList{"Ptolemy (1\u00B0 per Year)", "Naibod (59'08\" per Year)", "Cardan (59'12\" per Year)",
                           "Kepler \u2014 Natal Solar Rate in RA", "Natal Solar Rate in Longitude",
                           "Placidus \u2014 True Solar Arc in RA", "User-Defined Rate"}));
    EXPECT_EQ(ListedNames(Input("ChartYearReckoningDropdown")),
              (QStringList{"Tropical Year (365.2422 Days)", "Prophetic Year (360 Days, 30-Day Month)"}));
    EXPECT_EQ(Input("ChartDirectionKeyDropdown").Text(), "Naibod (59'08\" per Year)");
}

TEST_F(PrimaryPanelTest, TheFrameEnablesLatitudeAndTheKeyEnablesTheRateWhileBothKeepTheirValues) {
    Show(PanelPrimarySettings());
    OpenTabOf("ChartNatalDataDirectionsTabControl", "ChartDirectionsSettingsTabItem");
    auto& latitude = Input("ChartDirectionLatitudeDropdown");
    auto& rate = Input<NumericTextBox>("ChartDirectionUserKeyRateNumericTextBox");
    EXPECT_TRUE(latitude.isEnabled());
    EXPECT_FALSE(rate.isEnabled());
    // The box is disabled but still shows the stored 1.5, so the value isn't lost while another
    // key is in use.
    EXPECT_EQ(rate.Number(), 1.5);

    // Goes to Mundane and back, to show that the latitude is only disabled in between: its text
    // stays, and the stored mode is still Both afterwards.
    ASSERT_TRUE(ChooseByPointer(Input("ChartDirectionFrameDropdown"), "Mundane"));
    EXPECT_FALSE(latitude.isEnabled());
    EXPECT_EQ(latitude.Text(), "Both Latitudes");
    EXPECT_EQ(facet->Settings().Frame(), SE::DirectionFrame::Mundane);
    ASSERT_TRUE(ChooseByPointer(Input("ChartDirectionFrameDropdown"), "Zodiacal"));
    EXPECT_TRUE(latitude.isEnabled());
    EXPECT_EQ(facet->Settings().LatitudeMode(), SE::DirectionLatitudeMode::Both);

    ASSERT_TRUE(ChooseByPointer(Input("ChartDirectionKeyDropdown"), "User-Defined Rate"));
    EXPECT_TRUE(rate.isEnabled());
    // One call for each of the three choices made: Mundane, Zodiacal and the user-defined key.
    // Enabling or disabling the dependent rows adds none.
    EXPECT_EQ(ownerCalls, 3);
}

TEST_F(PrimaryPanelTest, TypedNumbersAreClampedIntoTheirRangesBeforeTheyReachTheTechnique) {
    // The user-defined key is needed for the rate box to be enabled; with the default key it
    // couldn't be typed into.
    Show(PanelPrimarySettings(SE::DirectionFrame::Zodiacal, SE::DirectionKey::UserDefined));
    OpenTabOf("ChartNatalDataDirectionsTabControl", "ChartDirectionsSettingsTabItem");
    auto& rate = Input<NumericTextBox>("ChartDirectionUserKeyRateNumericTextBox");
    auto& years = Input<PositiveIntegerTextBox>("ChartDirectionMaxYearsTextBox");
    // One value below the range, one above and one inside: 0.001 is raised to 0.01, 25 is cut to
    // 10, and 2.5 passes unchanged.
    const std::vector<std::pair<QString, double>> rates{{"0.001", 0.01}, {"25", 10.0}, {"2.5", 2.5}};
    for (const auto& [typed, stored] : rates) {
        Type(rate, typed);
        EXPECT_DOUBLE_EQ(facet->UserKeyRate(), stored) << typed.toStdString();
    }
    // 99999999999 is larger than a 32-bit integer can hold (2147483647), so it must end at 360 and
    // not wrap round or be refused. The closing 45 shows that a valid number is still taken after
    // clamped ones.
    const std::vector<std::pair<QString, std::int32_t>> limits{
        {"0", 1}, {"1000", 360}, {"99999999999", 360}, {"45", 45}};
    for (const auto& [typed, stored] : limits) {
        Type(years, typed);
        EXPECT_EQ(facet->MaxYears(), stored) << typed.toStdString();
        // The box itself must show the clamped number too, so that what the user sees agrees with
        // what the technique holds.
        EXPECT_EQ(years.Number(), stored) << typed.toStdString();
    }
}

TEST_F(SolarArcPanelTest, TabsRowsAndTheSixMultiplesWithTheirSigns) {
    Show(PanelSolarArcSettings());
    auto& upper = Require<QTabWidget>(*panel, "ChartNatalDataDirectionsTabControl");
    auto& lower = Require<QTabWidget>(*panel, "ChartDirectedNatalBodiesTabControl");
    EXPECT_EQ((QStringList{DirectedTabCaption(upper, 0), DirectedTabCaption(upper, 1), DirectedTabCaption(lower, 0),
                           DirectedTabCaption(lower, 1)}),
              (QStringList{"Natal Data", "Directions", "Directed & Aspects", "Natal Bodies"}));
    EXPECT_EQ(DirectedRowsOf(Page("ChartNatalDataTabItem")), DirectedNatalDataRows);
    EXPECT_EQ(DirectedRowsOf(Page("ChartDirectionsSettingsTabItem")),
              (Rows{{"Rate", "ChartSolarArcRateDropdown"},
                    {"User Rate", "ChartSolarArcUserRateNumericTextBox"},
                    {"Day Type", "ChartSolarArcDayTypeDropdown"},
                    {"Multiple", "ChartSolarArcMultipleDropdown"},
                    {"Year", "ChartSolarArcYearReckoningDropdown"},
                    {"Max Years", "ChartSolarArcMaxYearsTextBox"}}));
    EXPECT_TRUE(DirectedListHeaded(Input<GroupedSelectableBodiesListBox>("ChartDirectedBodiesListBox"), "Directed Bodies")) << "ChartDirectedBodiesListBox";
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").Header(), "Direction Aspects");
    EXPECT_TRUE(DirectedListHeaded(Input<GroupedSelectableBodiesListBox>("ChartNatalBodiesListBox"), "Natal Bodies")) << "ChartNatalBodiesListBox";
    // The escapes are the multiplication sign, the half sign and the true minus sign U+2212. A
    // plain hyphen would look much the same but not match, here or when the choice is picked by
    // name.
    EXPECT_EQ(ListedNames(Input("ChartSolarArcMultipleDropdown")),
              (QStringList{"\u00D71 (Whole Arc)", "\u00D7\u00BD (Half Arc)", "\u00D72 (Double Arc)",
                           "\u00D7\u22121 (Negative Arc)", "\u00D7\u2212\u00BD (Negative Half Arc)",
                           "\u00D7\u22122 (Negative Double Arc)"}));
    EXPECT_EQ(ListedNames(Input("ChartSolarArcDayTypeDropdown")),
              (QStringList{"Q2 \u2014 Standard (Solar Day)", "Q1 \u2014 Bija (Sidereal Day)"}));
    EXPECT_FALSE(Input("ChartReferencePlaneDropdown").isEnabled());
}

TEST_F(SolarArcPanelTest, TheRateDecidesWhetherUserRateAndDayTypeApply) {
    Show(PanelSolarArcSettings());
    OpenTabOf("ChartNatalDataDirectionsTabControl", "ChartDirectionsSettingsTabItem");
    auto& userRate = Input<NumericTextBox>("ChartSolarArcUserRateNumericTextBox");
    auto& dayType = Input("ChartSolarArcDayTypeDropdown");
    struct Case {
        const char* rate;
        bool userRateEnabled;
        bool dayTypeEnabled;
    };
    // The panel opens on True Solar Arc, so that case comes last and each step is a real change.
    // The user rate applies to the user-defined rate alone, the day type to the true arc alone,
    // and the two fixed rates disable both.
    for (const auto& c : {Case{"Naibod (59'08\" per Year)", false, false}, Case{"1\u00B0 per Year", false, false},
                          Case{"User-Defined Rate", true, false}, Case{"True Solar Arc", false, true}}) {
        ASSERT_TRUE(ChooseByPointer(Input("ChartSolarArcRateDropdown"), QString::fromUtf8(c.rate))) << c.rate;
        EXPECT_EQ(userRate.isEnabled(), c.userRateEnabled) << c.rate;
        EXPECT_EQ(dayType.isEnabled(), c.dayTypeEnabled) << c.rate;
        // A disabled row keeps showing its value.
        EXPECT_EQ(dayType.Text(), "Q2 \u2014 Standard (Solar Day)");
    }
    // Picks one of the negative multiples by its shown text, to tie that text to the right stored
    // value.
    ASSERT_TRUE(ChooseByPointer(Input("ChartSolarArcMultipleDropdown"), QString::fromUtf8("\u00D7\u2212\u00BD (Negative Half Arc)")));
    EXPECT_EQ(facet->Settings().ArcMultiple(), ArcMultiple::NegativeHalf);
}

TEST_F(SolarArcPanelTest, TypedNumbersAreClampedIntoTheirRanges) {
    // Starts on the user-defined rate, without which the rate box would be disabled.
    Show(PanelSolarArcSettings(SE::SolarArcRate::UserDefined));
    OpenTabOf("ChartNatalDataDirectionsTabControl", "ChartDirectionsSettingsTabItem");
    // 12 lies above the range and becomes 10; 0 lies below and becomes 0.01, so the rate never
    // reaches zero.
    Type(Input<NumericTextBox>("ChartSolarArcUserRateNumericTextBox"), "12");
    EXPECT_DOUBLE_EQ(facet->UserRate(), 10.0);
    Type(Input<NumericTextBox>("ChartSolarArcUserRateNumericTextBox"), "0");
    EXPECT_DOUBLE_EQ(facet->UserRate(), 0.01);
    // The year limit is the same as for primary directions: 500 is cut to 360 and 0 is raised to
    // 1.
    Type(Input<PositiveIntegerTextBox>("ChartSolarArcMaxYearsTextBox"), "500");
    EXPECT_EQ(facet->MaxYears(), 360);
    Type(Input<PositiveIntegerTextBox>("ChartSolarArcMaxYearsTextBox"), "0");
    EXPECT_EQ(facet->MaxYears(), 1);
}

TEST_F(ProgressionPanelTest, TabsRowsAndTheAngleMethodFollowingTheChartsFlag) {
    Show(PanelProgressionSettings());
    auto& upper = Require<QTabWidget>(*panel, "ChartNatalDataProgressionsTabControl");
    auto& lower = Require<QTabWidget>(*panel, "ChartProgressedNatalBodiesTabControl");
    EXPECT_EQ((QStringList{DirectedTabCaption(upper, 0), DirectedTabCaption(upper, 1), DirectedTabCaption(lower, 0),
                           DirectedTabCaption(lower, 1)}),
              (QStringList{"Natal Data", "Progressions", "Progressed & Aspects", "Natal Bodies"}));
    EXPECT_EQ(DirectedRowsOf(Page("ChartProgressionsSettingsTabItem")),
              (Rows{{"Rate", "ChartProgressionRateDropdown"},
                    {"User Rate", "ChartProgressionUserRateNumericTextBox"},
                    {"Day Type", "ChartProgressionDayTypeDropdown"},
                    {"Angle Method", "ChartProgressedAngleMethodDropdown"},
                    {"Year", "ChartProgressionYearReckoningDropdown"},
                    {"Max Years", "ChartProgressionMaxYearsTextBox"}}));
    EXPECT_TRUE(DirectedListHeaded(Input<GroupedSelectableBodiesListBox>("ChartProgressedBodiesListBox"), "Progressed Bodies")) << "ChartProgressedBodiesListBox";
    EXPECT_EQ(Input<NumericDataGrid>("ChartAspectsNumericDataGrid").Header(), "Progression Aspects");

    auto& angleMethod = Input("ChartProgressedAngleMethodDropdown");
    // Disabled because the flag is still false, although the rate row is at its default.
    EXPECT_FALSE(angleMethod.isEnabled());
    // The flag has to change before the notification is raised, because the binding reads the
    // value again when it hears it; the other way round it would read false once more. The name
    // raised must equal the one given to the property in Show.
    flags.AngleMethodEnabled = true;
    chart->PropertyChanged().Raise("IsAngleMethodEnabled");
    ProcessEvents();
    EXPECT_TRUE(angleMethod.isEnabled());
    // The text belongs to the SolarArcLongitude method in the settings, and it shows that enabling
    // the row didn't change the choice.
    EXPECT_EQ(angleMethod.Text(), "True Solar Arc in Longitude");
}

TEST_F(ProgressionPanelTest, TheRateDecidesWhetherUserRateAndDayTypeApplyAndTheUserRateStopsAt366) {
    Show(PanelProgressionSettings());
    OpenTabOf("ChartNatalDataProgressionsTabControl", "ChartProgressionsSettingsTabItem");
    auto& userRate = Input<NumericTextBox>("ChartProgressionUserRateNumericTextBox");
    auto& dayType = Input("ChartProgressionDayTypeDropdown");
    struct Case {
        const char* rate;
        bool userRateEnabled;
        bool dayTypeEnabled;
    };
    // The panel opens on the secondary rate, so that case comes last and each step changes
    // something. Tertiary and secondary use the day type, minor uses neither row, and only the
    // user-defined rate opens its box.
    for (const auto& c : {Case{"Tertiary (1 Day = 1 Lunar Month)", false, true},
                          Case{"Minor (1 Lunar Month = 1 Year)", false, false},
                          Case{"User-Defined Rate", true, false}, Case{"Secondary (1 Day = 1 Year)", false, true}}) {
        ASSERT_TRUE(ChooseByPointer(Input("ChartProgressionRateDropdown"), QString::fromUtf8(c.rate))) << c.rate;
        EXPECT_EQ(userRate.isEnabled(), c.userRateEnabled) << c.rate;
        EXPECT_EQ(dayType.isEnabled(), c.dayTypeEnabled) << c.rate;
    }
    // The loop ends on the secondary rate, which disables the box, so the user-defined rate is
    // chosen again before typing.
    ASSERT_TRUE(ChooseByPointer(Input("ChartProgressionRateDropdown"), "User-Defined Rate"));
    // The upper limit here is 366, not the 10 of the other two techniques: 400 is cut to 366. The
    // lower limit of 0.01 is the same.
    Type(userRate, "400");
    EXPECT_DOUBLE_EQ(facet->UserRate(), 366.0);
    Type(userRate, "0");
    EXPECT_DOUBLE_EQ(facet->UserRate(), 0.01);
    Type(Input<PositiveIntegerTextBox>("ChartProgressionMaxYearsTextBox"), "500");
    EXPECT_EQ(facet->MaxYears(), 360);
}
