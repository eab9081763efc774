// The binding descriptors of the chart library against their catalogue: every catalogued descriptor
// exists once, under its closed type and name, with its read-only or read-write standing and nothing
// besides; the step rules of the descriptors over real view models; and every view, opened over real
// view models, binds exactly the descriptors the catalogue lists for it.
#include "ChartWindowTestSupport.h"
#include "FakeDirectionSolver.h"
#include "SettingsEditorFakes.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/BodyMetricsViewModel.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"
#include "Controls.Charts.ViewModels/DirectionRow.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/BodyMetricsWindow.h"
#include "Controls.Charts.Windows/ChartLibraryDescriptors.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"
#include "Controls.Charts.Windows/ChartViewModelFactory.h"
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionService.h"
#include "Controls.Charts/DirectionSolving/ISolarArcDirectionService.h"
#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Binding/DescriptorUse.h"
#include "PresentationServices/Styling/StyleCollection.h"
#include "TestSupport/FakeClock.h"

#include <QApplication>
#include <QListView>
#include <QPoint>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ChartWindowTests;
namespace Windows = Lumo::Controls::Charts::Windows;
namespace PS = Lumo::PresentationServices;
using Lumo::PropertyDescriptor;
using Lumo::PropertyDescriptorPtr;

// --- The catalogue ------------------------------------------------------------------------------------
// The views that bind a descriptor: the six settings panels, the chart settings window (with its
// directions tab), the aspect settings window, the chart window (with its moment editors and its
// directions grid), the body-metrics window and the style sheet.
enum View : unsigned {
    // Each view holds one bit of its own, so a group can name several views in one number and a
    // mask can ask for several at once. A new view needs a free bit; reusing one would merge two
    // views' expectations without any error here.
    NatalPanel = 1u << 0,
    MundanePanel = 1u << 1,
    TransitPanel = 1u << 2,
    PrimaryPanel = 1u << 3,
    SolarArcPanel = 1u << 4,
    ProgressionsPanel = 1u << 5,
    ChartSettings = 1u << 6,
    AspectSettings = 1u << 7,
    ChartWindowView = 1u << 8,
    BodyMetrics = 1u << 9,
    StyleSheet = 1u << 10,
};
// Bits 0 to 5 together, which is 63. It stands for members that the settings panel binds whatever
// the kind of chart.
constexpr unsigned AllPanels = NatalPanel | MundanePanel | TransitPanel | PrimaryPanel | SolarArcPanel | ProgressionsPanel;
// The panels that offer a natal moment: 63 without the mundane bit (2) is 61. The mundane panel is
// left out, so its expected set holds no NatalMomentFacet or NatalRecord step.
constexpr unsigned NatalMomentPanels = NatalPanel | TransitPanel | PrimaryPanel | SolarArcPanel | ProgressionsPanel;

// One entry per closed type (or per group of its members bound by the same views): the read-only
// and the read-write members, space-separated.
struct CatalogueGroup {
    // Compared as plain text with the ClosedType of the live table, so a generic must be spelled
    // with its argument exactly as there, for instance EnumChoiceFacet<DirectionKey>. A different
    // spelling shows up twice in the first test, once as missing and once as not catalogued.
    const char* ClosedType;
    // A mask of View bits, not a single view. The members of the group are expected in the
    // recording of each view whose bit is set.
    unsigned Views;
    // An empty string is a valid list: splitting it yields no word and so adds no row. Adjacent
    // literals are joined by the compiler, so a literal that is continued on the next line must
    // end with a space, or two names run together into one.
    const char* ReadOnly;
    const char* ReadWrite;
};

// A closed type may appear in several groups when its members are bound by different views: the 43
// groups fold into 38 types, ChartViewModelBase alone having four. IsLocked has a group of its own
// because both the chart window and the panels bind it. Listing one member in two groups is
// allowed and adds up its views, provided that both give it the same standing.
const CatalogueGroup Catalogue[] = {
    {"AspectSettingsViewModel", AspectSettings,
     "WindowTitle Settings AreParallelsApplicable IsOrbApplicable ResetToDefaultsCmd SaveCmd CloseWindowCmd "
     "NewSettingCmd DeleteSettingCmd",
     "SelectedSetting ParallelEclipticOrb ParallelEquatorialOrb ContraparallelEclipticOrb ContraparallelEquatorialOrb "
     "ParallelColor ContraparallelColor"},
    {"AspectSettingItemViewModel", AspectSettings, "Angles", "Name Orb Color AddAngleCmd DeleteAnglesCmd"},
    {"BodyMetricsViewModel", BodyMetrics, "Title",
     "PositionName PositionText LatitudeName LatitudeText SpeedText DistanceText"},
    {"ChartColorItemViewModel", ChartSettings, "Label ColorPickerAutomationId Glyph HasGlyph", "Color PreviewBrush"},
    {"ChartSettingsViewModel", ChartSettings,
     "ResetToDefaultsCmd SaveCmd CloseWindowCmd Locations DefaultLocationName "
     "ZodiacSystemItems DefaultZodiacSystemName CoordinateOriginItems DefaultCoordinateOriginName "
     "ReferencePlaneItems DefaultReferencePlaneName HouseSystemItems DefaultHouseSystemName "
     "ParallelAspectDisplayItems DefaultParallelAspectDisplayName CoordinateFormatItems DefaultCoordinateFormatName "
     "IsDefaultCoordinateFormatEnabled OrientationItems MundaneOrientationName NatalOrientationName "
     "TransitOrientationName PrimaryDirectionsOrientationName SolarArcDirectionsOrientationName "
     "SecondaryProgressionsOrientationName DirectionSettings SolarArcSettings ProgressionSettings "
     "SignColorsLeft SignColorsRight DiurnalAngleColorsLeft DiurnalAngleColorsRight PlanetColorsLeft PlanetColorsRight "
     "OtherBodyColorsLeft OtherBodyColorsRight UranianColorsLeft UranianColorsRight",
     "SelectedDefaultLocation SelectedDefaultZodiacSystemItem SelectedDefaultCoordinateOriginItem "
     "SelectedDefaultReferencePlaneItem SelectedDefaultHouseSystemItem SelectedDefaultParallelAspectDisplayItem "
     "SelectedDefaultCoordinateFormatItem SelectedMundaneOrientationItem SelectedNatalOrientationItem "
     "SelectedTransitOrientationItem SelectedPrimaryDirectionsOrientationItem SelectedSolarArcDirectionsOrientationItem "
     "SelectedSecondaryProgressionsOrientationItem DefaultShowBodyLatitude DefaultShowChartInformation"},
    {"PrimaryDirectionSettingsFacet", PrimaryPanel | ChartSettings,
     "Method Frame LatitudeMode ConverseDefinition Key YearReckoning IsLatitudeModeEnabled IsUserKeyRateEnabled",
     "UserKeyRate MaxYears"},
    {"SolarArcSettingsFacet", SolarArcPanel | ChartSettings,
     "Rate DayType Multiple YearReckoning IsUserRateEnabled IsDayTypeEnabled", "UserRate MaxYears"},
    {"SecondaryProgressionSettingsFacet", ProgressionsPanel | ChartSettings,
     "Rate DayType AngleMethod YearReckoning IsUserRateEnabled IsDayTypeEnabled", "UserRate MaxYears"},
    {"EnumChoiceFacet<DirectionMethod>", PrimaryPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<DirectionFrame>", PrimaryPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<DirectionLatitudeMode>", PrimaryPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<ConverseDefinition>", PrimaryPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<DirectionKey>", PrimaryPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<YearReckoning>", PrimaryPanel | SolarArcPanel | ProgressionsPanel | ChartSettings, "Items Name",
     "SelectedItem"},
    {"EnumChoiceFacet<SolarArcRate>", SolarArcPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<ProgressionDayType>", SolarArcPanel | ProgressionsPanel | ChartSettings, "Items Name",
     "SelectedItem"},
    {"EnumChoiceFacet<ArcMultiple>", SolarArcPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<SecondaryProgressionRate>", ProgressionsPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"EnumChoiceFacet<ProgressedAngleMethod>", ProgressionsPanel | ChartSettings, "Items Name", "SelectedItem"},
    {"ChartViewModelBase", ChartWindowView,
     "IsFileServiceAvailable CanSave HasCalculationMessage HasCalculationError HasCalculationNotice SupportsBodyDrag "
     "IsCoordinateFormatEnabled HasDirectionsList TimeStepUnitItems TimeStepUnitName CoordinateFormatName "
     "CoordinateFormatItems StepTimeBackCmd StepTimeForwardCmd EntityContextRequestedCmd EntityMenuItems ShiftDragMode "
     "EditableMoment TransitingMoment DirectionDragHost DirectionsList",
     "Title CalculationError CalculationNotice SelectedTimeStepUnitItem SelectedCoordinateFormatItem ShowBodyLatitude "
     "ShowChartInformation ChartData Appearance DisplayOptions"},
    {"ChartViewModelBase", AllPanels,
     "ZodiacSystemItems ZodiacSystemName CoordinateOriginItems CoordinateOriginName ReferencePlaneItems "
     "ReferencePlaneName OrientationItems OrientationName IsOrientationEnabled HouseSystemItems HouseSystemName "
     "IsHouseSystemEnabled Bodies Aspects",
     "SelectedZodiacSystemItem SelectedCoordinateOriginItem SelectedReferencePlaneItem SelectedOrientationItem "
     "SelectedHouseSystemItem"},
    {"ChartViewModelBase", NatalPanel | MundanePanel | TransitPanel, "ParallelAspectDisplayItems ParallelAspectDisplayName",
     "SelectedParallelAspectDisplayItem"},
    {"ChartViewModelBase", ChartWindowView | AllPanels, "IsLocked", ""},
    {"TransitingChartViewModelBase", ChartWindowView, "SetMomentToNowCmd DropDraggedBodyCmd",
     "ChartDate ChartTime AspectHighlight"},
    {"DirectedMomentChartViewModelBase<ISolarArcDirectionSolver>", ChartWindowView, "SetMomentToNowCmd",
     "ChartDate ChartTime"},
    {"DirectedMomentChartViewModelBase<ISolarArcDirectionSolver>", SolarArcPanel, "IsReferencePlaneEnabled NatalBodies", ""},
    {"DirectedMomentChartViewModelBase<ISecondaryProgressionSolver>", ChartWindowView, "SetMomentToNowCmd",
     "ChartDate ChartTime"},
    {"DirectedMomentChartViewModelBase<ISecondaryProgressionSolver>", ProgressionsPanel,
     "IsReferencePlaneEnabled NatalBodies", ""},
    {"NatalMomentChartViewModelBase", NatalPanel | PrimaryPanel | SolarArcPanel | ProgressionsPanel, "NatalMoment", ""},
    {"NatalMomentFacet", NatalMomentPanels, "NatalRecords NatalRecord", "SelectedNatalRecord NatalDate NatalTime"},
    {"NatalRecord", NatalMomentPanels, "", "Name"},
    {"Location", MundanePanel | TransitPanel, "", "Name"},
    {"MundaneChartViewModel", MundanePanel, "Locations Location", "SelectedLocation"},
    {"TransitChartViewModel", TransitPanel, "Locations Location NatalMoment NatalBodies", "SelectedLocation"},
    {"PrimaryDirectionsChartViewModel", PrimaryPanel, "IsReferencePlaneEnabled DirectionSettings Significators", ""},
    {"SolarArcDirectionsChartViewModel", SolarArcPanel, "SolarArcSettings", ""},
    {"SecondaryProgressionsChartViewModel", ProgressionsPanel, "ProgressionSettings IsAngleMethodEnabled", ""},
    {"BodySelectionFacet", AllPanels, "Items SelectCmd DeselectCmd ClearAllCmd Presets PresetCommands", ""},
    {"NumericItemsFacet<ChartAspectsPreset>", AllPanels, "Items AddCmd DeleteCmd Presets PresetCommands", "SelectedItem"},
    {"IDirectionsList", ChartWindowView,
     "Rows IsCopyAvailable CalculateDirectionsCmd RemoveDirectionsCmd ClearDirectionsCmd CopyDirectionsCmd "
     "FindNearestDirectionCmd GoToDirectionCmd",
     "SelectedRow SearchDate"},
    {"DirectionRow", ChartWindowView, "DateText DirectionText TextOpacity", ""},
    {"DataGrid", ChartWindowView, "SelectedItems", ""},
    {"Setter", StyleSheet, "", "Value"},
};

using Key = std::pair<std::string, std::string>;  // closed type, property name

// What the catalogue expects of one descriptor after its groups are merged: whether it can be
// written, and the union of the views that bind it.
struct CatalogueRow {
    bool ReadWrite = false;
    unsigned Views = 0;
};

// Expands the groups into one row per closed type and property, splitting the name lists at white
// space. The map is built afresh on each call, and its own check on contradictory entries runs
// again with it, so such an entry fails whichever test asks for the rows.
std::map<Key, CatalogueRow> CatalogueRows() {
    std::map<Key, CatalogueRow> rows;
    for (const CatalogueGroup& group : Catalogue) {
        for (const auto& [names, readWrite] : {std::pair{group.ReadOnly, false}, std::pair{group.ReadWrite, true}}) {
            std::istringstream words(names);
            for (std::string name; words >> name;) {
                // A new row starts with no views and an existing one is left as it is, so the line
                // that adds the views serves both cases. ReadWrite therefore keeps the standing of
                // the group that came first.
                auto [row, added] = rows.try_emplace(Key{group.ClosedType, name}, CatalogueRow{readWrite, 0});
                // A member met before must have the same standing again; a name that is read-only
                // in one group and read-write in another is an error in the catalogue itself, and
                // is reported here under its full name.
                EXPECT_TRUE(added || row->second.ReadWrite == readWrite) << group.ClosedType << "." << name;
                row->second.Views |= group.Views;
            }
        }
    }
    return rows;
}

// The live table: every row of the library's descriptor table, by key.
std::map<Key, const PropertyDescriptor*> LiveDescriptors() {
    // The map holds plain pointers and owns nothing; the descriptors have to be kept alive by the
    // library, and their addresses serve as identities in the tests below.
    std::map<Key, const PropertyDescriptor*> live;
    for (const auto& entry : Windows::ChartLibraryDescriptors()) {
        const PropertyDescriptorPtr& descriptor = entry.Descriptor();
        EXPECT_NE(descriptor, nullptr) << entry.ClosedType;
        // The expectation above has recorded the failure but does not stop the function, so a null
        // entry has to be skipped before its name is read.
        if (!descriptor) continue;
        const Key key{std::string(entry.ClosedType), descriptor->Name().toStdString()};
        // The insertion is part of the check: emplace refuses a key that is already there, which
        // makes a second listing fail while the first one stays in the map.
        EXPECT_TRUE(live.emplace(key, descriptor.get()).second) << "listed twice: " << key.first << "." << key.second;
    }
    return live;
}

// Puts each key on an indented line of its own, so that one failure message shows the whole
// difference instead of its first member.
std::string Describe(const std::set<Key>& keys) {
    std::string text;
    for (const auto& [type, name] : keys) text += "\n  " + type + "." + name;
    return text;
}

// Compares the two tables in both directions by key, then checks the standing of the rows they
// share, and last the identity of the descriptor objects. These are expectations and not
// assertions, so one run reports all the differences together.
TEST(BindingCatalogueTest, TheLiveTableHoldsExactlyTheCataloguedDescriptorsWithTheirStanding) {
    const auto catalogue = CatalogueRows();
    const auto live = LiveDescriptors();
    std::set<std::string> closedTypes;
    for (const auto& [key, row] : catalogue) closedTypes.insert(key.first);
    // The catalogue's own figures: 265 descriptors over 38 closed types.
    EXPECT_EQ(catalogue.size(), 265u);
    // The set counts a type once however many groups it has. Both totals are written out so that a
    // row dropped from the catalogue and the library at the same time is still noticed; adding a
    // descriptor on purpose means raising them by hand.
    EXPECT_EQ(closedTypes.size(), 38u);

    // Two separate sets tell the two mistakes apart: a descriptor the library lacks, and one the
    // library has gained without an entry in the catalogue.
    std::set<Key> missing, extra;
    for (const auto& [key, row] : catalogue)
        if (!live.count(key)) missing.insert(key);
    for (const auto& [key, descriptor] : live)
        if (!catalogue.count(key)) extra.insert(key);
    EXPECT_TRUE(missing.empty()) << "missing:" << Describe(missing);
    EXPECT_TRUE(extra.empty()) << "not catalogued:" << Describe(extra);

    for (const auto& [key, descriptor] : live) {
        const auto row = catalogue.find(key);
        // Such a row has already been reported as not catalogued; without the skip the lines below
        // would read through the end iterator.
        if (row == catalogue.end()) continue;
        SCOPED_TRACE(key.first + "." + key.second);
        EXPECT_TRUE(descriptor->CanGet());
        // A read-write member must have a setter and a read-only one must have none, so this
        // single comparison fails in both directions, also when a read-only property gains a
        // setter.
        EXPECT_EQ(descriptor->CanSet(), row->second.ReadWrite);
        EXPECT_EQ(descriptor->Name().toStdString(), key.second);
        EXPECT_TRUE(descriptor->PropertyType().isValid());
    }
    // One object per property of one closed type: asking again gives the same descriptor, and no two
    // rows share one.
    std::set<const PropertyDescriptor*> objects;
    for (const auto& entry : Windows::ChartLibraryDescriptors()) {
        EXPECT_EQ(entry.Descriptor().get(), entry.Descriptor().get()) << entry.ClosedType;
        // The set holds addresses, so a descriptor reached through two rows fails on its second
        // insertion even where the closed type and the name differ.
        EXPECT_TRUE(objects.insert(entry.Descriptor().get()).second) << entry.ClosedType;
    }
}

// Bindings tell descriptors apart by object and not by name, so two closed types of one template
// must not share a static descriptor. The names stay equal while the objects and their property
// types differ, since the item type follows the enum.
TEST(BindingCatalogueTest, EachInstantiationOfAGenericHasItsOwnDescriptorsUnderTheSameNames) {
    namespace SE = Lumo::SwissEphemeris;
    using Method = Lumo::Controls::SwissEph::ViewModels::EnumChoiceFacet<SE::DirectionMethod>;
    using Frame = Lumo::Controls::SwissEph::ViewModels::EnumChoiceFacet<SE::DirectionFrame>;
    EXPECT_NE(Method::ItemsProperty().get(), Frame::ItemsProperty().get());
    EXPECT_EQ(Method::ItemsProperty()->Name(), QStringLiteral("Items"));
    EXPECT_EQ(Frame::ItemsProperty()->Name(), QStringLiteral("Items"));
    EXPECT_NE(Method::ItemsProperty()->PropertyType(), Frame::ItemsProperty()->PropertyType());
    EXPECT_NE(Method::SelectedItemProperty()->PropertyType(), Frame::SelectedItemProperty()->PropertyType());
    using SolarArcMoment = VM::DirectedMomentChartViewModelBase<Lumo::Controls::Charts::ISolarArcDirectionSolver>;
    using ProgressionMoment = VM::DirectedMomentChartViewModelBase<Lumo::Controls::Charts::ISecondaryProgressionSolver>;
    // The solar arc, the progression and the transiting charts each have a ChartDate of their own.
    // If two of them shared a descriptor, a recording could not tell which class a view had
    // stepped through.
    EXPECT_NE(SolarArcMoment::ChartDateProperty().get(), ProgressionMoment::ChartDateProperty().get());
    EXPECT_NE(SolarArcMoment::ChartDateProperty().get(), VM::TransitingChartViewModelBase::ChartDateProperty().get());
    // The place rows of the mundane and the transit panel step through their own classes.
    EXPECT_NE(VM::MundaneChartViewModel::LocationsProperty().get(), VM::TransitChartViewModel::LocationsProperty().get());
}

// --- Step rules over real view models ---------------------------------------------------------------

namespace CC = Lumo::ChartContracts;
namespace Charts = Lumo::Controls::Charts;
using Lumo::InvalidCastException;
using Lumo::NotSupportedException;
using Lumo::NullReferenceException;

// Solar-arc solvers for the windows of that kind; the progression service has none to give, which
// its chart reports as its own failure.
class BindingSolarArcService final : public Charts::ISolarArcDirectionService {
public:
    // Hands out a new fake on each request and looks at neither the request nor the stop token, so
    // charts opened one after another share no solver through this service.
    QCoro::Task<std::shared_ptr<Charts::ISolarArcDirectionSolver>> CreateSolverAsync(Charts::SolarArcSolveRequest,
                                                                                     std::stop_token) override {
        co_return std::make_shared<ChartTests::FakeDirectionSolver>();
    }
};
class BindingProgressionService final : public Charts::ISecondaryProgressionService {
public:
    QCoro::Task<std::shared_ptr<Charts::ISecondaryProgressionSolver>> CreateSolverAsync(Charts::SecondaryProgressionSolveRequest,
                                                                                        std::stop_token) override {
        // Thrown inside a coroutine, the exception is kept in the task and surfaces where the task
        // is awaited, not at the call. That is how the failure reaches the chart as a failed
        // calculation.
        if (Unavailable) throw Lumo::InvalidOperationException("No progression solver in this test.");
        co_return std::shared_ptr<Charts::ISecondaryProgressionSolver>();
    }
    bool Unavailable = true;
};

// Builds the view models for the step tests and the view tests: three further chart kinds beside
// those of the base fixture, and settings editors over controlled stores. The charts go to the
// caller, who disposes them; the editors stay with the fixture.
class BindingStepTest : public ChartWindowFixture {
protected:
    // The order matters. The editors are disposed and destroyed first, then the event loop is
    // pumped, all of it in the destructor's body, where the clock and the settings stores are
    // still alive. Events posted during the teardown therefore run while those members exist.
    ~BindingStepTest() override {
        for (auto& editor : editors) editor->Dispose();
        editors.clear();
        TestSupport::ProcessEvents();
    }
    // One display state for the three direction charts, so that they differ in their parameters
    // alone. Tests that read the starting state depend on these values.
    Charts::ChartDisplayState Display() const {
        return Charts::ChartDisplayState(CC::ChartOrientation::Horizon, SE::HouseSystem::Placidus,
                                         CC::CoordinateDisplayFormat::SignCoordinates, false, false,
                                         CC::ParallelAspectDisplay::None, Charts::TimeStepUnit::Days);
    }
    // Takes the moment from the record itself, so the chart starts on the record's own birth time
    // and not on an edited one.
    CC::NatalChartParams NatalParams() const {
        return CC::NatalChartParams(env.Record, env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                    SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
    }
    // Starts from the base fixture's services and replaces just the two direction services. The
    // instances are new on each call, so no two charts share them.
    VM::ChartWindowServices DirectedServices() const {
        auto services = Services();
        services.SolarArcDirectionService = std::make_shared<BindingSolarArcService>();
        services.SecondaryProgressionService = std::make_shared<BindingProgressionService>();
        return services;
    }
    std::unique_ptr<VM::ChartViewModelBase> Primary() {
        return Charts::ChartViewModelFactory::Create(
            DirectedServices(),
            Charts::PrimaryDirectionsChartWindowState(
                Display(),
                CC::PrimaryDirectionsChartParams(
                    NatalParams(), SE::PrimaryDirectionSettings(SE::DirectionMethod::SemiArc, SE::DirectionFrame::Zodiacal,
                                                                SE::DirectionLatitudeMode::Both,
                                                                SE::ConverseDefinition::Classical,
                                                                SE::DirectionKey::Naibod, 1.0, SE::YearReckoning::Tropical)),
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90));
    }
    // Built on the same natal parameters as the primary directions chart, with a second moment
    // beside them, 1 March 2025 at 9:00. This is the kind whose solver service succeeds.
    std::unique_ptr<VM::ChartViewModelBase> SolarArc() {
        return Charts::ChartViewModelFactory::Create(
            DirectedServices(),
            Charts::SolarArcDirectionsChartWindowState(
                Display(),
                CC::SolarArcDirectionsChartParams(NatalParams(),
                                                  SE::SolarArcDirectionSettings(SE::SolarArcRate::TrueSolarArc, 1.0,
                                                                                SE::ProgressionDayType::Q2Standard,
                                                                                SE::ArcMultiple::Whole,
                                                                                SE::YearReckoning::Tropical),
                                                  SE::WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt),
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90));
    }
    // Uses the same second moment as the solar arc chart, but its service throws. The chart has to
    // open and bind its steps all the same, which is what the window test relies on.
    std::unique_ptr<VM::ChartViewModelBase> Progressions() {
        return Charts::ChartViewModelFactory::Create(
            DirectedServices(),
            Charts::SecondaryProgressionsChartWindowState(
                Display(),
                CC::SecondaryProgressionsChartParams(
                    NatalParams(),
                    SE::SecondaryProgressionSettings(SE::SecondaryProgressionRate::Secondary, 1.0,
                                                     SE::ProgressionDayType::Q2Standard,
                                                     SE::ProgressedAngleMethod::SolarArcLongitude, SE::YearReckoning::Tropical),
                    SE::WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt),
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90));
    }
    // The collaborators hold the clock by plain address and the dialogs by shared pointer, so an
    // editor made with them must not outlive the fixture. The owner is null for an editor without
    // a window and is the widget handed to the factory for one inside a window.
    VM::SettingsEditorViewModel::Collaborators With(QWidget* owner) {
        VM::SettingsEditorViewModel::Collaborators c;
        c.Dialogs = dialogs;
        c.Owner = owner;
        c.Timers = &clock;
        return c;
    }
    // Returns a reference to an object that the fixture owns. It stays valid when further editors
    // are added, because a growing vector moves the unique pointers and not the editors behind
    // them; it ends with the fixture.
    VM::ChartSettingsViewModel& ChartSettingsEditor() {
        auto editor = std::make_unique<VM::ChartSettingsViewModel>(chartSettings, locations, With(nullptr));
        auto& made = *editor;
        editors.push_back(std::move(editor));
        return made;
    }
    // Both stores are made for the same chart kind and replace the ones kept in the fixture. An
    // editor from an earlier call goes on using its own pair, while the members then point to the
    // new pair.
    VM::AspectSettingsViewModel& AspectEditor(SettingsEditorTesting::AS::ChartType kind) {
        aspects = std::make_shared<SettingsEditorTesting::ControlledAspectSettings>(kind);
        parallels = std::make_shared<SettingsEditorTesting::ControlledParallelSettings>(kind);
        auto editor = std::make_unique<VM::AspectSettingsViewModel>(aspects, parallels, With(nullptr));
        auto& made = *editor;
        editors.push_back(std::move(editor));
        return made;
    }

    // Members are destroyed in the reverse order of their declaration. The clock stands before the
    // stores and the editors, so it outlives what may still hold its address; new members that use
    // it belong below it.
    TestSupport::FakeClock clock;
    std::shared_ptr<SettingsEditorTesting::ControlledChartSettings> chartSettings =
        std::make_shared<SettingsEditorTesting::ControlledChartSettings>();
    std::shared_ptr<TestSupport::MemoryLocations> locations = std::make_shared<TestSupport::MemoryLocations>();
    std::shared_ptr<SettingsEditorTesting::ControlledAspectSettings> aspects;
    std::shared_ptr<SettingsEditorTesting::ControlledParallelSettings> parallels;
    std::shared_ptr<SettingsEditorTesting::RecordingDialogs> dialogs = std::make_shared<SettingsEditorTesting::RecordingDialogs>();
    // Declared last and therefore destroyed first among these members. The destructor has normally
    // emptied it by then, having disposed each editor before.
    std::vector<std::unique_ptr<VM::SettingsEditorViewModel>> editors;
};

// Every name a source raises while `action` runs.
std::set<std::string> Raised(Lumo::INotifyPropertyChanged& source, const std::function<void()>& action) {
    // A set keeps neither order nor number: a name raised three times looks like one raised once.
    // Callers can ask whether a property notified, but not how often or in what sequence.
    std::set<std::string> names;
    // The subscription lasts as long as this function, so nothing raised before the action or
    // after the return is counted. The handler writes to a local by reference, which is why it
    // must not outlive the call.
    Lumo::EventSubscription<std::string> spy(source.PropertyChanged(), [&names](const std::string& name) { names.insert(name); });
    action();
    return names;
}

TEST_F(BindingStepTest, APlainValueRefusesNothingAndOtherTypesAndKeepsItsValueWhileAReadOnlyOneRefusesEveryWrite) {
    auto& facet = ChartSettingsEditor().DirectionSettings();
    // The variant carries the address of the facet and not a copy, so a write through the
    // descriptor can be read back from the facet itself.
    const QVariant source = QVariant::fromValue(&facet);
    using Facet = VM::PrimaryDirectionSettingsFacet;
    // Remembered before the three refused writes, so that the check after them shows that none of
    // them left a partial change.
    const std::int32_t years = facet.MaxYears();
    EXPECT_THROW(Facet::MaxYearsProperty()->SetValue(source, QVariant()), NullReferenceException);
    // A whole number held as a double is still refused: the descriptor compares types and does not
    // convert. The accepted write further down therefore boxes 120 as exactly std::int32_t.
    EXPECT_THROW(Facet::MaxYearsProperty()->SetValue(source, QVariant(120.0)), InvalidCastException);
    EXPECT_THROW(Facet::MaxYearsProperty()->SetValue(source, QVariant(QStringLiteral("120"))), InvalidCastException);
    EXPECT_EQ(facet.MaxYears(), years);
    const auto names = Raised(facet, [&] { Facet::MaxYearsProperty()->SetValue(source, QVariant::fromValue<std::int32_t>(120)); });
    EXPECT_EQ(facet.MaxYears(), 120);
    EXPECT_TRUE(names.count("MaxYears")) << "a write goes through the property's own write, which notifies";
    // Written out as try and catch because the message matters as well as the type. Should the
    // write go through, the failure inside the block is recorded and the test carries on.
    try {
        Facet::IsLatitudeModeEnabledProperty()->SetValue(source, QVariant(false));
        ADD_FAILURE() << "a read-only descriptor took a value";
    } catch (const NotSupportedException& error) {
        EXPECT_STREQ(error.what(), "Property IsLatitudeModeEnabled doesn't have a setter");
    }
}

TEST_F(BindingStepTest, NothingIntoAnOrbReachesItsWriteAsNoValueAndAnotherTypeOrASelectionOfTextIsRefused) {
    auto& editor = AspectEditor(SettingsEditorTesting::AS::ChartType::Natal);
    // An assertion and not an expectation, since rows 0 and 1 are read below and would be out of
    // range in a shorter list.
    ASSERT_GE(editor.Settings().Count(), 2u);
    const auto row = editor.Settings()[0];
    const QVariant rowSource = QVariant::fromValue(row);
    using Row = VM::AspectSettingItemViewModel;
    const auto orb = row->Orb();
    // Nothing is the empty orb: the row's own write takes it as an emptied field, keeps its orb and
    // raises "Orb" so the box shows it again.
    const auto names = Raised(*row, [&] { Row::OrbProperty()->SetValue(rowSource, QVariant()); });
    EXPECT_EQ(row->Orb(), orb);
    EXPECT_TRUE(names.count("Orb"));
    // A real number passes into an optional orb as it is, here 3.5. The text "4" that follows is
    // refused although it reads as a number, and the orb stays at 3.5.
    Row::OrbProperty()->SetValue(rowSource, QVariant(3.5));
    EXPECT_EQ(row->Orb(), std::optional<double>(3.5));
    EXPECT_THROW(Row::OrbProperty()->SetValue(rowSource, QVariant(QStringLiteral("4"))), InvalidCastException);
    EXPECT_EQ(row->Orb(), std::optional<double>(3.5));
    // An optional orb of the editor empties... and keeps its value the same way; a number sets it.
    const QVariant editorSource = QVariant::fromValue(static_cast<QObject*>(&editor));
    using Editor = VM::AspectSettingsViewModel;
    Editor::ParallelEclipticOrbProperty()->SetValue(editorSource, QVariant(0.75));
    EXPECT_EQ(editor.ParallelEclipticOrb(), std::optional<double>(0.75));
    // The selection takes a row or nothing; text is refused and the selection stays.
    Editor::SelectedSettingProperty()->SetValue(editorSource, QVariant::fromValue(editor.Settings()[1]));
    EXPECT_EQ(editor.SelectedSetting(), editor.Settings()[1]);
    EXPECT_THROW(Editor::SelectedSettingProperty()->SetValue(editorSource, QVariant(QStringLiteral("Trine"))),
                 InvalidCastException);
    EXPECT_EQ(editor.SelectedSetting(), editor.Settings()[1]);
    // For a selection, nothing is a value in its own right and clears it. The orb above treats the
    // same empty variant as an emptied field and keeps what it had.
    Editor::SelectedSettingProperty()->SetValue(editorSource, QVariant());
    EXPECT_EQ(editor.SelectedSetting(), nullptr);
}

TEST_F(BindingStepTest, TheSearchDateTakesADateOrNothingAndRefusesARealAndARowIsNoChart) {
    auto chart = Primary();
    env.Settle();
    const QVariant chartSource = QVariant::fromValue(static_cast<QObject*>(chart.get()));
    // The list is fetched through the chart's own descriptor, the same step a binding would take,
    // and not by a direct call. The pointer belongs to the chart, so it must not be used after the
    // chart is disposed.
    auto* list = VM::ChartViewModelBase::DirectionsListProperty()->GetValue(chartSource).value<VM::IDirectionsList*>();
    ASSERT_NE(list, nullptr);
    const QVariant source = QVariant::fromValue(list);
    using List = VM::IDirectionsList;
    List::SearchDateProperty()->SetValue(source, QVariant(QDate(2030, 5, 17)));
    EXPECT_EQ(list->SearchDate(), std::optional(QDate(2030, 5, 17)));
    // 2030.5 is not read as a date of any kind. The next line confirms that 17 May 2030 survives
    // the refusal, after which an empty variant clears it.
    EXPECT_THROW(List::SearchDateProperty()->SetValue(source, QVariant(2030.5)), InvalidCastException);
    EXPECT_EQ(list->SearchDate(), std::optional(QDate(2030, 5, 17)));
    List::SearchDateProperty()->SetValue(source, QVariant());
    EXPECT_EQ(list->SearchDate(), std::nullopt);

    SE::Body sun, moon;
    sun.Nbr = 0;
    moon.Nbr = 1;
    auto row = std::make_shared<VM::DirectionRow>(CC::DirectionTuple(sun, moon, 0.0, SE::DirectionMode::Direct), 0,
                                                  VM::DirectionRowOrigin::Added, false);
    // The source is checked before the property is touched: a direction row handed to a chart's
    // descriptor fails on reading as well as on writing. The row's own descriptor then accepts the
    // same source, so it is the class that is refused and not the row.
    EXPECT_THROW(VM::ChartViewModelBase::IsLockedProperty()->GetValue(QVariant::fromValue(row)), InvalidCastException);
    EXPECT_THROW(VM::ChartViewModelBase::TitleProperty()->SetValue(QVariant::fromValue(row), QVariant(QStringLiteral("x"))),
                 InvalidCastException);
    EXPECT_EQ(VM::DirectionRow::DateTextProperty()->GetValue(QVariant::fromValue(row)).toString().toStdString(),
              row->DateText());
    chart->Dispose();
}

TEST_F(BindingStepTest, TransitingMomentIsTheChartForTransitingKindsAndNothingForANatalChart) {
    struct Case {
        const char* kind;
        std::unique_ptr<VM::ChartViewModelBase> chart;
        bool transiting;
    };
    // All four charts are built before the single Settle call, so that one call serves the whole
    // table. Mundane counts as transiting here, while primary directions, like natal, does not.
    Case cases[] = {{"transit", Transit(), true}, {"mundane", Mundane(), true}, {"natal", Natal(), false},
                    {"primary directions", Primary(), false}};
    env.Settle();
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QVariant source = QVariant::fromValue(static_cast<QObject*>(c.chart.get()));
        // Reading the moment from a chart that has none yields an empty value instead of an
        // exception, so a view can bind the moment editor for any of these kinds without asking
        // for the kind first.
        const QVariant moment = VM::ChartViewModelBase::TransitingMomentProperty()->GetValue(source);
        if (c.transiting)
            EXPECT_EQ(Lumo::Boxing::ObjectOf<VM::ChartViewModelBase>(moment), c.chart.get());
        else
            EXPECT_TRUE(Lumo::Boxing::IsNothing(moment));
        EXPECT_EQ(VM::ChartViewModelBase::IsLockedProperty()->GetValue(source), QVariant(false));
        c.chart->Dispose();
    }
}

TEST_F(BindingStepTest, AStyleSetterTakesTextOrAResourceReferenceAndRefusesAnythingElse) {
    PS::Setter setter{QStringLiteral("color"), QStringLiteral("red")};
    // Boxes the address of the local setter, so the writes below change this very object, and its
    // variant can be inspected directly.
    const QVariant source = QVariant::fromValue(&setter);
    const auto& value = PS::Setter::ValueProperty();
    EXPECT_EQ(value->GetValue(source).toString(), QStringLiteral("red"));
    value->SetValue(source, QVariant::fromValue(PS::DynamicResource{QStringLiteral("TextFillColorSecondary"), {}}));
    ASSERT_TRUE(std::holds_alternative<PS::DynamicResource>(setter.Value));
    EXPECT_EQ(std::get<PS::DynamicResource>(setter.Value).Key, QStringLiteral("TextFillColorSecondary"));
    // A point has no textual form to fall back on and is refused, leaving the resource reference
    // in place.
    EXPECT_THROW(value->SetValue(source, QVariant(QPoint(1, 2))), InvalidCastException);
    EXPECT_TRUE(std::holds_alternative<PS::DynamicResource>(setter.Value));
    // A number is not refused: it is stored as its text, so the int 12 becomes the string "12" and
    // the variant changes from the resource reference back to text.
    value->SetValue(source, QVariant(12));
    EXPECT_EQ(std::get<QString>(setter.Value), QStringLiteral("12"));
}

// --- The views bind exactly their catalogued descriptors -------------------------------------------

class ViewBindingTest : public BindingStepTest {
protected:
    // The descriptors the views step through while `open` runs, by catalogue key; a descriptor that is
    // not in the library's table fails the test.
    std::set<Key> Recorded(const std::function<void()>& open) {
        // The live table turned round, from object to key, because the recording reports
        // descriptors and not names. This works only while no two rows share an object, which the
        // first test of the file checks.
        std::map<const PropertyDescriptor*, Key> keys;
        for (const auto& [key, descriptor] : LiveDescriptors()) keys.emplace(descriptor, key);
        // Bindings may step through the same descriptor many times; the set reduces that to
        // whether it was used at all.
        std::set<const PropertyDescriptor*> used;
        {
            // Recording ends with the enclosing braces, before the keys are looked up. Steps taken
            // later, for instance while a window is being torn down, are not counted.
            PS::DescriptorUse::Scope recording([&used](const PropertyDescriptorPtr& step) { used.insert(step.get()); });
            open();
        }
        std::set<Key> recorded;
        for (const PropertyDescriptor* descriptor : used) {
            const auto key = keys.find(descriptor);
            if (key == keys.end())
                ADD_FAILURE() << "a view binds " << descriptor->Name().toStdString() << ", which is not catalogued";
            else
                recorded.insert(key->second);
        }
        return recorded;
    }
    // A row belongs to the result when it shares at least one bit with the mask, so a combined
    // mask gives the union of its views. IsLocked has 256 for the chart window plus 63 for the
    // panels, 319 in all; masked with NatalPanel (1) that leaves 1, and the row is taken.
    static std::set<Key> CataloguedFor(unsigned views) {
        std::set<Key> keys;
        for (const auto& [key, row] : CatalogueRows())
            if (row.Views & views) keys.insert(key);
        return keys;
    }
    // The keys of a that are not in b. An empty result means that a lies wholly within b and says
    // nothing about the other direction, so an exact match needs two calls.
    static std::set<Key> Minus(const std::set<Key>& a, const std::set<Key>& b) {
        std::set<Key> result;
        for (const auto& key : a)
            if (!b.count(key)) result.insert(key);
        return result;
    }
};

TEST_F(ViewBindingTest, EveryChartWindowBindsItsPanelsCataloguedDescriptorsAndNothingOutsideTheWindowsAndPanels) {
    struct Case {
        const char* kind;
        std::function<std::unique_ptr<VM::ChartViewModelBase>()> make;
        unsigned panel;
    };
    // The table holds makers and not finished charts, so that each chart is created and opened
    // inside its own recording and only one window exists at a time.
    const Case cases[] = {
        {"natal", [this] { return Natal(); }, NatalPanel},
        {"mundane", [this] { return Mundane(); }, MundanePanel},
        {"transit", [this] { return Transit(); }, TransitPanel},
        {"primary directions", [this] { return Primary(); }, PrimaryPanel},
        {"solar arc directions", [this] { return SolarArc(); }, SolarArcPanel},
        {"secondary progressions", [this] { return Progressions(); }, ProgressionsPanel},
    };
    // No single kind binds everything catalogued for the chart window: the ChartDate of a
    // transiting chart, for example, is a different descriptor from that of a solar arc chart. The
    // steps are therefore gathered over all six kinds and checked for completeness after the loop.
    std::set<Key> windowUnion;
    const Key isLocked{"ChartViewModelBase", "IsLocked"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto recorded = Recorded([&] { Open(c.make()); });
        const auto panelRows = CataloguedFor(c.panel);
        EXPECT_EQ(Minus(panelRows, recorded), std::set<Key>()) << "the panel leaves catalogued steps unbound";
        // The upper bound allows panel and window steps together, because one recording covers
        // both. It does not demand all the window's steps here; a step catalogued only for another
        // kind's panel still fails.
        EXPECT_EQ(Minus(recorded, CataloguedFor(c.panel | ChartWindowView)), std::set<Key>())
            << "the window binds steps catalogued for other views";
        EXPECT_TRUE(recorded.count(isLocked));
        windowUnion.insert(recorded.begin(), recorded.end());
        // The window goes first, since its bindings refer to the chart, and pending events are
        // handled before the chart is disposed. Changing this order would let the view react to a
        // chart that is already gone. Resetting the chart leaves the fixture empty for the next
        // kind.
        delete window.data();
        TestSupport::ProcessEvents();
        chart->Dispose();
        chart.reset();
        ChartEnvironment::Process();
    }
    EXPECT_EQ(Minus(CataloguedFor(ChartWindowView), windowUnion), std::set<Key>())
        << "the chart window leaves catalogued steps unbound";
}

TEST_F(ViewBindingTest, EachSettingsPanelsChoiceRaisesTheNamesItsBindingsFollow) {
    // The panel writes the zodiac choice; the chart answers with exactly the names the panel's
    // selection and text bindings step through.
    const std::function<std::unique_ptr<VM::ChartViewModelBase>()> makers[] = {
        [this] { return Natal(); }, [this] { return Mundane(); }, [this] { return Transit(); },
        [this] { return Primary(); }, [this] { return SolarArc(); }, [this] { return Progressions(); }};
    for (const auto& make : makers) {
        Open(make());
        auto& zodiac = Get<Lumo::Controls::Core::Dropdown>("ChartZodiacDropdown");
        // Index 1 is picked below, so at least two systems must be on offer.
        ASSERT_GE(zodiac.ItemsSource().size(), 2);
        // The drop-down's pick committed through the panel's own selection binding.
        const auto names = Raised(*chart, [&] {
            zodiac.SetSelectedItem(zodiac.ItemsSource()[1]);
            // Setting the selection from code stands in for the user's pick, and the write to the
            // chart is then requested explicitly. The binding is found among the drop-down's child
            // objects by its path, since the control carries other bindings too, such as the one
            // for its text.
            for (auto* binding : zodiac.findChildren<PS::Binding*>())
                if (binding->Path().PathText() == QStringLiteral("SelectedZodiacSystemItem")) binding->UpdateSource();
        });
        SCOPED_TRACE(chart->Title());
        for (const auto& descriptor : {VM::ChartViewModelBase::SelectedZodiacSystemItemProperty(),
                                       VM::ChartViewModelBase::ZodiacSystemNameProperty()})
            EXPECT_TRUE(names.count(descriptor->Name().toStdString())) << descriptor->Name().toStdString();
        // The full circle: the selection went to the chart, the chart raised its name property,
        // and the text binding brought the new name back to the control.
        EXPECT_EQ(zodiac.Text(), QString::fromStdString(chart->ZodiacSystemName()));
        delete window.data();
        TestSupport::ProcessEvents();
        chart->Dispose();
        chart.reset();
        ChartEnvironment::Process();
    }
}

TEST_F(ViewBindingTest, TheSettingsWindowsTheBodyMetricsWindowAndTheStyleSheetBindExactlyTheirCataloguedDescriptors) {
    // Follows whichever window is open at the moment. It turns null by itself when the window is
    // destroyed, so deleting through it does nothing if the window has already gone.
    QPointer<QWidget> opened;
    // This local has the same name as the fixture's settings store, which is why the lambda inside
    // it has to write this->chartSettings; the bare name would mean the variable being
    // initialised.
    const auto chartSettings = Recorded([&] {
        auto* settingsWindow = new Windows::ChartSettingsWindow([this](QWidget* owner) {
            return std::make_unique<VM::ChartSettingsViewModel>(this->chartSettings, locations, With(owner));
        });
        opened = settingsWindow;
        TestSupport::ShowAndWait(*settingsWindow);
    });
    // Equality, where the chart windows are checked by containment: a single opening of this
    // window must step through everything catalogued for it and nothing more. That includes the
    // direction facets, which it shares with the panels.
    EXPECT_EQ(chartSettings, CataloguedFor(ChartSettings));
    delete opened.data();
    TestSupport::ProcessEvents();

    const auto aspectSettings = Recorded([&] {
        aspects = std::make_shared<SettingsEditorTesting::ControlledAspectSettings>(SettingsEditorTesting::AS::ChartType::Natal);
        parallels = std::make_shared<SettingsEditorTesting::ControlledParallelSettings>(SettingsEditorTesting::AS::ChartType::Natal);
        auto* aspectWindow = new Windows::AspectSettingsWindow(
            [this](QWidget* owner) { return std::make_unique<VM::AspectSettingsViewModel>(aspects, parallels, With(owner)); });
        opened = aspectWindow;
        TestSupport::ShowAndWait(*aspectWindow);
        // The setting editor comes with a selection.
        auto* list = aspectWindow->ListBox();
        // Without a current row, the bindings that belong to a single setting would have no object
        // to step through, and their descriptors would be absent from the recording. The selection
        // must therefore happen before the recording ends.
        list->setCurrentIndex(list->model()->index(0, 0));
        TestSupport::ProcessEvents();
    });
    EXPECT_EQ(aspectSettings, CataloguedFor(AspectSettings));
    delete opened.data();
    TestSupport::ProcessEvents();

    CE::ChartPoint point;
    point.Body.Nbr = 0;
    point.Body.Name = "Sun";
    point.Longitude = 12.5;
    // This window is not shown. Giving it a data context is enough for its bindings to step
    // through the view model, so there is nothing to wait for.
    const auto metrics = Recorded([&] {
        auto* metricsWindow = new Windows::BodyMetricsWindow();
        opened = metricsWindow;
        metricsWindow->SetDataContext(std::make_shared<VM::BodyMetricsViewModel>(
            point, SE::ReferencePlane::Ecliptic, CC::CoordinateDisplayFormat::SignCoordinates,
            std::make_shared<VM::ChartPresentation>(nullptr)));
    });
    EXPECT_EQ(metrics, CataloguedFor(BodyMetrics));
    delete opened.data();

    // Filling the collection is itself what steps through the descriptor, without a widget or a
    // view model. The only step expected is the setter's Value.
    const auto styles = Recorded([] {
        PS::StyleCollection sheet;
        Charts::ChartsStyleSheet::Populate(sheet);
    });
    EXPECT_EQ(styles, CataloguedFor(StyleSheet));
}

TEST_F(ViewBindingTest, AnEmptiedMaxYearsBoxIsRefusedAndShowsTheStoredYearsAgain) {
    auto* settingsWindow = new Windows::ChartSettingsWindow([this](QWidget* owner) {
        return std::make_unique<VM::ChartSettingsViewModel>(chartSettings, locations, With(owner));
    });
    QPointer<QWidget> opened = settingsWindow;
    TestSupport::ShowAndWait(*settingsWindow);
    // The box lies on the second tab, so that tab is brought to the front before the box is given
    // the focus and the keys.
    TestSupport::Require<QTabWidget>(*settingsWindow, QStringLiteral("ChartSettingsTabControl")).setCurrentIndex(1);
    TestSupport::ProcessEvents();
    auto& box = TestSupport::Require<Lumo::Controls::Core::PositiveIntegerTextBox>(
        *settingsWindow, QStringLiteral("DefaultDirectionMaxYearsTextBox"));
    // Read from the view model before any key is pressed, so the test does not depend on what the
    // default number of years is.
    const std::int32_t stored = settingsWindow->ViewModel()->DirectionSettings().MaxYears();
    box.setFocus();
    box.selectAll();
    TestSupport::PressKey(box, Qt::Key_Backspace);
    // Return commits the empty text. Both sides are checked afterwards: the view model must still
    // hold the stored years, and the box must show them again and not stay blank.
    TestSupport::PressKey(box, Qt::Key_Return);
    TestSupport::ProcessEvents();
    EXPECT_EQ(settingsWindow->ViewModel()->DirectionSettings().MaxYears(), stored);
    EXPECT_EQ(box.text(), QString::number(stored));
    // The restored number is selected so that the typed text replaces it. Without this, 120 would
    // be added to the digits already there. It also shows that the binding still works after a
    // refusal.
    box.selectAll();
    TestSupport::TypeText(box, QStringLiteral("120"));
    TestSupport::PressKey(box, Qt::Key_Return);
    EXPECT_EQ(settingsWindow->ViewModel()->DirectionSettings().MaxYears(), 120);
    delete opened.data();
    TestSupport::ProcessEvents();
}

} // namespace
