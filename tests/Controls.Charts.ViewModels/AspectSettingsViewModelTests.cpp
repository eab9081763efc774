// The aspect settings editor: its rows and parallels, the commit cycle over its two documents, and
// the close, save and reset flows.
#include "Controls.Charts.ViewModels/AspectSettingsViewModel.h"

#include "Common/Exceptions.h"
#include "SettingsEditorFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/RecordingLogger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Lumo::Controls::Charts::UnsavedChangesResolution;
using Lumo::Controls::Charts::ViewModels::AspectSettingItemViewModel;
using Lumo::Controls::Charts::ViewModels::AspectSettingsViewModel;
using namespace SettingsEditorTesting;

namespace {

// Holds what the tests share: a fake clock, the two document services, a dialog recorder and a
// logger. It opens no editor itself, because several tests first seed the documents or set a
// failure flag, and what the editor finds on opening becomes the state a later discard returns to.
class AspectEditorTest : public ::testing::Test {
protected:
    // One kind goes to both services, since the view model's constructor throws when their kinds
    // differ.
    explicit AspectEditorTest(AS::ChartType type = AS::ChartType::Natal)
        : aspects(std::make_shared<ControlledAspectSettings>(type)),
          parallels(std::make_shared<ControlledParallelSettings>(type)) {
        // The counter rises on every change of this aspect document, including those a test makes
        // itself through Apply, so tests reset it or compare against a saved count. Parallel
        // changes are not counted, and neither are changes to a service that a test later puts in
        // place of this one.
        aspectChanges = Lumo::EventSubscription<>(aspects->Changed(), [this] { ++aspectApplies; });
    }

    // Builds an editor over whatever the two service members hold at the time of the call. The
    // editor gets a raw pointer to the fixture's clock, so it must not outlive the fixture; tests
    // keep it in a local variable, which is destroyed first.
    std::unique_ptr<AspectSettingsViewModel> Open() {
        AspectSettingsViewModel::Collaborators c;
        c.Dialogs = dialogs;
        c.Logger = logger;
        c.Timers = &clock;
        return std::make_unique<AspectSettingsViewModel>(aspects, parallels, c);
    }
    // The document's names, in order.
    std::vector<std::string> DocumentNames() const {
        std::vector<std::string> names;
        for (const auto& setting : *aspects->Current()) names.push_back(setting.Name.value_or(""));
        return names;
    }
    // Waits for the command to finish, so the checks after a call see its end state. A test that
    // must act in the middle of a command calls ExecuteAsync directly instead.
    void Run(Lumo::AsyncCommand<>& command) { TestSupport::Await(command.ExecuteAsync()); }

    TestSupport::FakeClock clock;
    std::shared_ptr<ControlledAspectSettings> aspects;
    std::shared_ptr<ControlledParallelSettings> parallels;
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    int aspectApplies = 0;
    // Declared last so that it is destroyed first: its callback writes to aspectApplies through
    // this, and must be disconnected while the counter still exists.
    Lumo::EventSubscription<> aspectChanges;
};

} // namespace

TEST(AspectEditorConstruction, ServicesOfDifferentKindsAreRefusedWithBothKindsNamed) {
    auto aspects = std::make_shared<ControlledAspectSettings>(AS::ChartType::Natal);
    auto parallels = std::make_shared<ControlledParallelSettings>(AS::ChartType::SolarArcDirections);
    AspectSettingsViewModel::Collaborators c;
    c.Dialogs = std::make_shared<RecordingDialogs>();
    try {
        AspectSettingsViewModel editor(aspects, parallels, c);
        // FAIL records the failure and returns from the test, so it is not mistaken for the
        // expected exception by the catch below.
        FAIL() << "no error";
    } catch (const Lumo::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()), "The parallel service manages SolarArcDirections chart settings but the aspect "
                                         "service manages Natal chart settings.");
        EXPECT_EQ(e.ParamName(), "parallelSettingsService");
    }
}

TEST(AspectEditorConstruction, EachKindHasItsTitleApplicabilityAndResetQuestion) {
    struct Case {
        AS::ChartType Type;
        const char* Title;
        bool Parallels;
        bool Orbs;
        const char* Question;
    };
    // The question mentions parallel settings exactly in the rows where parallels apply. Orbs are
    // a separate matter: Solar Arc Directions has orbs but no parallels, while Primary Directions
    // has neither.
    const Case cases[] = {
        {AS::ChartType::Mundane, "Mundane Aspect Settings", true, true,
         "Reset all Mundane chart aspect and parallel settings to their built-in defaults? Your current settings will be replaced."},
        {AS::ChartType::Natal, "Natal Aspect Settings", true, true,
         "Reset all Natal chart aspect and parallel settings to their built-in defaults? Your current settings will be replaced."},
        {AS::ChartType::Transit, "Transit Aspect Settings", true, true,
         "Reset all Transit chart aspect and parallel settings to their built-in defaults? Your current settings will be replaced."},
        {AS::ChartType::PrimaryDirections, "Primary Directions Aspect Settings", false, false,
         "Reset all Primary Directions chart aspect settings to their built-in defaults? Your current settings will be replaced."},
        {AS::ChartType::SolarArcDirections, "Solar Arc Directions Aspect Settings", false, true,
         "Reset all Solar Arc Directions chart aspect settings to their built-in defaults? Your current settings will be replaced."},
        {AS::ChartType::SecondaryProgressions, "Secondary Progressions Aspect Settings", false, true,
         "Reset all Secondary Progressions chart aspect settings to their built-in defaults? Your current settings will be "
         "replaced."},
    };
    for (const auto& c : cases) {
        auto dialogs = std::make_shared<RecordingDialogs>();
        // Answering No lets the test read the question's wording without the reset going ahead.
        dialogs->YesNoAnswer = MessageDialogResponse::No;
        AspectSettingsViewModel::Collaborators collaborators;
        collaborators.Dialogs = dialogs;
        AspectSettingsViewModel editor(std::make_shared<ControlledAspectSettings>(c.Type),
                                       std::make_shared<ControlledParallelSettings>(c.Type), collaborators);
        EXPECT_EQ(editor.WindowTitle().toStdString(), c.Title);
        EXPECT_EQ(editor.AreParallelsApplicable(), c.Parallels) << c.Title;
        EXPECT_EQ(editor.IsOrbApplicable(), c.Orbs) << c.Title;
        TestSupport::Await(editor.ResetToDefaultsCmd().ExecuteAsync());
        // Must be an ASSERT, as the next lines index into the list.
        ASSERT_EQ(dialogs->Shown.size(), 1u);
        EXPECT_EQ(dialogs->Shown[0].Title, "Confirmation Request");
        EXPECT_EQ(dialogs->Shown[0].Message.toStdString(), c.Question);
        EXPECT_FALSE(editor.IsDirty()) << "a No answer changes nothing";
    }
}

TEST_F(AspectEditorTest, OpeningShowsTheDocumentsSelectsTheFirstRowAndStaysClean) {
    // Both documents are seeded with colours that cannot be parsed before the editor opens, to
    // show that the editor falls back to a usable colour instead of failing.
    aspects->Apply([](auto& d) { d[0].ColorHex = "not a colour"; });
    parallels->Apply([](AS::ParallelAspectSettings& d) {
        d.ParallelColor = "#GG";
        d.ContraparallelEclipticOrb = 0.4;
    });
    // The seeding above already raised the counter, so it starts again from zero here.
    aspectApplies = 0;
    auto editor = Open();
    ASSERT_EQ(editor->Settings().Count(), aspects->Current()->size());
    EXPECT_EQ(editor->SelectedSetting(), editor->Settings()[0]);
    // The unreadable row colour shows as opaque grey, and the unreadable parallel colour below as
    // its own fallback blue. The contraparallel colour was not touched by the seeding.
    EXPECT_EQ(AspectSettingItemViewModel::ToColorHex(editor->Settings()[0]->Color()), "#FF808080");
    EXPECT_EQ(AspectSettingItemViewModel::ToColorHex(editor->ParallelColor()), "#FF2255CC");
    EXPECT_EQ(AspectSettingItemViewModel::ToColorHex(editor->ContraparallelColor()), "#FFCC2222");
    EXPECT_EQ(editor->ContraparallelEclipticOrb(), 0.4);
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_FALSE(editor->SaveCmd().CanExecute());
    // One second is well past the 400 ms quiet period, so a fallback colour that had been treated
    // as an edit would have been written back by now.
    clock.Advance(1s);
    EXPECT_EQ(aspectApplies, 0);
}

// The edits fall at 0, 100 and 200 ms, and each one restarts the 400 ms wait. The apply is
// therefore due at 600 ms: the clock stands at 599 ms after the long advance, with nothing
// applied, and the last millisecond triggers it. Had the first edit fixed the time, the apply
// would have come at 400 ms.
TEST_F(AspectEditorTest, ABurstOfEditsIsAppliedOnceAfterTheQuietPeriod) {
    auto editor = Open();
    auto& row = *editor->Settings()[0];
    row.SetName("Conjunct");
    clock.Advance(100ms);
    row.SetOrb(7.5);
    clock.Advance(100ms);
    editor->SetParallelEclipticOrb(0.3);
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_TRUE(editor->SaveCmd().CanExecute());
    clock.Advance(399ms);
    EXPECT_EQ(aspectApplies, 0);
    clock.Advance(1ms);
    EXPECT_EQ(aspectApplies, 1);
    EXPECT_EQ((*aspects->Current())[0].Name, "Conjunct");
    EXPECT_EQ((*aspects->Current())[0].Orb, 7.5);
    // The orb edit belongs to the other document, yet it goes out with the same quiet period as
    // the row edits.
    EXPECT_EQ(parallels->Current()->ParallelEclipticOrb, 0.3);
    EXPECT_EQ(parallels->Saves, 0) << "applying writes no file";
    // Applying makes the edits live but does not make the editor clean; that takes a save or a
    // discard.
    EXPECT_TRUE(editor->IsDirty());
}

TEST_F(AspectEditorTest, AnEmptiedOrbKeepsTheOrbAndSchedulesNothing) {
    auto editor = Open();
    auto& row = *editor->Settings()[0];
    const double before = *row.Orb();
    std::vector<std::string> raised;
    Lumo::EventSubscription<std::string> rowSub(row.PropertyChanged(), [&](const std::string& n) { raised.push_back(n); });
    std::vector<std::string> editorRaised;
    Lumo::EventSubscription<std::string> sub(editor->PropertyChanged(), [&](const std::string& n) { editorRaised.push_back(n); });
    // Clearing the orb is refused, but the change is still announced, so that a bound field can
    // read the kept value again. ElementsAre also requires that no other property is announced,
    // which would include a change of the dirty state.
    row.SetOrb(std::nullopt);
    editor->SetParallelEquatorialOrb(std::nullopt);
    EXPECT_EQ(row.Orb(), before);
    EXPECT_THAT(raised, ::testing::ElementsAre("Orb"));
    EXPECT_THAT(editorRaised, ::testing::ElementsAre("ParallelEquatorialOrb"));
    EXPECT_FALSE(editor->IsDirty());
}

TEST_F(AspectEditorTest, AnglesOutsideTheCircleAreBroughtIntoItAndStored) {
    auto editor = Open();
    auto& row = *editor->Settings()[0];
    row.AddAngleCmd()->Execute(45.0);
    // Guards the index below and requires that the row had an angle before the 45 was added.
    ASSERT_GE(row.Angles().Count(), 2u);
    const std::size_t last = row.Angles().Count() - 1;
    // Values wrap by full turns: 370 - 360 = 10, and below -30 + 360 = 330. The angle is fetched
    // by index each time, so the checks also rely on it staying in last place.
    row.Angles()[last]->SetValue(370.0);
    EXPECT_EQ(row.Angles()[last]->Value(), 10.0);
    row.Angles()[last]->SetValue(-30.0);
    EXPECT_EQ(row.Angles()[last]->Value(), 330.0);
    // Asked through CanExecute alone, so no angle is added and the 330 is still the last entry
    // when the document is checked.
    EXPECT_FALSE(row.AddAngleCmd()->CanExecute(360.0));
    clock.Advance(400ms);
    EXPECT_EQ((*aspects->Current())[0].Angles->back(), 330.0);
}

TEST_F(AspectEditorTest, NewRowsTakeTheFirstFreeNameAndDeletingMovesTheSelection) {
    // Cutting the document to two rows puts the new row at index 2. The plain name and the one
    // numbered 2 are both taken, so the search for a free name ends at 3.
    aspects->Apply([](auto& d) {
        d.resize(2);
        d[0].Name = "New Aspect Setting";
        d[1].Name = "New Aspect Setting 2";
    });
    auto editor = Open();
    editor->NewSettingCmd().Execute();
    ASSERT_EQ(editor->Settings().Count(), 3u);
    EXPECT_EQ(editor->Settings()[2]->Name(), "New Aspect Setting 3");
    EXPECT_EQ(editor->SelectedSetting(), editor->Settings()[2]);
    EXPECT_EQ(editor->Settings()[2]->ToSetting().ColorHex, "#FF808080");
    EXPECT_EQ(editor->Settings()[2]->Orb(), 1.0);

    // The last row: the one before it is selected.
    editor->DeleteSettingCmd().Execute();
    EXPECT_EQ(editor->SelectedSetting(), editor->Settings()[1]);
    // A middle row: the one after it.
    editor->SetSelectedSetting(editor->Settings()[0]);
    // Taken before the delete because the indexes shift: the row now at index 1 moves to index 0
    // once the first row is gone.
    auto next = editor->Settings()[1];
    editor->DeleteSettingCmd().Execute();
    EXPECT_EQ(editor->SelectedSetting(), next);
    // The only row: no selection, and nothing more to delete.
    editor->DeleteSettingCmd().Execute();
    EXPECT_EQ(editor->SelectedSetting(), nullptr);
    EXPECT_FALSE(editor->HasSelection());
    EXPECT_FALSE(editor->DeleteSettingCmd().CanExecute());
    // The insertion and the three deletions happened without the clock moving, so they reach the
    // document together, leaving it empty. An empty document is a valid result.
    clock.Advance(400ms);
    EXPECT_TRUE(aspects->Current()->empty());
}

TEST_F(AspectEditorTest, MovingARowSelectsItAndOutOfRangeMovesDoNothing) {
    auto editor = Open();
    const auto before = DocumentNames();
    // The three pairs cover a negative source, a target past the end and a move onto itself. Using
    // 10 as the target relies on the Natal document having no more than ten rows. Naming std::pair
    // once is enough, as the other braces take the same type.
    for (auto [from, to] : {std::pair{-1, 0}, {0, 10}, {2, 2}}) editor->MoveSetting(from, to);
    EXPECT_FALSE(editor->IsDirty());
    auto moved = editor->Settings()[0];
    // Listening starts after the moves that do nothing, so the list holds just the events of the
    // real move.
    std::vector<Lumo::ListChange<std::shared_ptr<AspectSettingItemViewModel>>> changes;
    Lumo::EventSubscription<Lumo::ListChange<std::shared_ptr<AspectSettingItemViewModel>>> listening(
        editor->Settings().CollectionChanged, [&](const auto& change) { changes.push_back(change); });
    editor->MoveSetting(0, 3);
    EXPECT_EQ(editor->Settings()[3], moved);
    // One move, not a removal and an insertion: the list box keeps its selection and scroll place.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Action, Lumo::ListChangeAction::Move);
    EXPECT_EQ(changes[0].OldIndex, 0u);
    EXPECT_EQ(changes[0].Index, 3u);
    EXPECT_EQ(editor->SelectedSetting(), moved);
    clock.Advance(400ms);
    // Moving row 0 to index 3 shifts the rows between them up by one, so the former second name is
    // now first. The document follows after the quiet period, like any other edit.
    EXPECT_EQ(DocumentNames()[3], before[0]);
    EXPECT_EQ(DocumentNames()[0], before[1]);
}

TEST_F(AspectEditorTest, SavingWithinTheQuietPeriodAppliesOnceSavesBothAndEndsClean) {
    auto editor = Open();
    editor->Settings()[0]->SetName("Saved");
    // The clock has not moved since the edit, so the save has to apply the pending edit itself
    // before writing. Without that step the files would be written without the new name.
    Run(editor->SaveCmd());
    EXPECT_EQ(aspectApplies, 1);
    EXPECT_EQ(aspects->Saves, 1);
    EXPECT_EQ(parallels->Saves, 1);
    EXPECT_FALSE(editor->IsDirty());
    clock.Advance(1s);
    EXPECT_EQ(aspectApplies, 1) << "the cancelled quiet period applies nothing more";
    // The saved state is the new baseline: a later discard returns to it.
    editor->Settings()[0]->SetName("Discarded");
    // Here No means discard. The document goes back to the name last saved and not to the one
    // found on opening, which shows that a successful save moves the baseline.
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(DocumentNames()[0], "Saved");
}

TEST_F(AspectEditorTest, AFailingSaveIsReportedAndKeepsTheEditorDirtyWithItsEditsLive) {
    auto editor = Open();
    editor->Settings()[0]->SetName("Kept");
    // The apply still succeeds and the failure comes at the write. That is why the document holds
    // the new name while the editor stays dirty.
    aspects->FailSave = true;
    Run(editor->SaveCmd());
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_EQ(DocumentNames()[0], "Kept");
    EXPECT_EQ(parallels->Saves, 0) << "the second document is not written after the first failed";
    auto errors = dialogs->OfKind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Title, "Error");
    EXPECT_EQ(errors[0].Message, "The aspect settings could not be saved: The disk is full.");
    EXPECT_TRUE(logger->Contains("Saving the aspect settings failed"));
}

TEST_F(AspectEditorTest, AFailingApplyBeforeTheSaveIsReportedAsAFailedSave) {
    auto editor = Open();
    editor->Settings()[0]->SetName("Edit");
    // This fails one step earlier than a failing write: the pending edit cannot be applied, so
    // neither the write nor the change to a clean state is reached. The user sees the same opening
    // words with a different reason.
    aspects->FailApply = true;
    Run(editor->SaveCmd());
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_EQ(aspects->Saves, 0);
    ASSERT_EQ(dialogs->OfKind("error").size(), 1u);
    EXPECT_EQ(dialogs->OfKind("error")[0].Message, "The aspect settings could not be saved: The document is locked.");
    // Through the close question, Yes then answers Cancel: the window stays.
    dialogs->YesNoCancelAnswer = MessageDialogResponse::Yes;
    EXPECT_EQ(TestSupport::Await(editor->ResolveUnsavedChangesAsync()), UnsavedChangesResolution::Cancel);
}

TEST_F(AspectEditorTest, AFailingLiveApplyIsLoggedAndTheEditorStaysDirty) {
    auto editor = Open();
    // This apply is started by the timer and not by a user command, so its failure goes to the log
    // without a dialog. The dirty state remains, so the edit can still be saved or discarded.
    aspects->FailApply = true;
    editor->Settings()[0]->SetName("Edit");
    clock.Advance(400ms);
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_TRUE(logger->Contains("Applying the aspect settings edit failed"));
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(AspectEditorTest, AnEditDuringTheSaveKeepsTheEditorDirtyAndTheOldBaseline) {
    auto editor = Open();
    const auto original = DocumentNames()[0];
    editor->Settings()[0]->SetName("First");
    aspects->SaveGate.emplace();
    // The test keeps its own handle to the gate, through which it decides when the write held by
    // the fake service may finish.
    auto gate = *aspects->SaveGate;
    // Not awaited, so the test gets control back while the save waits at the gate, and the next
    // edit falls in the middle of it.
    auto save = editor->SaveCmd().ExecuteAsync();
    editor->Settings()[1]->SetName("Second");
    gate.SetResult();
    TestSupport::Await(save);
    // The save itself succeeded, but the second edit is not part of it. Ending clean would hide
    // that edit from the close question.
    EXPECT_TRUE(editor->IsDirty());
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(DocumentNames()[0], original) << "the baseline stayed the one from before the save";
}

TEST_F(AspectEditorTest, TheCloseQuestionDecidesBetweenSavingDiscardingAndStaying) {
    struct Case {
        MessageDialogResponse Answer;
        bool FailSave;
        bool Closed;
        bool Dirty;
        bool Reverted;
    };
    // The last three columns are expectations. A Yes whose save fails ends like Cancel, with the
    // window open and the editor dirty. No is the one answer that puts the old name back.
    const Case cases[] = {
        {MessageDialogResponse::Yes, false, true, false, false},
        {MessageDialogResponse::Yes, true, false, true, false},
        {MessageDialogResponse::No, false, true, false, true},
        {MessageDialogResponse::Cancel, false, false, true, false},
    };
    for (const auto& c : cases) {
        // Each case gets fresh services, since a saved name or a failure flag would otherwise
        // carry over. The dialog recorder is shared, so its list is cleared for the count of one
        // question to hold. The fixture's apply counter still listens to the first service and is
        // of no use here.
        aspects = std::make_shared<ControlledAspectSettings>(AS::ChartType::Natal);
        parallels = std::make_shared<ControlledParallelSettings>(AS::ChartType::Natal);
        dialogs->Shown.clear();
        auto editor = Open();
        const std::string original = DocumentNames()[0];
        int closeRequests = 0;
        Lumo::EventSubscription<> sub(editor->CloseRequested(), [&] { ++closeRequests; });
        editor->Settings()[0]->SetName("Edited");
        // The edit goes live before the question is asked, so a discard has to change the document
        // back and cannot just drop a pending edit.
        clock.Advance(400ms);
        aspects->FailSave = c.FailSave;
        dialogs->YesNoCancelAnswer = c.Answer;
        Run(editor->CloseWindowCmd());
        const std::string expectedName = c.Reverted ? original : "Edited";
        EXPECT_EQ(closeRequests, c.Closed ? 1 : 0) << static_cast<int>(c.Answer);
        EXPECT_EQ(editor->IsDirty(), c.Dirty) << static_cast<int>(c.Answer);
        EXPECT_EQ(DocumentNames()[0], expectedName) << static_cast<int>(c.Answer);
        auto questions = dialogs->OfKind("yesnocancel");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].Title, "Unsaved Changes");
        EXPECT_EQ(questions[0].Message, "Would you like to save your changes before closing?");
    }
}

TEST_F(AspectEditorTest, ACleanEditorClosesWithoutAQuestion) {
    auto editor = Open();
    int closeRequests = 0;
    Lumo::EventSubscription<> sub(editor->CloseRequested(), [&] { ++closeRequests; });
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(AspectEditorTest, ResetPutsTheDefaultsInUnsavedAndADiscardBringsBackTheSettingsBeforeIt) {
    // The documents are made to differ from the defaults before opening. Otherwise neither the
    // reset nor the return to the earlier settings could be told from doing nothing.
    aspects->Apply([](auto& d) { d.resize(1); });
    parallels->Apply([](AS::ParallelAspectSettings& d) { d.ParallelEclipticOrb = 0.7; });
    auto editor = Open();
    // No answer is set for the reset question, so the test relies on the dialog fake's initial
    // answer letting the reset go ahead.
    Run(editor->ResetToDefaultsCmd());
    EXPECT_TRUE(editor->IsDirty());
    // The clock has not moved: a reset reaches the document at once and does not wait for the
    // quiet period. It writes no file, though, so it can still be discarded.
    EXPECT_EQ(aspects->Current()->size(), AS::ChartAspectSettingsService::CreateDefaults(AS::ChartType::Natal).size());
    EXPECT_EQ(editor->Settings().Count(), aspects->Current()->size());
    EXPECT_EQ(editor->ParallelEclipticOrb(), AS::ParallelAspectSettings().ParallelEclipticOrb);
    EXPECT_EQ(aspects->Saves, 0);
    dialogs->YesNoCancelAnswer = MessageDialogResponse::No;
    Run(editor->CloseWindowCmd());
    EXPECT_EQ(aspects->Current()->size(), 1u);
    EXPECT_EQ(parallels->Current()->ParallelEclipticOrb, 0.7);
}

TEST_F(AspectEditorTest, AFailingResetIsLoggedAndShownAndLeavesTheEditorDirty) {
    auto editor = Open();
    // The failure is placed in the parallel document alone, so an error in either half of the
    // reset has to be reported. The editor must then count as dirty, because it can no longer
    // vouch that the documents match the baseline.
    parallels->FailApply = true;
    Run(editor->ResetToDefaultsCmd());
    EXPECT_TRUE(editor->IsDirty());
    auto errors = dialogs->OfKind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Message.contains("resetting the aspect settings")) << errors[0].Message.toStdString();
    EXPECT_TRUE(logger->Contains("Resetting the aspect settings failed"));
}

TEST_F(AspectEditorTest, AnOutsideChangeIsShownWhileCleanAndNotWhileDirty) {
    auto editor = Open();
    aspects->Apply([](auto& d) { d[0].Name = "Outside"; });
    // Events are processed before the rows are read, so that a change delivered through the event
    // queue has arrived. The second call below matters just as much: without it, an unchanged row
    // would prove nothing.
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(editor->Settings()[0]->Name(), "Outside");
    EXPECT_FALSE(editor->IsDirty());

    // An edit to another row is enough to hold back outside changes, even before it is applied.
    // Row 0 therefore keeps showing "Outside" while the document already says "Ignored".
    editor->Settings()[1]->SetName("Mine");
    aspects->Apply([](auto& d) { d[0].Name = "Ignored"; });
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(editor->Settings()[0]->Name(), "Outside");
}

TEST_F(AspectEditorTest, DisposingADirtyEditorRevertsOnceAndAFailureIsLogged) {
    auto editor = Open();
    const auto original = DocumentNames()[0];
    editor->Settings()[0]->SetName("Dropped");
    // Makes the edit live, so that disposing has something in the document to take back.
    clock.Advance(400ms);
    editor->Dispose();
    EXPECT_EQ(DocumentNames()[0], original);
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_TRUE(editor->Settings().Empty());
    // Counted after the first disposal, so that a second revert would show as a difference.
    const int applies = aspectApplies;
    editor->Dispose();
    EXPECT_EQ(aspectApplies, applies);

    auto failing = Open();
    failing->Settings()[0]->SetName("Dropped");
    // Disposal still tries to restore the baseline although this edit never went live. The failure
    // is logged and must not escape from Dispose, as there is no caller waiting to handle it.
    aspects->FailApply = true;
    failing->Dispose();
    EXPECT_TRUE(logger->Contains("Discarding the aspect settings editor's unsaved edits failed"));
    // Applying has to work again, or a wrongly scheduled apply would fail and leave the counter
    // unchanged, just as if nothing had been scheduled.
    aspects->FailApply = false;
    const int before = aspectApplies;
    failing->SetParallelEclipticOrb(0.9); // stored, but a disposed editor schedules nothing
    clock.Advance(1s);
    EXPECT_EQ(aspectApplies, before);
}
