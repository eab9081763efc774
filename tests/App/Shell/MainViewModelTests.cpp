// The main view model: which commands the start-up data gate holds back, the theme and keep-on-top
// state, the update notice, and the messages of opening a chart file.
#include "App/ViewModels/MainViewModel.h"
#include "Infrastructure/StartupDataGate.h"
#include "MessageDialogs/OperationFailureReporter.h"
#include "ShellFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include "../../ChartFiles/SampleDocuments.h"

#include <gtest/gtest.h>

namespace {

using Orrivel::ViewModels::MainViewModel;
using ChartType = Lumo::AppServices::SwissEph::ChartType;
using namespace ShellTesting;

class FakeLauncher final : public Orrivel::Services::Interfaces::IChartWindowOpener {
public:
    std::vector<ChartType> Opened;
    // Kinds listed here are reported as not available by CanShowNewChart; while the list is empty
    // every kind can be shown.
    std::vector<ChartType> Unbuilt;
    bool CanShowNewChart(ChartType kind) const override {
        return std::find(Unbuilt.begin(), Unbuilt.end(), kind) == Unbuilt.end();
    }
    void ShowNewChart(ChartType kind, QWidget*) override { Opened.push_back(kind); }
    void ShowSavedChart(const Orrivel::ChartFiles::ChartDocument&, const std::string&, QWidget*) override {}
};

class FakeSettingsWindows final : public Orrivel::Services::Interfaces::ISettingsWindowLauncher {
public:
    // One list takes both kinds of call in order: std::nullopt stands for the general chart
    // settings, a chart type for the aspect settings of that type.
    std::vector<std::optional<ChartType>> Shown;
    void ShowChartSettings() override { Shown.push_back(std::nullopt); }
    void ShowAspectSettings(ChartType kind) override { Shown.push_back(kind); }
};

// GoogleTest builds a new fixture for each test, so the fakes start unused every time. Tests keep
// hold of the same objects the model receives, and can therefore set them up beforehand and read
// what they recorded afterwards.
class MainViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMessageDialogs> dialogs = std::make_shared<FakeMessageDialogs>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeDocumentation> documentation = std::make_shared<FakeDocumentation>();
    std::shared_ptr<FakeThemeSettings> theme = std::make_shared<FakeThemeSettings>();
    std::shared_ptr<FakeWindowSettings> windowSettings = std::make_shared<FakeWindowSettings>();
    std::shared_ptr<FakeChartFileStore> files = std::make_shared<FakeChartFileStore>();
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    std::shared_ptr<Lumo::Infrastructure::StartupDataGate> gate =
        std::make_shared<Lumo::Infrastructure::StartupDataGate>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeSettingsWindows> settingsWindows = std::make_shared<FakeSettingsWindows>();
    // Filled by the ApplyTheme callback with true for dark and false for light, in the order of
    // the calls.
    std::vector<bool> appliedThemes;
    std::vector<QString> openedAddresses;

    // The shared pointers are copied when this runs, so a test that replaces or resets a fake must
    // do so before calling it. The two callbacks capture the fixture, which means the model must
    // not outlive it; the tests hold it in a local variable.
    std::unique_ptr<MainViewModel> Make(bool withGate = true) {
        MainViewModel::Dependencies d;
        d.MessageDialogs = dialogs;
        d.Windows = windows;
        d.Documentation = documentation;
        d.ThemeSettings = theme;
        d.WindowSettings = windowSettings;
        d.ChartFiles = files;
        d.Logger = logger;
        // With withGate false the gate dependency is left at its default, which lets a test look
        // at the commands without any start-up wait.
        if (withGate) d.StartupDataGate = gate;
        d.ApplyTheme = [this](bool dark) { appliedThemes.push_back(dark); };
        // Records the address in place of opening a browser, and returns true to report success to
        // the model.
        d.OpenWebAddress = [this](const QString& address) {
            openedAddresses.push_back(address);
            return true;
        };
        d.ChartWindows = launcher;
        d.SettingsWindows = settingsWindows;
        d.HasReferenceEditors = true;
        return std::make_unique<MainViewModel>(std::move(d));
    }
};

struct GuardedCommand {
    const char* Name;
    std::function<bool(MainViewModel&)> CanExecute;
    // True for a command that must be disabled until the gate opens, false for one that is usable
    // from the start.
    bool Guarded;
};

// Sixteen commands, eleven of them guarded: the six new-chart commands, opening a chart, the two
// settings commands and the two editors. OpenUpdatePageCmd is not in the table because it depends
// on the update notice and would break the checks that expect every entry to be enabled.
std::vector<GuardedCommand> AllCommands() {
    return {
        {"NewMundaneChartCmd", [](MainViewModel& m) { return m.NewMundaneChartCmd().CanExecute(); }, true},
        {"NewNatalChartCmd", [](MainViewModel& m) { return m.NewNatalChartCmd().CanExecute(); }, true},
        {"NewTransitChartCmd", [](MainViewModel& m) { return m.NewTransitChartCmd().CanExecute(); }, true},
        {"NewPrimaryDirectionsChartCmd", [](MainViewModel& m) { return m.NewPrimaryDirectionsChartCmd().CanExecute(); },
         true},
        {"NewSolarArcDirectionsChartCmd",
         [](MainViewModel& m) { return m.NewSolarArcDirectionsChartCmd().CanExecute(); }, true},
        {"NewSecondaryProgressionsChartCmd",
         [](MainViewModel& m) { return m.NewSecondaryProgressionsChartCmd().CanExecute(); }, true},
        {"OpenChartCmd", [](MainViewModel& m) { return m.OpenChartCmd().CanExecute(); }, true},
        {"OpenChartSettingsCmd", [](MainViewModel& m) { return m.OpenChartSettingsCmd().CanExecute(); }, true},
        {"OpenAspectSettingsCmd", [](MainViewModel& m) { return m.OpenAspectSettingsCmd().CanExecute(std::nullopt); },
         true},
        {"OpenLocationsEditorCmd", [](MainViewModel& m) { return m.OpenLocationsEditorCmd().CanExecute(); }, true},
        {"OpenNatalRecordsEditorCmd", [](MainViewModel& m) { return m.OpenNatalRecordsEditorCmd().CanExecute(); },
         true},
        {"OpenAboutDialogCmd", [](MainViewModel& m) { return m.OpenAboutDialogCmd().CanExecute(); }, false},
        {"OpenDocumentationCmd", [](MainViewModel& m) { return m.OpenDocumentationCmd().CanExecute(); }, false},
        {"ExitApplicationCmd", [](MainViewModel& m) { return m.ExitApplicationCmd().CanExecute(); }, false},
        {"ToggleThemeCmd", [](MainViewModel& m) { return m.ToggleThemeCmd().CanExecute(); }, false},
        {"ToggleKeepOnTopCmd", [](MainViewModel& m) { return m.ToggleKeepOnTopCmd().CanExecute(); }, false},
    };
}

// Compares the whole table on both sides of the opening, so a command that gains or loses its
// guard must have its Guarded value changed as well.
TEST_F(MainViewModelTest, TheGateHoldsBackExactlyTheElevenDataCommandsUntilItOpens) {
    auto model = Make();
    int notified = 0;
    // The subscriptions are held until the test ends so that both are still listening when the
    // gate opens. The first and the last guarded command of the table are watched.
    std::vector<std::unique_ptr<Lumo::EventSubscription<>>> subscriptions;
    subscriptions.push_back(std::make_unique<Lumo::EventSubscription<>>(model->NewMundaneChartCmd().CanExecuteChanged(),
                                                                        [&] { ++notified; }));
    subscriptions.push_back(std::make_unique<Lumo::EventSubscription<>>(
        model->OpenNatalRecordsEditorCmd().CanExecuteChanged(), [&] { ++notified; }));
    for (const auto& c : AllCommands())
        EXPECT_EQ(c.CanExecute(*model), !c.Guarded) << c.Name << " before the gate";
    // The load failed: the gate opens all the same.
    gate->Open();
    // Opening the gate comes first, so that whoever re-reads CanExecute on the notification finds
    // it open. The expected 2 is one notification for each of the two watched commands.
    model->NotifyStartupDataLoaded();
    EXPECT_EQ(notified, 2);
    for (const auto& c : AllCommands())
        EXPECT_TRUE(c.CanExecute(*model)) << c.Name << " after the gate";
    // The gate has no say over this command: no update status was set, so it stays disabled.
    EXPECT_FALSE(model->OpenUpdatePageCmd().CanExecute());
}

TEST_F(MainViewModelTest, WithoutAGateEveryCommandIsEnabledFromTheStart) {
    auto model = Make(false);
    for (const auto& c : AllCommands())
        EXPECT_TRUE(c.CanExecute(*model)) << c.Name;
}

TEST_F(MainViewModelTest, WithoutChartWindowsTheNewChartCommandsStayDisabled) {
    // Must come before Make, which copies the pointer. Leaving out the gate as well means that
    // only the absent launcher can be what disables the commands.
    launcher.reset();
    auto model = Make(false);
    for (ChartType kind : {ChartType::Mundane, ChartType::Natal, ChartType::Transit, ChartType::PrimaryDirections,
                           ChartType::SolarArcDirections, ChartType::SecondaryProgressions})
        EXPECT_FALSE(model->NewChartCmd(kind).CanExecute());
}

// Follows the commands through to the fakes, with no gate so that Execute is not held back.
TEST_F(MainViewModelTest, NewChartAndSettingsCommandsReachTheirWindows) {
    auto model = Make(false);
    model->NewTransitChartCmd().Execute();
    model->NewSecondaryProgressionsChartCmd().Execute();
    EXPECT_EQ(launcher->Opened, (std::vector<ChartType>{ChartType::Transit, ChartType::SecondaryProgressions}));
    model->OpenAspectSettingsCmd().Execute(std::nullopt);
    model->OpenAspectSettingsCmd().Execute(ChartType::Natal);
    model->OpenChartSettingsCmd().Execute();
    // Three calls leave two entries. The aspect command with std::nullopt opens nothing, the one
    // with Natal records Natal, and the chart settings command records std::nullopt.
    EXPECT_EQ(settingsWindows->Shown, (std::vector<std::optional<ChartType>>{ChartType::Natal, std::nullopt}));
}

// The comparison is case-sensitive: "dark" counts as light, just like "Light" and the empty text.
TEST_F(MainViewModelTest, InitialThemeIsDarkOnlyForExactlyDark) {
    struct Case {
        const char* Text;
        bool Dark;
        // A new model is already light, so only "Dark" changes anything and raises its two
        // property notifications; the other texts raise none.
        int Notifications;
    };
    for (const Case& c : {Case{"Dark", true, 2}, Case{"dark", false, 0}, Case{"Light", false, 0}, Case{"", false, 0}}) {
        auto model = Make();
        std::vector<std::string> changed;
        // Subscribed before SetInitialTheme so that no notification is missed. Being declared
        // after the model and the list, it is destroyed before them.
        Lumo::EventSubscription<std::string> subscription(model->PropertyChanged(),
                                                          [&](const std::string& name) { changed.push_back(name); });
        model->SetInitialTheme(QString::fromLatin1(c.Text));
        EXPECT_EQ(model->IsDarkTheme(), c.Dark) << c.Text;
        EXPECT_EQ(static_cast<int>(changed.size()), c.Notifications) << c.Text;
        if (c.Notifications == 2) {
            // The order counts too: CurrentTheme is announced before IsDarkTheme.
            EXPECT_EQ(changed, (std::vector<std::string>{"CurrentTheme", "IsDarkTheme"}));
        }
    }
    // Both lists belong to the fixture and collect over all four models, so one check after the
    // loop covers every case.
    EXPECT_TRUE(appliedThemes.empty()) << "the initial theme is neither applied nor stored";
    EXPECT_TRUE(theme->Saves.empty());
}

// Starting from dark, the first toggle applies false and stores "Light", the second applies true
// and stores "Dark".
TEST_F(MainViewModelTest, ToggleThemeAppliesAndStoresTheOtherTheme) {
    auto model = Make();
    model->SetInitialTheme("Dark");
    model->ToggleThemeCmd().Execute();
    EXPECT_FALSE(model->IsDarkTheme());
    model->ToggleThemeCmd().Execute();
    EXPECT_EQ(appliedThemes, (std::vector<bool>{false, true}));
    EXPECT_EQ(theme->Saves, (std::vector<std::string>{"Light", "Dark"}));
    // The model is dark again after two toggles, so this is no change and the number of saves
    // stays at 2.
    model->SetIsDarkTheme(true);
    EXPECT_EQ(theme->Saves.size(), 2u) << "setting the same theme does nothing";
}

TEST_F(MainViewModelTest, KeepOnTopStartsStoredAndIsStoredOnEachChange) {
    // Set before Make because the model must show the stored value as soon as it is built.
    windowSettings->Settings.KeepOnTop = true;
    auto model = Make();
    EXPECT_TRUE(model->IsKeepOnTop());
    model->ToggleKeepOnTopCmd().Execute();
    // The toggle has already turned true into false, so this call changes nothing and is not
    // stored. The next one does, which gives the saves false, true.
    model->SetIsKeepOnTop(false);
    model->SetIsKeepOnTop(true);
    EXPECT_EQ(windowSettings->KeepOnTopSaves, (std::vector<bool>{false, true}));
}

TEST_F(MainViewModelTest, TheUpdateNoticeAppearsOnlyForADifferentVersionAndStays) {
    auto model = Make();
    FakeUpdateCheck check;
    // The untouched fake must give no notice: the message is empty and the update command
    // disabled.
    model->SetUpdateStatus(check);
    EXPECT_FALSE(model->IsUpdateAvailable());
    EXPECT_EQ(model->UpdateMessage(), "");
    EXPECT_FALSE(model->OpenUpdatePageCmd().CanExecute());

    check.UpToDate = false;
    check.Latest = "2.4.0";
    model->SetUpdateStatus(check);
    EXPECT_TRUE(model->IsUpdateAvailable());
    EXPECT_EQ(model->UpdateMessage(), "Version 2.4.0 is available");
    // An assertion that ends the test here, so that Execute is never run on a disabled command.
    ASSERT_TRUE(model->OpenUpdatePageCmd().CanExecute());
    model->OpenUpdatePageCmd().Execute();
    EXPECT_EQ(openedAddresses,
              (std::vector<QString>{"https://docs.example.com/downloads/orrivel/download-and-install"}));

    // A later check that reports the program as up to date does not take the notice back.
    check.UpToDate = true;
    model->SetUpdateStatus(check);
    EXPECT_TRUE(model->IsUpdateAvailable()) << "once shown, the notice stays";
}

TEST_F(MainViewModelTest, OpeningAChartAsksWithTheChartFileFilterAndShowsASuccess) {
    auto model = Make(false);
    windows->PickedPath = "/charts/jane.orrivel";
    // A successful read with a document is what lets the opening go on to the window; the picked
    // path then has to arrive there unchanged.
    files->Result = {Orrivel::ChartFiles::ChartFileParseResult::Success, ChartFilesTests::NatalDocument()};
    // Await runs the coroutine to its end, so the checks below see the finished opening.
    TestSupport::Await(model->ExecuteOpenChartCmdAsync());
    EXPECT_EQ(windows->LastOptions.Title, "Open Chart");
    EXPECT_EQ(windows->LastOptions.FileType.Name, "Orrivel Chart Files");
    EXPECT_EQ(windows->LastOptions.FileType.Patterns, QStringList{"*.orrivel"});
    EXPECT_EQ(windows->LastOptions.FileType.MimeTypes, QStringList{"application/json"});
    EXPECT_EQ(windows->SavedChartsShown, (std::vector<std::string>{"/charts/jane.orrivel"}));
    EXPECT_TRUE(dialogs->Boxes.empty());
}

TEST_F(MainViewModelTest, ACancelledPickerIsSilent) {
    auto model = Make(false);
    // No path was picked, which the model treats as a cancel: it asks once, then reads no file,
    // shows no message and logs nothing.
    TestSupport::Await(model->ExecuteOpenChartCmdAsync());
    EXPECT_EQ(windows->Picks, 1);
    EXPECT_TRUE(files->Reads.empty());
    EXPECT_TRUE(dialogs->Boxes.empty());
    EXPECT_TRUE(logger->Entries().empty());
}

// One model opens twice, and the boxes pile up in order: index 0 belongs to the invalid file,
// index 1 to the newer schema.
TEST_F(MainViewModelTest, InvalidAndNewerSchemaFilesGiveTheirMessages) {
    auto model = Make(false);
    windows->PickedPath = "/charts/notes.orrivel";
    files->Result = {Orrivel::ChartFiles::ChartFileParseResult::Invalid, std::nullopt};
    TestSupport::Await(model->ExecuteOpenChartCmdAsync());
    files->Result = {Orrivel::ChartFiles::ChartFileParseResult::NewerSchema, std::nullopt};
    TestSupport::Await(model->ExecuteOpenChartCmdAsync());

    ASSERT_EQ(dialogs->Boxes.size(), 2u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Error");
    // The message names only the file, "notes.orrivel", and not the folder it was picked from.
    EXPECT_EQ(
        dialogs->Boxes[0].Message,
        "The following error occurred while opening the chart:\r\n\"notes.orrivel\" is not an Orrivel chart file.");
    EXPECT_EQ(dialogs->Boxes[1].Title, "Update Orrivel");
    EXPECT_EQ(dialogs->Boxes[1].Message,
              "This chart was saved by a newer version of Orrivel. Please update Orrivel to open it.");
    EXPECT_TRUE(logger->Contains("Opening the chart failed: \"notes.orrivel\" is not an Orrivel chart file."));
    // The newer schema is logged under its dialog title, "Update Orrivel", where the invalid file
    // is logged under the operation that failed.
    EXPECT_TRUE(logger->Contains("Update Orrivel failed: This chart was saved by a newer version of Orrivel. Please "
                                 "update Orrivel to open it."));
    EXPECT_TRUE(windows->SavedChartsShown.empty());
}

TEST_F(MainViewModelTest, AFailureAnywhereInOpeningIsLoggedWithThePathAndReportedOnce) {
    struct Case {
        const char* Name;
        // Makes one step of the opening throw: picking, reading or showing. The steps before it
        // still succeed.
        std::function<void(FakeWindows&, FakeChartFileStore&)> Break;
        // Empty for the picker, which fails before there is a path; the expected log text then has
        // nothing between its two spaces.
        std::string LoggedPath;
    };
    for (const Case& c :
         {Case{"picker", [](FakeWindows&w, FakeChartFileStore&) { w.ThrowOnPick = true; }, ""},
          Case{"read", [](FakeWindows&, FakeChartFileStore&f) { f.ThrowOnRead = true; }, "/charts/gone.orrivel"},
          Case{"show", [](FakeWindows&w, FakeChartFileStore&) { w.ThrowOnShowSavedChart = true; },
               "/charts/gone.orrivel"}}) {
        // New fakes for each case, so that a throw switched on earlier does not carry over. They
        // have to be in place before Make copies the pointers.
        windows = std::make_shared<FakeWindows>();
        files = std::make_shared<FakeChartFileStore>();
        // The dialogs are shared by all cases, so the old box is removed to let the count of 1
        // hold for each.
        dialogs->Boxes.clear();
        windows->PickedPath = "/charts/gone.orrivel";
        files->Result = {Orrivel::ChartFiles::ChartFileParseResult::Success, ChartFilesTests::NatalDocument()};
        c.Break(*windows, *files);
        auto model = Make(false);
        // The exception has to end inside the model and become a message, not come out of the
        // awaited task.
        EXPECT_NO_THROW(TestSupport::Await(model->ExecuteOpenChartCmdAsync())) << c.Name;
        ASSERT_EQ(dialogs->Boxes.size(), 1u) << c.Name;
        EXPECT_TRUE(dialogs->Boxes[0].Message.startsWith("The following error occurred while opening the chart:\r\n"))
            << c.Name;
        EXPECT_TRUE(logger->Contains("Chart file " + c.LoggedPath + " could not be opened")) << c.Name;
    }
}

TEST_F(MainViewModelTest, ADocumentationFailureIsReported) {
    documentation->Throw = true;
    auto model = Make();
    model->OpenDocumentationCmd().Execute();
    // Execute returns nothing to await, so pending Qt events are run here to let queued work
    // finish before the results are read.
    QCoreApplication::processEvents();
    // The attempt is counted even though it throws, which shows that the one box comes from a
    // single try.
    EXPECT_EQ(documentation->Opened, 1);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message, "The following error occurred while opening the documentation:\r\nno browser");
}

TEST_F(MainViewModelTest, ExitRaisesCloseRequested) {
    auto model = Make();
    int requests = 0;
    // The command only raises the event, and acting on it is left to the subscriber; here that is
    // a counter, so nothing closes during the test.
    Lumo::EventSubscription<> subscription(model->CloseRequested, [&] { ++requests; });
    model->ExitApplicationCmd().Execute();
    EXPECT_EQ(requests, 1);
}

} // namespace
