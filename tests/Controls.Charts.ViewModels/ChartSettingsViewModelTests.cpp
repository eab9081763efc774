// The chart settings editor: its rows and choices as the document fills them, its commit cycle over
// the live document, and the adoption of changes that another writer makes meanwhile.
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"

#include "AppServices.SwissEph/ChartSettingsService.h"
#include "Infrastructure/AppDataService.h"
#include "SettingsEditorFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

using namespace std::chrono_literals;
using Lumo::Controls::Charts::ViewModels::ChartColorItemViewModel;
using Lumo::Controls::Charts::ViewModels::ChartSettingsViewModel;
using OrientationKind = ChartSettingsViewModel::OrientationKind;
using namespace SettingsEditorTesting;
namespace Eph = Lumo::SwissEphemeris;
namespace Contracts = Lumo::ChartContracts;

namespace {

// Gives each test an editor over a live document, with a clock that moves only when the test
// advances it. Pending commits therefore run at known moments, and no test waits in real time.
class ChartEditorTest : public ::testing::Test {
protected:
    ChartEditorTest() {
        // Counts every change notice of the document, whoever caused it. A test that calls Apply
        // itself before editing has to reset the counter or allow for its own calls.
        changes = Lumo::EventSubscription<>(settings->Changed(), [this] { ++applies; });
    }
    // The document's state at this moment becomes the editor's baseline, so whatever a test
    // applies beforehand counts as stored and not as an edit. The clock is passed as a plain
    // pointer into the fixture, so an editor must not outlive the test.
    std::unique_ptr<ChartSettingsViewModel> Open() {
        ChartSettingsViewModel::Collaborators c;
        c.Dialogs = dialogs;
        c.Logger = logger;
        c.Timers = &clock;
        return std::make_unique<ChartSettingsViewModel>(settings, locations, c);
    }
    static std::vector<QString> Labels(const ChartSettingsViewModel::RowList& rows) {
        std::vector<QString> labels;
        for (const auto& row : rows) labels.push_back(row->Label());
        return labels;
    }
    // Adds to the live collection, so an editor that is already open can react to it. Only the
    // name matters to these tests; the coordinates are all zero.
    void AddLocation(const std::string& name) {
        locations->Items().Add(std::make_shared<Eph::Location>(name, "UTC", 0.0, 0.0, 0.0));
    }
    // Waits for the command to finish, so the checks after it see the final state, including
    // dialogs and saves.
    void Run(Lumo::AsyncCommand<>& command) { TestSupport::Await(command.ExecuteAsync()); }

    TestSupport::FakeClock clock;
    std::shared_ptr<ControlledChartSettings> settings = std::make_shared<ControlledChartSettings>();
    std::shared_ptr<TestSupport::MemoryLocations> locations = std::make_shared<TestSupport::MemoryLocations>();
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    int applies = 0;
    // Declared last and therefore destroyed first: the handler is disconnected while the counter
    // and the document still exist.
    Lumo::EventSubscription<> changes;
};

} // namespace

TEST_F(ChartEditorTest, OpeningFillsTheGroupsAndColumnsAndLeavesEverythingClean) {
    auto editor = Open();
    EXPECT_FALSE(editor->IsDirty());
    // Well past the 400 ms after which an edit is applied, so filling the rows has not scheduled a
    // commit of its own.
    clock.Advance(1s);
    EXPECT_EQ(applies, 0);
    // The left column takes up to eight rows and the right one the rest: twelve signs split into 8
    // and 4, while four angles or exactly eight Uranian bodies leave the right column empty.
    EXPECT_THAT(Labels(editor->SignColorsLeft()),
                ::testing::ElementsAre("Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio"));
    EXPECT_THAT(Labels(editor->SignColorsRight()), ::testing::ElementsAre("Sagittarius", "Capricorn", "Aquarius", "Pisces"));
    EXPECT_THAT(Labels(editor->DiurnalAngleColorsLeft()),
                ::testing::ElementsAre("Ascendant", "Medium Coeli", "Descendant", "Imum Coeli"));
    EXPECT_TRUE(editor->DiurnalAngleColorsRight().Empty());
    ASSERT_EQ(editor->PlanetColorsLeft().Count(), 8u);
    EXPECT_EQ(editor->PlanetColorsLeft()[0]->Label(), "Moon");
    EXPECT_EQ(editor->PlanetColorsLeft()[7]->Label(), "Saturn");
    EXPECT_THAT(Labels(editor->PlanetColorsRight()), ::testing::ElementsAre("Uranus", "Neptune", "Pluto", "Tenet"));
    EXPECT_EQ(editor->UranianColorsLeft().Count(), 8u);
    EXPECT_TRUE(editor->UranianColorsRight().Empty());
    // The last row of the group is at the end of the right column, unless everything fitted into
    // the left one. Choosing the column this way keeps the check independent of how many bodies
    // the group has.
    const auto& lastOther = editor->OtherBodyColorsRight().Empty() ? editor->OtherBodyColorsLeft() : editor->OtherBodyColorsRight();
    EXPECT_EQ(lastOther[lastOther.Count() - 1]->Label(), "All Other Bodies");
    EXPECT_FALSE(lastOther[lastOther.Count() - 1]->HasGlyph());
    EXPECT_EQ(lastOther[lastOther.Count() - 1]->ColorPickerAutomationId(), "ChartSettingsDefaultBodyColorPicker");
    // A sign is identified by its position in the zodiac, counted from 0, but a body by its
    // number: the Moon is the first planet row and still has 1 in its id. Reordering the rows must
    // not change a body's id.
    EXPECT_EQ(editor->SignColorsLeft()[0]->ColorPickerAutomationId(), "ChartSettingsSign0ColorPicker");
    EXPECT_TRUE(editor->SignColorsLeft()[0]->HasGlyph());
    EXPECT_EQ(editor->PlanetColorsLeft()[0]->ColorPickerAutomationId(), "ChartSettingsBody1ColorPicker");
}

TEST_F(ChartEditorTest, ASignListOfTheWrongLengthGivesTheBuiltInColoursWhichTheNextApplyWrites) {
    // One entry too few and one too many; neither list is used in part, not even its readable
    // colours.
    for (std::size_t count : {11u, 13u}) {
        settings->Apply([&](AS::ChartSettings& d) { d.SignColors.assign(count, "#FF010203"); });
        auto editor = Open();
        const auto defaults = AS::ChartSettings::CreateDefaultSignColors();
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(ChartColorItemViewModel::ToColorHex(editor->SignRows()[i]->Color()).toStdString(), defaults[i]) << count;
        // An edit that has nothing to do with colours, made only to trigger a commit. Toggling
        // instead of setting a fixed value makes it a real change in both rounds.
        editor->SetDefaultShowBodyLatitude(!editor->DefaultShowBodyLatitude());
        clock.Advance(400ms);
        // The commit writes the sign list as the editor shows it, so the list of the wrong length
        // is replaced by twelve valid entries.
        EXPECT_EQ(settings->Current()->SignColors, defaults) << count;
    }
}

TEST_F(ChartEditorTest, UnreadableColoursFallBackRowByRow) {
    settings->Apply([](AS::ChartSettings& d) {
        d.SignColors[2] = "bad";
        // Body 0 has an entry that cannot be read and body 1 one that can, so the test shows that
        // a bad entry affects its own row alone.
        d.BodyColors = {{0, "bad"}, {1, "#FF112233"}};
        d.DefaultBodyColor = "also bad";
    });
    auto editor = Open();
    const AS::ChartSettings defaults;
    // The fallback is the built-in colour of the same sign, index 2, and not one common colour for
    // all signs.
    EXPECT_EQ(ChartColorItemViewModel::ToColorHex(editor->SignRows()[2]->Color()).toStdString(), defaults.SignColors[2]);
    const auto row = [&](std::int32_t number) {
        const auto& numbers = editor->BodyNumbers();
        // Numbers and rows run in parallel: the position of a number is the position of its row.
        // The body must be in the list, because a failed search would give an index past the end.
        return editor->BodyRows()[static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), number) - numbers.begin())];
    };
    // The default body colour does not parse: the grey stands in for every body's fallback.
    EXPECT_EQ(ChartColorItemViewModel::ToColorHex(row(0)->Color()), "#FF808080");
    EXPECT_EQ(ChartColorItemViewModel::ToColorHex(row(1)->Color()), "#FF112233");
    // The row for all other bodies falls back to the built-in default colour, unlike body 0, which
    // gets the grey.
    EXPECT_EQ(ChartColorItemViewModel::ToColorHex(editor->DefaultBodyRow()->Color()).toStdString(), defaults.DefaultBodyColor);
}

TEST_F(ChartEditorTest, AColourForABodyTheCatalogueLacksGetsANumberedRowBeforeAllOtherBodies) {
    settings->Apply([](AS::ChartSettings& d) { d.BodyColors.emplace_back(1004, "#FF00FF00"); });
    auto editor = Open();
    // Joins the columns in reading order, left before right, so the check holds wherever the group
    // happens to be split.
    std::vector<QString> others = Labels(editor->OtherBodyColorsLeft());
    for (const auto& label : Labels(editor->OtherBodyColorsRight())) others.push_back(label);
    // With fewer than two rows the unsigned subtraction below would wrap round to a huge index.
    ASSERT_GE(others.size(), 2u);
    EXPECT_EQ(others[others.size() - 2], "Body 1004");
    EXPECT_EQ(others.back(), "All Other Bodies");
}

TEST_F(ChartEditorTest, ColourEditsWriteOnlyRowsWithTheirOwnColour) {
    settings->Apply([](AS::ChartSettings& d) { d.BodyColors = {{0, "#FF111111"}}; });
    auto editor = Open();
    // The Apply that seeded the document has been counted already; from here on only the editor's
    // commits count.
    applies = 0;
    const auto& numbers = editor->BodyNumbers();
    const auto moon = editor->BodyRows()[static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), 1) - numbers.begin())];
    // The Moon's row shows a colour all the same, but one taken from the default. Only an edit
    // turns it into the body's own.
    EXPECT_FALSE(moon->HasOwnColor());
    moon->SetColor(QColor(0x12, 0x34, 0x56));
    editor->SignRows()[0]->SetColor(QColor(1, 2, 3));
    EXPECT_TRUE(moon->HasOwnColor());
    // Both colour edits fall into the same quiet period and so share one commit.
    clock.Advance(400ms);
    EXPECT_EQ(applies, 1);
    const auto& written = settings->Current()->BodyColors;
    // Just the seeded body 0 and the edited Moon are written. If inherited colours were written
    // too, those bodies would stop following the default colour. The order of the entries is not
    // part of the rule.
    EXPECT_THAT(written, ::testing::UnorderedElementsAre(std::pair<std::int32_t, std::string>{0, "#FF111111"},
                                                         std::pair<std::int32_t, std::string>{1, "#FF123456"}));
    EXPECT_EQ(settings->Current()->SignColors[0], "#FF010203");
}

TEST_F(ChartEditorTest, TheEquatorialPlaneDisablesTheFormatChoiceAndKeepsTheStoredFormat) {
    auto editor = Open();
    const auto& formats = editor->CoordinateFormatItems();
    // Items are chosen by address, out of the editor's own list.
    editor->SetSelectedDefaultCoordinateFormatItem(&formats[0]); // stored already: nothing
    EXPECT_FALSE(editor->IsDirty());
    editor->SetSelectedDefaultReferencePlaneItem(&editor->ReferencePlaneItems()[1]);
    EXPECT_FALSE(editor->IsDefaultCoordinateFormatEnabled());
    // What the editor shows and what it stores part ways here: the equatorial plane forces cycle
    // angles on the display, while the document keeps sign coordinates for the time when the
    // ecliptic returns.
    EXPECT_EQ(editor->DefaultCoordinateFormatName(), "Cycle Angles");
    EXPECT_EQ(editor->SelectedDefaultCoordinateFormatItem()->Value(), Contracts::CoordinateDisplayFormat::CycleAngles);
    editor->SetSelectedDefaultCoordinateFormatItem(&formats[1]); // ignored while equatorial
    // The change of plane is what gets committed here; the format written along with it must be
    // the stored one, not the one on display.
    clock.Advance(400ms);
    EXPECT_EQ(settings->Current()->DefaultCoordinateFormat, Contracts::CoordinateDisplayFormat::SignCoordinates);
    editor->SetSelectedDefaultReferencePlaneItem(&editor->ReferencePlaneItems()[0]);
    EXPECT_TRUE(editor->IsDefaultCoordinateFormatEnabled());
    // Returning to the first plane brings the stored format back without a new choice by the user.
    EXPECT_EQ(editor->DefaultCoordinateFormatName(), "Sign Coordinates");
}

TEST_F(ChartEditorTest, ChoosingTheStoredValueDoesNothingAndAnotherIsRaisedAndCommitted) {
    auto editor = Open();
    std::vector<std::string> raised;
    Lumo::EventSubscription<std::string> sub(editor->PropertyChanged(), [&](const std::string& n) { raised.push_back(n); });
    editor->SetSelectedOrientationItem(OrientationKind::PrimaryDirections, editor->SelectedOrientationItem(OrientationKind::PrimaryDirections));
    // A null item, meaning no selection, is ignored and does not clear the stored orientation.
    editor->SetSelectedOrientationItem(OrientationKind::Natal, nullptr);
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_TRUE(raised.empty());
    editor->SetSelectedOrientationItem(OrientationKind::PrimaryDirections, &editor->OrientationItems()[1]);
    // One choice raises two names, the selected item and its display text, because a view may be
    // bound to either.
    EXPECT_THAT(raised, ::testing::Contains("SelectedPrimaryDirectionsOrientationItem"));
    EXPECT_THAT(raised, ::testing::Contains("PrimaryDirectionsOrientationName"));
    EXPECT_EQ(editor->OrientationName(OrientationKind::PrimaryDirections), "Zodiac");
    clock.Advance(400ms);
    EXPECT_EQ(settings->Current()->PrimaryDirectionsOrientation, Contracts::ChartOrientation::Zodiac);
    // Each technique has an orientation of its own; changing the one for primary directions leaves
    // solar arc directions at the horizon.
    EXPECT_EQ(settings->Current()->SolarArcDirectionsOrientation, Contracts::ChartOrientation::Horizon);
}

TEST_F(ChartEditorTest, TheDefaultLocationMatchesByExactNameAndFollowsTheLocationsList) {
    AddLocation("london");
    settings->Apply([](AS::ChartSettings& d) { d.DefaultLocationName = "London"; });
    auto editor = Open();
    // "london" differs from "London" in case only and is not taken as a match. The stored name is
    // still reported, so a missing location does not erase the setting.
    EXPECT_EQ(editor->SelectedDefaultLocation(), nullptr);
    EXPECT_EQ(editor->DefaultLocationName(), "London");
    int raised = 0;
    Lumo::EventSubscription<std::string> sub(editor->PropertyChanged(), [&](const std::string& n) {
        if (n == "SelectedDefaultLocation") ++raised;
    });
    // The stored name now has a location, and the open editor announces its selection without
    // being reopened.
    AddLocation("London");
    EXPECT_EQ(raised, 1);
    ASSERT_NE(editor->SelectedDefaultLocation(), nullptr);
    // Choosing the location that is already stored is no edit, whereas the other spelling further
    // down is one.
    editor->SetSelectedDefaultLocation(editor->SelectedDefaultLocation());
    EXPECT_FALSE(editor->IsDirty());
    editor->SetSelectedDefaultLocation(locations->Items()[0]);
    EXPECT_EQ(editor->DefaultLocationName(), "london");
    EXPECT_TRUE(editor->IsDirty());
}

TEST_F(ChartEditorTest, ADocumentWithoutAHouseSystemSelectsNone) {
    settings->Apply([](AS::ChartSettings& d) { d.DefaultHouseSystem.reset(); });
    auto editor = Open();
    // No house system is a choice with an item of its own, not a null selection, so a view always
    // has something to show as selected.
    ASSERT_NE(editor->SelectedDefaultHouseSystemItem(), nullptr);
    EXPECT_FALSE(editor->SelectedDefaultHouseSystemItem()->HouseSystem().has_value());
    EXPECT_EQ(editor->DefaultHouseSystemName(), "None");
}

TEST_F(ChartEditorTest, ThreeEditsAHundredMillisecondsApartAreAppliedOnceWithAllValues) {
    auto editor = Open();
    editor->SetDefaultShowBodyLatitude(true);
    clock.Advance(100ms);
    editor->SetDefaultShowChartInformation(true);
    clock.Advance(100ms);
    editor->SetSelectedDefaultZodiacSystemItem(&editor->ZodiacSystemItems()[1]);
    // Each edit restarts the 400 ms wait. The last one came at 200 ms, so nothing may happen up to
    // 599 ms and the commit falls at 600 ms. A timer that ran from the first edit would have fired
    // at 400 ms.
    clock.Advance(399ms);
    EXPECT_EQ(applies, 0);
    clock.Advance(1ms);
    EXPECT_EQ(applies, 1);
    EXPECT_TRUE(settings->Current()->DefaultShowBodyLatitude);
    EXPECT_TRUE(settings->Current()->DefaultShowChartInformation);
    EXPECT_EQ(settings->Current()->DefaultZodiacSystem, Eph::ZodiacSystem::Sidereal);
    // None of the three edits concerns this field; it shows that a commit leaves the rest of the
    // document as it was.
    EXPECT_EQ(settings->Current()->OuterBandInnerRadius, AS::ChartSettings().OuterBandInnerRadius);
}

TEST_F(ChartEditorTest, SaveWithinTheQuietPeriodAppliesSavesAndEndsClean) {
    auto editor = Open();
    editor->SetDefaultShowBodyLatitude(true);
    // No time has passed since the edit, so the save has to apply the pending edit itself before
    // it writes; otherwise the file would miss it.
    Run(editor->SaveCmd());
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(settings->Saves, 1);
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_FALSE(editor->SaveCmd().CanExecute());
    clock.Advance(1s);
    // Still one: the save also cancelled the waiting commit, which would otherwise have applied
    // the same values again.
    EXPECT_EQ(applies, 1);
}

TEST_F(ChartEditorTest, AFailingSaveShowsTheMessageAndKeepsTheEditsLive) {
    auto editor = Open();
    editor->SetDefaultShowBodyLatitude(true);
    settings->FailSave = true;
    Run(editor->SaveCmd());
    // Applying succeeded and only the write failed. The edit stays live and the editor dirty, so
    // the user can try to save again.
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_TRUE(settings->Current()->DefaultShowBodyLatitude);
    ASSERT_EQ(dialogs->OfKind("error").size(), 1u);
    EXPECT_EQ(dialogs->OfKind("error")[0].Message, "The chart settings could not be saved: The disk is full.");
    EXPECT_TRUE(logger->Contains("Saving the chart settings failed"));
}

TEST_F(ChartEditorTest, ResetIsLiveButUnsavedAndADiscardRestoresTheSettingsBeforeIt) {
    // Applied before the editor opens, so sidereal is the baseline to which the discard at the end
    // must return.
    settings->Apply([](AS::ChartSettings& d) { d.DefaultZodiacSystem = Eph::ZodiacSystem::Sidereal; });
    auto editor = Open();
    // Reset asks a yes/no question and closing a yes/no/cancel one, so the two answers are set
    // separately. A "No" here means that nothing is reset.
    dialogs->YesNoAnswer = MessageDialogResponse::No;
    Run(editor->ResetToDefaultsCmd());
    EXPECT_FALSE(editor->IsDirty());
    dialogs->YesNoAnswer = MessageDialogResponse::Yes;
    Run(editor->ResetToDefaultsCmd());
    EXPECT_EQ(dialogs->Shown.back().Message,
              "Reset all chart settings to their built-in defaults? Your current settings will be replaced.");
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_EQ(editor->DefaultZodiacSystemName(), "Tropical");
    // The reset reaches the live document but not the file, which is why closing without saving
    // can still undo it.
    EXPECT_EQ(settings->Saves, 0);
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(settings->Current()->DefaultZodiacSystem, Eph::ZodiacSystem::Sidereal);
}

TEST_F(ChartEditorTest, AFailingResetIsShownWithItsOwnText) {
    auto editor = Open();
    // Makes the apply step fail, not the save, since a reset only applies. The message and the log
    // entry must name the reset accordingly.
    settings->FailApply = true;
    Run(editor->ResetToDefaultsCmd());
    ASSERT_EQ(dialogs->OfKind("error").size(), 1u);
    EXPECT_TRUE(dialogs->OfKind("error")[0].Message.contains("resetting the chart settings"));
    EXPECT_TRUE(logger->Contains("Resetting the chart settings failed"));
}

namespace {

// The names a view bound to the editor's display mirrors hears after the editor is rebuilt or adopts
// an outside change, in the order it hears them.
const std::vector<std::string> DisplayMirrorNames{
    "SelectedDefaultLocation", "DefaultLocationName", "SelectedDefaultCoordinateFormatItem",
    "DefaultCoordinateFormatName", "IsDefaultCoordinateFormatEnabled", "SelectedDefaultZodiacSystemItem",
    "DefaultZodiacSystemName", "SelectedDefaultCoordinateOriginItem", "DefaultCoordinateOriginName",
    "SelectedDefaultReferencePlaneItem", "DefaultReferencePlaneName", "SelectedDefaultHouseSystemItem",
    "DefaultHouseSystemName", "SelectedMundaneOrientationItem", "MundaneOrientationName",
    "SelectedNatalOrientationItem", "NatalOrientationName", "SelectedTransitOrientationItem",
    "TransitOrientationName", "SelectedPrimaryDirectionsOrientationItem", "PrimaryDirectionsOrientationName",
    "SelectedSolarArcDirectionsOrientationItem", "SolarArcDirectionsOrientationName",
    "SelectedSecondaryProgressionsOrientationItem", "SecondaryProgressionsOrientationName",
    "SelectedDefaultParallelAspectDisplayItem", "DefaultParallelAspectDisplayName", "DefaultShowChartInformation",
    "DefaultShowBodyLatitude"};

// The display-mirror notifications among everything raised, in order.
std::vector<std::string> MirrorNotifications(const std::vector<std::string>& raised) {
    // Repeats are kept, so comparing the result with the full list also fails when a name is
    // raised twice or out of order.
    std::vector<std::string> mirrors;
    for (const auto& name : raised)
        if (std::find(DisplayMirrorNames.begin(), DisplayMirrorNames.end(), name) != DisplayMirrorNames.end())
            mirrors.push_back(name);
    return mirrors;
}

} // namespace

TEST_F(ChartEditorTest, AnOutsideChangeWhileCleanRebuildsTheEditorAndBecomesTheBaseline) {
    auto editor = Open();
    std::vector<std::string> raised;
    Lumo::EventSubscription<std::string> sub(editor->PropertyChanged(), [&](const std::string& n) { raised.push_back(n); });
    // Goes past the editor straight to the document, as another writer would.
    settings->Apply([](AS::ChartSettings& d) {
        d.DefaultZodiacSystem = Eph::ZodiacSystem::Sidereal;
        d.SignColors[0] = "#FF0000FF";
    });
    // Runs the queued events, so that an update posted to the event loop is done before the
    // checks.
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(MirrorNotifications(raised), DisplayMirrorNames);
    // The editor now shows other values than when it opened and is still clean, so its baseline
    // must have moved with the change.
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_EQ(editor->DefaultZodiacSystemName(), "Sidereal");
    EXPECT_EQ(ChartColorItemViewModel::ToColorHex(editor->SignRows()[0]->Color()), "#FF0000FF");
}

TEST_F(ChartEditorTest, AnOutsideChangeWhileDirtyIsAdoptedAndSurvivesADiscardWhichRewritesTheFile) {
    auto editor = Open();
    editor->SetDefaultShowBodyLatitude(true);
    // Lets the commit go through first. The edit is then live but unsaved, and the editor is dirty
    // with nothing pending; the test with a pending commit further down shows the other case.
    clock.Advance(400ms);
    std::vector<std::string> raised;
    Lumo::EventSubscription<std::string> sub(editor->PropertyChanged(), [&](const std::string& n) { raised.push_back(n); });
    settings->Apply([](AS::ChartSettings& d) { d.DefaultZodiacSystem = Eph::ZodiacSystem::Sidereal; });
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(MirrorNotifications(raised), DisplayMirrorNames) << "adopting the change raises every mirror once, in order";
    EXPECT_EQ(editor->DefaultZodiacSystemName(), "Sidereal");
    // The outside value is merged in beside the editor's own edit, which stays.
    EXPECT_TRUE(editor->DefaultShowBodyLatitude());
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    Run(editor->CloseWindowCmd());
    // The discard goes back to a baseline that has taken in the outside change, so sidereal stays
    // and only the latitude edit is undone. A baseline frozen at opening would have thrown away
    // the other writer's work.
    EXPECT_EQ(settings->Current()->DefaultZodiacSystem, Eph::ZodiacSystem::Sidereal);
    EXPECT_FALSE(settings->Current()->DefaultShowBodyLatitude);
    EXPECT_EQ(settings->Saves, 1) << "the file is written again without the discarded edits";
}

TEST_F(ChartEditorTest, AnOutsideChangeWhileACommitIsPendingIsOverwrittenByIt) {
    auto editor = Open();
    // The clock is not advanced after this edit, so its commit is still waiting when the outside
    // change arrives.
    editor->SetDefaultShowBodyLatitude(true);
    settings->Apply([](AS::ChartSettings& d) { d.DefaultZodiacSystem = Eph::ZodiacSystem::Sidereal; });
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(editor->DefaultZodiacSystemName(), "Tropical");
    clock.Advance(400ms);
    // The commit writes the zodiac system the editor still holds, although the user never touched
    // it: while a commit is pending, the editor's values win.
    EXPECT_EQ(settings->Current()->DefaultZodiacSystem, Eph::ZodiacSystem::Tropical);
}

TEST_F(ChartEditorTest, DisposingADirtyEditorRevertsAndRepairsTheFileSynchronouslyOnce) {
    auto editor = Open();
    editor->SetDefaultShowBodyLatitude(true);
    clock.Advance(400ms);
    settings->Apply([](AS::ChartSettings& d) { d.NatalOrientation = Contracts::ChartOrientation::Zodiac; });
    TestSupport::FakeClock::ProcessEvents();
    // Here nobody is asked: disposing counts as a discard. The file is written before the call
    // returns, since no one is left to wait for a save in the background.
    editor->Dispose();
    EXPECT_FALSE(settings->Current()->DefaultShowBodyLatitude);
    EXPECT_EQ(settings->Current()->NatalOrientation, Contracts::ChartOrientation::Zodiac);
    EXPECT_EQ(settings->SynchronousSaves, 1);
    EXPECT_FALSE(editor->IsDirty());
    // Taken after the first disposal because reverting raises change notices of its own. A second
    // disposal must neither apply nor save.
    const int before = applies;
    editor->Dispose();
    EXPECT_EQ(applies, before);
    EXPECT_EQ(settings->SynchronousSaves, 1);
}

// Runs under the thread sanitizer too: the editor applies on the UI thread while a save writes on a
// worker and change notifications arrive on a thread of their own (as a load finishing on a worker
// raises them).
TEST(ChartEditorThreads, EditingWhileASaveRunsAndAnotherThreadWritesIsSafe) {
    // Declared first so that the folder is removed only after the service and the editor that use
    // it are gone.
    TestSupport::TempDir dir;
    Lumo::Infrastructure::AppDataService appData{"Orrivel", std::string("LumoData"), dir.Path()};
    auto service = std::make_shared<AS::ChartSettingsService>(appData);
    TestSupport::Await(service->LoadAsync());
    auto locations = std::make_shared<TestSupport::MemoryLocations>();
    TestSupport::FakeClock clock;
    ChartSettingsViewModel::Collaborators c;
    c.Dialogs = std::make_shared<RecordingDialogs>();
    c.Timers = &clock;
    ChartSettingsViewModel editor(service, locations, c);
    editor.SetDefaultShowBodyLatitude(true);
    // Started but not awaited, so that the edits below overlap with the write.
    auto save = editor.SaveCmd().ExecuteAsync();
    std::thread writer([&] {
        // Raises the notice without changing the document. What is exercised is the notice
        // arriving on a thread other than the editor's.
        for (int i = 0; i < 20; ++i) service->Changed().Raise();
    });
    for (int i = 0; i < 20; ++i) {
        // Alternates between true and false, so that each round differs from the one before, and
        // each advance of 400 ms lets its commit run while the writer thread is busy.
        editor.SetDefaultShowChartInformation(i % 2 == 0);
        clock.Advance(400ms);
    }
    // Joined before the thread object goes out of scope, since destroying a joinable std::thread
    // terminates the program.
    writer.join();
    TestSupport::Await(save);
    TestSupport::FakeClock::ProcessEvents();
    // Edits made after the save began are not covered by it, so finishing the save must not mark
    // the editor clean.
    EXPECT_TRUE(editor.IsDirty());
    // The first edit has survived all notices and commits; had a notice reloaded an older state,
    // it would be lost.
    EXPECT_TRUE(service->Current()->DefaultShowBodyLatitude);
}

TEST_F(ChartEditorTest, TechniqueEditsAreCommittedAndAnOutsideTechniqueChangeWhileDirtyJoinsTheBaseline) {
    auto editor = Open();
    // These edits go to nested editors for the single techniques. They must make the outer editor
    // dirty and go into its commit just like its own properties.
    editor->ProgressionSettings().SetMaxYears(120);
    editor->SolarArcSettings().Rate().SetValue(Eph::SolarArcRate::Naibod);
    EXPECT_TRUE(editor->IsDirty());
    clock.Advance(400ms);
    EXPECT_EQ(settings->Current()->DefaultProgressionMaxYears, 120);
    EXPECT_EQ(settings->Current()->DefaultSolarArcRate, Eph::SolarArcRate::Naibod);

    settings->Apply([](AS::ChartSettings& d) { d.DefaultDirectionMaxYears = 45; });
    TestSupport::FakeClock::ProcessEvents();
    // The adopted value has to reach the nested editor as well; if it kept its old number, a later
    // commit would write that back over the 45.
    EXPECT_EQ(editor->DirectionSettings().MaxYears(), 45);
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    // Discards with one outside change in the baseline: 45 stays, while 120 goes back to 90 and
    // the solar arc rate to the true arc.
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(settings->Current()->DefaultDirectionMaxYears, 45) << "the outside change survives the discard";
    EXPECT_EQ(settings->Current()->DefaultProgressionMaxYears, 90) << "the editor's own edit is discarded";
    EXPECT_EQ(settings->Current()->DefaultSolarArcRate, Eph::SolarArcRate::TrueSolarArc);
}
