/*
 * Drives the preset menu commands from the command set through the panel's command manager into a
 * real preset manager, with fakes for storage, confirmation and name entry. The fixture loads
 * three presets, two of them defaults in different categories, and the tests compare the live list
 * or the stored file as text. Most tests need no waiting after Execute, because the fakes answer
 * without suspending and the whole action has finished when the call returns. The busy test is the
 * exception: it holds the dialog open with a gate.
 */
#include "PresetTestTypes.h"

#include "AppServices.Core/PresetCommandManagerBase.h"
#include "AppServices.Core/PresetCommandSet.h"
#include "AppServices.Core/PresetManager.h"
#include "TestSupport/Await.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

using namespace PresetTests;
using Lumo::AppServices::Core::PresetCommandManagerBase;
using Lumo::AppServices::Core::PresetCommandSet;
using Lumo::AppServices::Core::PresetManager;
using TestSupport::Await;

namespace {

class FakeNameDialog final : public Lumo::Controls::Contracts::Interfaces::INameEntryDialogService {
public:
    // An absent value plays a cancelled dialog. It is read when the dialog completes, so a test
    // using the gate may still change it while the dialog is open.
    std::optional<std::string> Answer;
    std::vector<std::optional<std::string>> Shown;  // the initial text of each showing
    // Holds back just the showing without initial text, the one used for a new preset. A rename is
    // answered at once even when a gate is set.
    std::optional<Lumo::TaskCompletionSource<void>> Gate;
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override {
        // Recorded before the wait, so a test can see that the dialog was opened while it is still
        // open. The absent entry differs from an empty initial text.
        Shown.emplace_back(std::nullopt);
        if (Gate) co_await Gate->Task();
        co_return Answer;
    }
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string initialText) override {
        Shown.emplace_back(initialText);
        co_return Answer;
    }
};

// A panel whose current selection is one text value.
class TestPanelPresets final : public PresetCommandManagerBase<TestPreset> {
public:
    TestPanelPresets(std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPresetManager<TestPreset>> manager,
                     std::shared_ptr<Lumo::Controls::Contracts::Interfaces::INameEntryDialogService> dialog)
        : PresetCommandManagerBase(std::move(manager), std::move(dialog)) {}
    bool Locked = false;
    // Stands for the category the panel works in. Without a value, clearing the default reaches
    // the presets of all categories.
    std::optional<std::int32_t> Category = 1;
    std::string Selection = "sel";
    bool CaptureNothing = false;
    // Holds the very pointers handed over, so a test can check that the listed preset itself was
    // applied and not a copy.
    std::vector<PresetPtr> Applied;

protected:
    bool IsLocked() const override { return Locked; }
    std::optional<std::int32_t> DefaultCategoryId() const override { return Category; }
    PresetPtr CapturePreset(const std::string& name) override {
        // A null capture tells the base class to stop the action, with no question and no save.
        if (CaptureNothing) return nullptr;
        // Without a panel category the captured preset gets category 0; it does not become
        // uncategorized.
        return std::make_shared<CategorizedTestPreset>(name, Category.value_or(0), Selection);
    }
    void ApplyPreset(const PresetPtr& preset) override { Applied.push_back(preset); }
};

class PresetCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Presets are sorted by culture-sensitive name, so a fixed locale keeps the expected order
        // independent of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        storage->File = Parse("A@1* B@1 C@2*");
        manager = std::make_shared<PresetManager<TestPreset>>(storage, prompt);
        // The load has to come after the file is set and before the tests run, since Find looks in
        // the live list. The counter is then reset so that tests count their own saves.
        Await(manager->LoadAsync());
        storage->SaveCount = 0;
        panel = std::make_unique<TestPanelPresets>(manager, dialog);
        // The command set works on this panel object, so later changes to its public fields take
        // effect in the commands. It is declared after the panel and therefore destroyed before
        // it.
        commands = std::make_unique<PresetCommandSet<TestPreset>>(*panel);
    }
    PresetPtr Find(const std::string& name, int category) {
        for (const auto& p : manager->Presets())
            if (p->Name() == name && ToRecord(*p).Category == category) return p;
        return nullptr;
    }
    // Needs a stored file; SetUp provides one before any test calls this.
    std::string Stored() { return Describe(*storage->File); }

    std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
    std::shared_ptr<FakePrompt> prompt = std::make_shared<FakePrompt>();
    std::shared_ptr<FakeNameDialog> dialog = std::make_shared<FakeNameDialog>();
    std::shared_ptr<PresetManager<TestPreset>> manager;
    std::unique_ptr<TestPanelPresets> panel;
    std::unique_ptr<PresetCommandSet<TestPreset>> commands;
};

TEST_F(PresetCommandTest, ALockedPanelDisablesEveryCommandWhateverThePreset) {
    // The null entry shows that a missing preset does not disable a command. Such a command can
    // run and then does nothing.
    std::vector<std::shared_ptr<Lumo::Controls::Contracts::Interfaces::IPreset>> presets{nullptr, Find("A", 1)};
    for (bool locked : {false, true}) {
        panel->Locked = locked;
        EXPECT_EQ(commands->NewCmd().CanExecute(), !locked);
        EXPECT_EQ(commands->ClearDefaultCmd().CanExecute(), !locked);
        for (const auto& preset : presets) {
            for (auto* command : {&commands->ApplyCmd(), &commands->SetDefaultCmd(), &commands->RenameCmd(),
                                  &commands->ReplaceCmd(), &commands->DeleteCmd()})
                EXPECT_EQ(command->CanExecute(preset), !locked) << "locked " << locked;
        }
    }
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture.
class CancelledNameTest : public PresetCommandTest, public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(CancelledNameTest, NoNameAddsOrRenamesNothing) {
    dialog->Answer = GetParam();
    Await(panel->ExecuteNewPresetCmd());
    Await(panel->ExecuteRenamePresetCmd(Find("B", 1)));
    EXPECT_EQ(Describe(manager->Presets()), "A@1* B@1 C@2*");
    EXPECT_EQ(storage->SaveCount, 0);
    // No question may appear either: the name is judged before any search for a preset to replace.
    EXPECT_TRUE(prompt->Asked.empty());
}

INSTANTIATE_TEST_SUITE_P(EmptyAbsentOrSpaces, CancelledNameTest,
                         ::testing::Values(std::nullopt, std::optional<std::string>(""),
                                           std::optional<std::string>("   ")));

TEST_F(PresetCommandTest, NewCapturesTheSelectionUnderTheEnteredName) {
    dialog->Answer = "D";
    commands->NewCmd().Execute();
    EXPECT_EQ(dialog->Shown, (std::vector<std::optional<std::string>>{std::nullopt}));
    // The new preset takes category 1 from the panel and the value "sel" from its selection, and
    // lands behind the loaded ones.
    EXPECT_EQ(Stored(), "A@1* B@1 C@2* D@1=sel");
}

TEST_F(PresetCommandTest, ACaptureOfNothingEndsTheAction) {
    dialog->Answer = "D";
    panel->CaptureNothing = true;
    Await(panel->ExecuteNewPresetCmd());
    Await(panel->ExecuteReplacePresetCmd(Find("A", 1)));
    EXPECT_EQ(storage->SaveCount, 0);
    // Replace normally asks first. An empty list here shows that the capture comes before the
    // question, so the user is not asked about something that cannot happen.
    EXPECT_TRUE(prompt->Asked.empty());
}

TEST_F(PresetCommandTest, NewCommandIsBusyUntilTheDialogCloses) {
    // The gate must exist before Execute, because the dialog looks for it as soon as it is shown.
    dialog->Gate.emplace();
    dialog->Answer = "D";
    commands->NewCmd().Execute();
    EXPECT_FALSE(commands->NewCmd().CanExecute());
    EXPECT_TRUE(commands->DeleteCmd().CanExecute(Find("A", 1)));  // another command may still run
    dialog->Gate->SetResult();
    // Lets the event loop deliver whatever the released dialog has queued, so the action is
    // complete before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands->NewCmd().CanExecute());
    EXPECT_EQ(Stored(), "A@1* B@1 C@2* D@1=sel");
}

TEST_F(PresetCommandTest, RenameOffersTheCurrentNameAndAnUnchangedNameStillSaves) {
    dialog->Answer = "B";
    commands->RenameCmd().Execute(Find("B", 1));
    EXPECT_EQ(dialog->Shown, (std::vector<std::optional<std::string>>{std::string("B")}));
    EXPECT_TRUE(prompt->Asked.empty());
    // One save with no question: the preset does not count as a clash with itself, and the
    // unchanged name is not treated as a cancel.
    EXPECT_EQ(storage->SaveCount, 1);
}

TEST_F(PresetCommandTest, ClearDefaultWithoutCategoryClearsEveryCategory) {
    panel->Category.reset();
    commands->ClearDefaultCmd().Execute();
    EXPECT_EQ(Stored(), "A@1 B@1 C@2");
}

TEST_F(PresetCommandTest, ClearDefaultOfThePanelsCategoryOnly) {
    commands->ClearDefaultCmd().Execute();
    // The panel's category is 1, so A loses its flag while C in category 2 keeps it.
    EXPECT_EQ(Stored(), "A@1 B@1 C@2*");
}

TEST_F(PresetCommandTest, ApplyHandsThePresetToThePanelAndIgnoresNothing) {
    commands->ApplyCmd().Execute(nullptr);
    EXPECT_TRUE(panel->Applied.empty());
    // A preset of another kind stands for no preset of this menu.
    struct OtherPreset : Lumo::AppServices::Core::PresetBase {};
    commands->ApplyCmd().Execute(std::make_shared<OtherPreset>());
    EXPECT_TRUE(panel->Applied.empty());
    commands->ApplyCmd().Execute(Find("B", 1));
    ASSERT_EQ(panel->Applied.size(), 1u);
    // Pointer equality: the panel receives the object from the live list.
    EXPECT_EQ(panel->Applied[0], Find("B", 1));
}

TEST_F(PresetCommandTest, SetDefaultReplaceAndDeleteGoThroughTheManager) {
    // The steps build on each other, so each expected text includes the earlier changes. Presets
    // are looked up anew each time, since a replace puts a different object in the list.
    commands->SetDefaultCmd().Execute(Find("B", 1));
    EXPECT_EQ(Stored(), "A@1 B@1* C@2*");
    panel->Selection = "new";
    commands->ReplaceCmd().Execute(Find("B", 1));
    EXPECT_EQ(prompt->Asked.back().second, "Replace the preset named B using the current settings?");
    // The captured preset is not a default itself; the star comes from the B it replaced.
    EXPECT_EQ(Stored(), "A@1 B@1=new* C@2*");
    commands->DeleteCmd().Execute(Find("A", 1));
    EXPECT_EQ(prompt->Asked.back().second, "Delete the preset named A?");
    EXPECT_EQ(Stored(), "B@1=new* C@2*");
    commands->DeleteCmd().Execute(nullptr);
    EXPECT_EQ(Stored(), "B@1=new* C@2*");
}

TEST(PresetCommandManagerConstructionTest, RefusesMissingServices) {
    auto storage = std::make_shared<FakeStorage>();
    auto manager = std::make_shared<PresetManager<TestPreset>>(storage);
    EXPECT_THROW(TestPanelPresets(nullptr, std::make_shared<FakeNameDialog>()), Lumo::ArgumentNullException);
    EXPECT_THROW(TestPanelPresets(manager, nullptr), Lumo::ArgumentNullException);
}

} // namespace
