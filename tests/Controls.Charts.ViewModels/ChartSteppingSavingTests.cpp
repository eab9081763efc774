// Time stepping and its recalculation loop, set-to-now, unsaved-change tracking, saving through the
// chart-file service, file-name sanitising, the window title and the wheel's entity menu.
#include "ChartTestEnvironment.h"

#include "Controls.Charts/Entities/AspectEntity.h"
#include "Controls.Charts/Entities/BodyEntity.h"
#include "Controls.Charts/Entities/SignEntity.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using Lumo::Controls::Charts::AspectEntity;
using Lumo::Controls::Charts::BodyEntity;
using Lumo::Controls::Charts::ChartEntity;
using Lumo::Controls::Charts::SignEntity;
using Lumo::Controls::Charts::TimeStepUnit;

// GoogleTest builds a new fixture for each test, so a service set to null or a flag set on a fake
// does not leak into the next test. A chart shares the fakes of env through shared pointers: flags
// changed on a fake later still reach the chart, but a replaced pointer does not.
class ChartSteppingTest : public ::testing::Test {
protected:
    ChartEnvironment env;

    // Settling moves the clock past the recalculation delay and completes what is pending, so a
    // test starts with a published chart and an idle calculator.
    std::unique_ptr<TestChart> SettledChart() {
        auto chart = TestChart::Create(env);
        env.Settle();
        return chart;
    }
};

// ------------------------------------------------------------------------------------------------
// Stepping

TEST_F(ChartSteppingTest, ThreeStepsDuringAHeldCalculationCostTwoCalculations) {
    auto chart = SettledChart();
    // Creating and settling the chart has already cost calculations, so the tests compare against
    // this baseline rather than against fixed totals.
    const std::size_t calls = env.Calculator->CallCount();

    chart->StepTime(+1); // shows at once: no delay before the first calculation
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    EXPECT_TRUE(chart->IsStepLoopRunning());
    // These two steps arrive while the first calculation is still pending. They move the chart's
    // moment on to the 2nd and then the 3rd of February without starting a calculation.
    chart->StepTime(+1);
    chart->StepTime(+1);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);

    env.Calculator->CompleteNext(); // the first moment is published, the loop takes the newest
    ASSERT_EQ(env.Calculator->CallCount(), calls + 2);
    // The start is 31 January at noon, so three day steps give 3 February. The 2nd was overtaken
    // while the loop waited and is not calculated at all.
    EXPECT_EQ(env.Calculator->LastRequest().Primary.LocalDateTime(), SE::WallClockDateTime(1990, 2, 3, 12, 0, 0));
    env.Calculator->CompleteNext();
    // 500 ms is well beyond the recalculation delay, so a delayed recalculation left behind by the
    // steps would show up here as a third call.
    env.Advance(500ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 2);
    EXPECT_FALSE(chart->IsStepLoopRunning());
    // The sequence counts steps, not calculations: three steps against two calculations.
    EXPECT_EQ(chart->StepSequence(), 3u);
    EXPECT_EQ(chart->DisplayedMoments()->Primary, SE::WallClockDateTime(1990, 2, 3, 12, 0, 0));
}

// Two setting changes leave a recalculation waiting for its delay. The step calculates at once
// with the new settings, so the waiting one has to be dropped, or the same chart would be
// calculated twice.
TEST_F(ChartSteppingTest, StepAbandonsAPendingDelayedRecalculation) {
    auto chart = SettledChart();
    const std::size_t calls = env.Calculator->CallCount();
    chart->SetShowBodyLatitude(true);
    chart->SetSelectedReferencePlaneItem(&chart->ReferencePlaneItems().at(1));
    chart->StepTime(+1);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    env.Calculator->CompleteNext();
    // Had the step not cancelled the waiting recalculation, it would fire within this advance and
    // make the count calls + 2.
    env.Advance(500ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
}

// The reverse order of the test above: an edit arrives while a step's calculation is held. The
// edit cancels that calculation, which ends the loop, and then waits for its own delay like an
// edit made at rest.
TEST_F(ChartSteppingTest, ChangeDuringTheStepLoopRecalculatesAfterTheDelay) {
    auto chart = SettledChart();
    const std::size_t calls = env.Calculator->CallCount();
    chart->StepTime(+1);
    chart->SetSelectedZodiacSystemItem(&chart->ZodiacSystemItems().at(1));
    // Lets the cancelled calculation resume its waiting loop. The clock does not move, so the
    // edit's delay is still untouched.
    env.Process();
    EXPECT_FALSE(chart->IsStepLoopRunning());
    // 149 ms is one short of the delay and the next millisecond reaches it, which pins the delay
    // at exactly 150 ms.
    env.Advance(149ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    env.Advance(1ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls + 2);
}

TEST_F(ChartSteppingTest, StepAfterAnEditSupersededTheLoopIsStillCalculated) {
    // The superseded loop's calculation is past its last cancellation check and comes back late: until
    // then the loop still counts as running, and a step in that window must not be dropped.
    auto chart = SettledChart();
    // Set after settling, so that it affects the calculations held below: they stay pending when
    // their token is cancelled, and the superseded loop stays alive with them.
    env.Calculator->IgnoreCancellation = true;
    chart->StepTime(+1); // the loop calculates the 1st of February
    chart->SetSelectedZodiacSystemItem(&chart->ZodiacSystemItems().at(1));
    env.Advance(150ms); // the edit's recalculation starts, still for the 1st
    ASSERT_TRUE(chart->IsStepLoopRunning());
    // Taken after the edit's recalculation has started, so the difference below belongs to the
    // second step alone.
    const std::size_t calls = env.Calculator->CallCount();

    chart->StepTime(+1);
    ASSERT_EQ(env.Calculator->CallCount(), calls + 1) << "the step is calculated at once";
    // 1 February plus one day. A loop that merely noted the step for the superseded run would
    // leave the request at the 1st.
    EXPECT_EQ(env.Calculator->LastRequest().Primary.LocalDateTime(), SE::WallClockDateTime(1990, 2, 2, 12, 0, 0));
    while (env.Calculator->PendingCount() > 0) env.Calculator->CompleteNext();
    // The loop above completes the oldest calculation first, so the superseded result arrives
    // before the newer ones. Settling then flushes whatever those completions scheduled.
    env.Settle();
    ASSERT_TRUE(chart->DisplayedMoments().has_value());
    EXPECT_EQ(chart->DisplayedMoments()->Primary, SE::WallClockDateTime(1990, 2, 2, 12, 0, 0))
        << "the wheel shows the moment the editor shows";
    EXPECT_FALSE(chart->IsStepLoopRunning()) << "the late loop does not end its successor's run";
    // The published chart must also carry the edited zodiac system, which the superseded
    // calculation was started without.
    EXPECT_EQ(chart->ChartData()->Frame.ZodiacSystem, chart->ZodiacSystem());
}

// 31 January plus one month would be 31 February. The day is cut back to the last one the month
// has, the 28th, as 1990 is not a leap year.
TEST_F(ChartSteppingTest, MonthStepFromTheLastOfJanuaryLandsOnTheLastOfFebruary) {
    auto chart = SettledChart();
    chart->SetTimeStepUnit(TimeStepUnit::Months);
    chart->StepTime(+1);
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(1990, 2, 28, 12, 0, 0));
    ASSERT_TRUE(chart->PinnedNatalInstant().has_value());
    EXPECT_EQ(chart->PinnedNatalInstant()->Month(), 2);
    EXPECT_EQ(chart->PinnedNatalInstant()->Day(), 28);
    EXPECT_EQ(chart->PinnedNatalInstant()->Hour(), 17); // 12:00 in New York in winter
}

// The start is half past midnight on the first day of year 1, so one day back leaves the calendar.
// The moment has to stay as it was, and no calculation may start for it.
TEST_F(ChartSteppingTest, StepBeforeYearOneIsIgnoredWithAWarning) {
    // The record is changed before the chart exists, because the chart takes its date and time
    // from the record while it is constructed.
    env.Record->SetNatalDateTime(SE::WallClockDateTime(1, 1, 1, 0, 30, 0));
    env.Record->SetTimeZoneId("UTC");
    auto chart = SettledChart();
    const std::size_t calls = env.Calculator->CallCount();
    chart->StepTime(-1);
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(1, 1, 1, 0, 30, 0));
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    EXPECT_TRUE(env.Logger->Contains("Time step ignored: the stepped moment is outside the supported calendar range"));
}

// The chart is deliberately not settled: the error has to come from the zone lookup, without a
// calculator result. Stepping and set-to-now both need the zone, and each logs its own message.
TEST_F(ChartSteppingTest, UnknownZoneShowsTheErrorAndLogsIt) {
    env.Record->SetTimeZoneId("Mars/Olympus_Mons");
    auto chart = TestChart::Create(env);
    chart->StepTime(+1);
    ASSERT_TRUE(chart->CalculationError().has_value());
    // rfind with position 0 matches at the start of the text and nowhere else, so this is a prefix
    // test that leaves the rest of the message open.
    EXPECT_EQ(chart->CalculationError()->rfind("Chart calculation failed: The time zone 'Mars/Olympus_Mons' is unknown", 0), 0u);
    EXPECT_TRUE(env.Logger->Contains("Time step failed: the moment's time zone id is not a known TZDB identifier"));
    chart->MoveStepMomentToNow();
    EXPECT_TRUE(env.Logger->Contains(
        "Setting the chart to now failed: the moment's time zone id is not a known TZDB identifier"));
}

// The clock reads 15:30:12.7 UTC on 4 July. New York is four hours behind UTC in summer, which
// gives 11:30:12 on the wall clock, with the 700 ms dropped.
TEST_F(ChartSteppingTest, SetToNowPinsThePresentToWholeSecondsAndShowsItInTheZone) {
    auto chart = SettledChart();
    env.Clock->SetUtcNow(std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2024) / 7 / 4)) +
                         15h + 30min + 12s + 700ms);
    chart->MoveStepMomentToNow();
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(2024, 7, 4, 11, 30, 12));
    ASSERT_TRUE(chart->PinnedNatalInstant().has_value());
    // Seconds() is compared as a floating-point value, so a kept fraction would show up here as
    // 12.7.
    EXPECT_EQ(chart->PinnedNatalInstant()->Seconds(), 12.0);
}

// ------------------------------------------------------------------------------------------------
// Unsaved changes, saving and the title

TEST_F(ChartSteppingTest, NeverSavedChartNeverPromptsAndChangingBackMakesItClean) {
    auto chart = SettledChart();
    EXPECT_FALSE(chart->IsDirty());
    // A chart without a file can be saved even when it is clean, unlike the saved chart in the
    // next test.
    EXPECT_TRUE(chart->CanSave());
    EXPECT_EQ(chart->Title(), "Test Chart");

    chart->SetShowBodyLatitude(true);
    EXPECT_TRUE(chart->IsDirty());
    EXPECT_FALSE(chart->ShouldPromptToSaveChanges());
    EXPECT_EQ(chart->Title(), "Test Chart*");

    // Dirtiness is judged by comparing states, not by a flag that edits set, so restoring the old
    // value is enough to clear it.
    chart->SetShowBodyLatitude(false);
    EXPECT_FALSE(chart->IsDirty());
    EXPECT_EQ(chart->Title(), "Test Chart");
}

// Covers the whole cycle: the first save without a path, a save with nothing to do, and a save
// after a change that reuses the known path.
TEST_F(ChartSteppingTest, SaveRecordsThePathAndTheStateAndLaterChangesPrompt) {
    auto chart = SettledChart();
    chart->SetShowChartInformation(true);
    TestSupport::Await(chart->SaveCoreAsync(nullptr, false));

    ASSERT_EQ(env.Files->Requests.size(), 1u);
    const auto& request = env.Files->Requests[0];
    // The chart suggests "Ada/Lovelace: Test?"; the slash, the colon and the question mark each
    // become a dash.
    EXPECT_EQ(request.SuggestedFileName(), "Ada-Lovelace- Test-");
    EXPECT_FALSE(request.CurrentFilePath().has_value());
    EXPECT_FALSE(request.PromptForPath());
    EXPECT_TRUE(request.State() == chart->CaptureState());
    EXPECT_EQ(chart->FilePath(), std::optional<std::string>("/charts/Saved Chart.orrivel"));
    EXPECT_FALSE(chart->IsDirty());
    // Clean and with a file: there is nothing left to save, so the second call below must not
    // reach the service.
    EXPECT_FALSE(chart->CanSave());
    EXPECT_EQ(chart->Title(), "Test Chart \u2014 Saved Chart");

    // Saving a clean chart that has its file does nothing.
    TestSupport::Await(chart->SaveCoreAsync(nullptr, false));
    EXPECT_EQ(env.Files->Requests.size(), 1u);

    // This returns to the value from before the save. The comparison is with the saved state, so
    // the chart is now dirty.
    chart->SetShowChartInformation(false);
    EXPECT_TRUE(chart->ShouldPromptToSaveChanges());
    EXPECT_EQ(chart->Title(), "Test Chart \u2014 Saved Chart*");
    TestSupport::Await(chart->SaveCoreAsync(nullptr, false));
    ASSERT_EQ(env.Files->Requests.size(), 2u);
    // With a path known, the suggestion is the file's own name without folder and extension, no
    // longer the name built from the chart.
    EXPECT_EQ(env.Files->Requests[1].SuggestedFileName(), "Saved Chart");
    EXPECT_EQ(env.Files->Requests[1].CurrentFilePath(), std::optional<std::string>("/charts/Saved Chart.orrivel"));
    EXPECT_EQ(chart->FilePath(), std::optional<std::string>("/charts/Saved Chart.orrivel"));
    EXPECT_FALSE(chart->IsSaving());
}

// The chart is saved first and then changed, so that a path, a dirty state and a starred title all
// exist and any loss of them would be seen.
TEST_F(ChartSteppingTest, CancelledSaveAsChangesNothing) {
    auto chart = SettledChart();
    TestSupport::Await(chart->SaveCoreAsync(nullptr, false));
    chart->SetShowBodyLatitude(true);
    const std::string title = chart->Title();
    // No path is how the service reports that the user closed the dialog without choosing a file.
    env.Files->Answer = std::nullopt;
    TestSupport::Await(chart->SaveCoreAsync(nullptr, true));
    EXPECT_EQ(env.Files->Requests.size(), 2u);
    EXPECT_TRUE(env.Files->Requests[1].PromptForPath());
    EXPECT_EQ(chart->FilePath(), std::optional<std::string>("/charts/Saved Chart.orrivel"));
    EXPECT_TRUE(chart->IsDirty());
    EXPECT_EQ(chart->Title(), title);
    EXPECT_FALSE(chart->IsSaving());
}

TEST_F(ChartSteppingTest, WithoutAFileServiceNothingCanBeSaved) {
    // This has to come before the chart is created, because Services() copies the pointers at that
    // point.
    env.Files = nullptr;
    auto chart = SettledChart();
    EXPECT_FALSE(chart->IsFileServiceAvailable());
    EXPECT_FALSE(chart->CanSave());
    TestSupport::Await(chart->SaveCoreAsync(nullptr, true));
    EXPECT_FALSE(chart->FilePath().has_value());
}

TEST_F(ChartSteppingTest, StepMakesTheChartDirtyThroughItsCapturedState) {
    auto chart = SettledChart();
    chart->StepTime(+1);
    env.Settle();
    // The step alone changes the captured parameters, with no edit of a display setting.
    EXPECT_TRUE(chart->IsDirty());
    // Back on the first wall clock, but now pinned to its instant: the saved parameters differ.
    chart->StepTime(-1);
    env.Settle();
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(1990, 1, 31, 12, 0, 0));
    EXPECT_TRUE(chart->IsDirty());
}

TEST_F(ChartSteppingTest, AStepMarksASavedChartDirtyBeforeItsCalculationReturns) {
    // While the engine starts, calculations fail or wait: the unsaved-changes question and Save must
    // not depend on a publication.
    auto chart = SettledChart();
    // Gives the chart a path and a saved state directly, without going through the file service.
    chart->MarkSaved("/charts/Ada.orrivel", chart->CaptureState());
    ASSERT_FALSE(chart->IsDirty());
    chart->StepTime(+1);
    // The step's calculation is still held, so the checks below run before anything of the step
    // has been published.
    EXPECT_EQ(env.Calculator->PendingCount(), 1u);
    EXPECT_TRUE(chart->IsDirty());
    EXPECT_TRUE(chart->CanSave());
    EXPECT_TRUE(chart->ShouldPromptToSaveChanges());
    EXPECT_EQ(chart->Title().back(), '*') << chart->Title();
}

struct SanitizeCase {
    std::string input;
    std::string expected;
};

// Replacing comes before trimming, and trimming removes blanks at both ends; a name made of blanks
// alone ends up empty. The row with the accented letter guards bytes above 0x7F, which are
// negative where char is signed and must not pass for control characters.
TEST(SanitizeFileName, ForbiddenCharactersBecomeDashesAndEndsAreTrimmed) {
    const std::vector<SanitizeCase> cases{
        {"Ada Lovelace Natal Chart", "Ada Lovelace Natal Chart"},
        {"AC/DC Natal Chart", "AC-DC Natal Chart"},
        {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i"},
        {std::string("tab\there\x01"), "tab-here-"},
        {"  padded name \t", "padded name -"}, // a tab is a control character first
        {"  padded name  ", "padded name"},
        {"   ", ""},
        {"Zoë Natal Chart", "Zoë Natal Chart"},
    };
    for (const auto& c : cases) EXPECT_EQ(TestChart::SanitizeFileName(c.input), c.expected) << c.input;
}

// ------------------------------------------------------------------------------------------------
// Entity menu

std::vector<std::string> Headers(TestChart& chart) {
    // Separators carry no header worth comparing, so they become a dash and a whole menu can be
    // checked as one list of strings.
    std::vector<std::string> headers;
    for (const auto& item : chart.EntityMenuItems()) headers.push_back(item.IsSeparator ? "-" : item.Header);
    return headers;
}

// Needs a published chart with at least two points, since at() throws for a missing index. Index 1
// is the fake calculator's point at 10 degrees.
CE::ChartPoint FirstPoint(const TestChart& chart) { return chart.ChartData()->Points->at(1); }

TEST_F(ChartSteppingTest, EntityMenuOffersCopyItemsAndMetricsByEntityKind) {
    auto chart = SettledChart();
    const CE::ChartPoint point = FirstPoint(*chart);
    // Both ends of the aspect are the same point. That is enough here, because the menu depends on
    // the kind of entity and not on the geometry.
    CE::AspectHit hit;
    hit.A = point;
    hit.B = point;

    chart->EntityContextRequestedCmd()->Execute(ChartEntity(BodyEntity{point}));
    EXPECT_EQ(Headers(*chart), (std::vector<std::string>{"Copy Position", "-", "Metrics"}));
    EXPECT_EQ(chart->EntityMenuItems()[0].AutomationId, std::optional<std::string>("ChartEntityMenuItem_CopyPosition"));
    EXPECT_EQ(chart->EntityMenuItems()[2].AutomationId, std::optional<std::string>("ChartEntityMenuItem_Metrics"));
    // The metrics item carries the point itself, while the copy item carries finished text, as the
    // description test below shows.
    EXPECT_TRUE(chart->EntityMenuItems()[2].CommandParameter == Lumo::Controls::Charts::ChartMenuCommandParameter(point));

    // The request replaces the items of the body menu instead of adding to them.
    chart->EntityContextRequestedCmd()->Execute(ChartEntity(AspectEntity{hit}));
    EXPECT_EQ(Headers(*chart), (std::vector<std::string>{"Copy Description"}));
    EXPECT_EQ(chart->EntityMenuItems()[0].AutomationId, std::optional<std::string>("ChartEntityMenuItem_CopyDescription"));

    // A sign offers nothing. The aspect's item was there before, so an empty list also proves that
    // the old menu was cleared.
    chart->EntityContextRequestedCmd()->Execute(ChartEntity(SignEntity{3}));
    EXPECT_TRUE(Headers(*chart).empty());

    chart->EntityContextRequestedCmd()->Execute(std::nullopt);
    EXPECT_TRUE(Headers(*chart).empty());
}

TEST_F(ChartSteppingTest, WithoutAClipboardABodyOffersOnlyMetrics) {
    // Without a clipboard the copy item goes, and the separator with it, so the menu does not open
    // with a stray line.
    env.Clipboard = nullptr;
    auto chart = SettledChart();
    chart->EntityContextRequestedCmd()->Execute(ChartEntity(BodyEntity{FirstPoint(*chart)}));
    EXPECT_EQ(Headers(*chart), (std::vector<std::string>{"Metrics"}));
}

TEST_F(ChartSteppingTest, DescriptionContextFollowsTheChartAsTheMenuOpens) {
    auto chart = TestChart::Create(env);
    CE::ChartPoint point;
    // Nothing has been published yet, so there is no calculated point to take and the test builds
    // one from the chart's body list.
    point.Body = chart->ChartBodies().at(0);
    // Before the first publication the moments come from the chart's own moment.
    chart->EntityContextRequestedCmd()->Execute(ChartEntity(BodyEntity{point}));
    ASSERT_EQ(env.Presentation->DescribedContexts.size(), 1u);
    EXPECT_EQ(env.Presentation->DescribedContexts[0].PrimaryMoment, SE::WallClockDateTime(1990, 1, 31, 12, 0, 0));

    env.Settle();
    // Changed after publication, so the check below shows that display settings are read when the
    // menu opens, while the moment comes from the shown chart.
    chart->SetShowBodyLatitude(true);
    chart->StepTime(+1); // moves the chart; the shown chart still stands for the old moment
    chart->EntityContextRequestedCmd()->Execute(ChartEntity(BodyEntity{point}));
    const auto& context = env.Presentation->DescribedContexts.back();
    EXPECT_EQ(context.PrimaryMoment, SE::WallClockDateTime(1990, 1, 31, 12, 0, 0));
    EXPECT_TRUE(context.ShowBodyLatitude);
    std::string squareName;
    // 90 is among the angles that Create seeds by default, so its name must be in the lookup.
    EXPECT_TRUE(context.AspectNamesByAngle.TryGetValue(90, squareName));
    EXPECT_EQ(squareName, "Square");
    EXPECT_FALSE(context.PrimaryQualifier.has_value());
    const std::string text = chart->EntityMenuItems()[0].CommandParameter.ToString();
    EXPECT_EQ(text.rfind("described", 0), 0u);

    // Executes the copy command with the item's own parameter, as a click on the menu would, and
    // the clipboard must receive exactly that text.
    chart->CopyEntityTextCmd()->Execute(chart->EntityMenuItems()[0].CommandParameter);
    env.Process();
    EXPECT_EQ(env.Clipboard->Texts, std::vector<std::string>{text});
}

TEST_F(ChartSteppingTest, ClipboardFailureIsLoggedAsAWarning) {
    auto chart = SettledChart();
    // Works after creation, because the chart holds the same clipboard object and the flag is read
    // at the moment of the call.
    env.Clipboard->Fail = true;
    chart->CopyEntityTextCmd()->Execute(std::string("text"));
    // The copy is asynchronous, so its failure is logged once the events have run.
    env.Process();
    const auto entries = env.Logger->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().Level, Lumo::Logging::LogLevel::Warning);
    EXPECT_EQ(entries.back().Message, "Copying chart entity text to the clipboard failed");
}

} // namespace
} // namespace ChartTests
