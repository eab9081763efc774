// The chart settings window and the aspect settings window: opening through their managers, their
// layout and bindings, the close guard with its question, reordering by keyboard and by drag, and
// pictures of every tab in both themes.
#include "App/Resources/AppTheme.h"
#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"
#include "Controls.Charts.Windows/ColorView.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/NumericTextBox.h"
#include "AppServices.SwissEph/ParallelAspectSettingsService.h"
#include "Infrastructure/AppDataService.h"
#include "Infrastructure/FileErrors.h"
#include "SettingsEditorFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

#include <cerrno>
#include <filesystem>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace SettingsEditorTesting;
using Lumo::Controls::Charts::Windows::AspectSettingsWindow;
using Lumo::Controls::Charts::Windows::AspectSettingsWindowManager;
using Lumo::Controls::Charts::Windows::ChartSettingsWindow;
using Lumo::Controls::Charts::Windows::ChartSettingsWindowManager;
using Lumo::Controls::Charts::Windows::ColorPickerButton;
using Lumo::Controls::Charts::Windows::ColorView;
using Lumo::PresentationServices::ThemeVariant;
namespace VMs = Lumo::Controls::Charts::ViewModels;
namespace Eph = Lumo::SwissEphemeris;

namespace {

// Every test runs against in-memory or recording fakes and a clock that moves only when the test
// advances it. Windows are made with plain new and belong to no smart pointer: each goes by
// closing, by an explicit delete, or in the destructor below.
class SettingsWindowTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so windows still open at the end of a test
    // go while the clock, documents and dialogs they work with exist. That order matters because a
    // window destroyed dirty still writes its baseline back to the document.
    ~SettingsWindowTest() override {
        // Pointers that notice when an earlier deletion took a window with it.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<Lumo::Controls::Charts::Windows::SettingsWindowBase*>(window)) windows.emplace_back(window);
        // A window already taken by an earlier deletion reads as null here, and deleting null does
        // nothing.
        for (const auto& window : windows) delete window.data();
        // Events posted by the deletions are handled now, while the fakes still stand, and do not
        // spill into the next test.
        TestSupport::ProcessEvents();
    }

    // Gathers what an editor view model needs from outside. Timers is a plain pointer to the
    // fixture's clock, so a view model built from this must be gone before the fixture is. The
    // owner comes from the window that calls the factory.
    VMs::SettingsEditorViewModel::Collaborators With(QWidget* owner) {
        VMs::SettingsEditorViewModel::Collaborators c;
        c.Dialogs = dialogs;
        c.Owner = owner;
        c.Timers = &clock;
        return c;
    }
    // The factory captures the fixture, not the document, and reads chartSettings when it runs. A
    // test that wants a fresh document must therefore replace the member before calling this. The
    // result is a raw pointer that dangles once the window closes, so tests that close it watch it
    // through a QPointer.
    ChartSettingsWindow* OpenChartSettings() {
        auto* window = new ChartSettingsWindow([this](QWidget* owner) {
            return std::make_unique<VMs::ChartSettingsViewModel>(chartSettings, locations, With(owner));
        });
        TestSupport::ShowAndWait(*window);
        return window;
    }
    AspectSettingsWindow* OpenAspectSettings(AS::ChartType kind,
                                             AspectSettingsWindow::DragReorder::DragStarter drag = {}) {
        // Both documents are made anew for the same kind on each call. After a second call in one
        // test, aspects and parallels stand for the newest window only.
        aspects = std::make_shared<ControlledAspectSettings>(kind);
        parallels = std::make_shared<ControlledParallelSettings>(kind);
        auto* window = new AspectSettingsWindow(
            [this](QWidget* owner) { return std::make_unique<VMs::AspectSettingsViewModel>(aspects, parallels, With(owner)); },
            std::move(drag));
        TestSupport::ShowAndWait(*window);
        return window;
    }
    // Looks a child up by its object name and gives a reference, so it suits widgets that must
    // exist. Where absence is the expected result, use TestSupport::Find, which gives a pointer
    // that can be compared with null.
    template <class T = QWidget>
    static T& Get(QWidget& window, const char* id) {
        return TestSupport::Require<T>(window, QString::fromLatin1(id));
    }
    // findChildren searches all depths, so the count covers pickers nested inside row widgets as
    // well as direct children.
    static int Pickers(QWidget& list) { return static_cast<int>(list.findChildren<ColorPickerButton*>().size()); }

    // Declared first, so it is built before the other members and destroyed after them. Each test
    // starts in the light theme.
    Orrivel::AppTheme look{ThemeVariant::Light};
    // Delayed work in the view models waits on this clock, which is why tests advance it by 400 ms
    // before reading an edit from a document.
    TestSupport::FakeClock clock;
    std::shared_ptr<ControlledChartSettings> chartSettings = std::make_shared<ControlledChartSettings>();
    std::shared_ptr<TestSupport::MemoryLocations> locations = std::make_shared<TestSupport::MemoryLocations>();
    // Null until OpenAspectSettings fills it, as is parallels; a test that opens only the chart
    // settings must not read either.
    std::shared_ptr<ControlledAspectSettings> aspects;
    std::shared_ptr<ControlledParallelSettings> parallels;
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

} // namespace

// --- chart settings ---------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, ShowingTheChartSettingsTwiceKeepsOneWindowAndAClosedOneIsBuiltAfresh) {
    // The manager hands back the window it already has when asked again, so both calls give the
    // same address and no second window appears.
    auto* first = ChartSettingsWindowManager::Show(chartSettings, locations, dialogs, nullptr, nullptr);
    auto* second = ChartSettingsWindowManager::Show(chartSettings, locations, dialogs, nullptr, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->windowTitle(), "Chart Settings");
    EXPECT_EQ(first->size(), QSize(700, 450));
    // Closing deletes the window, after which first dangles; only this guarded pointer may be
    // asked whether it still exists.
    QPointer<QWidget> gone(first);
    first->close(); // clean: closes without a question
    TestSupport::ProcessEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(dialogs->Shown.empty());
    auto* third = ChartSettingsWindowManager::Show(chartSettings, locations, dialogs, nullptr, nullptr);
    // The new window is not compared with first, since the allocator may reuse the freed address.
    // Being non-null and the manager's current window is what can be checked reliably.
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(ChartSettingsWindowManager::Current(), third);
}

TEST_F(SettingsWindowTest, TheChartSettingsTabsHoldTheirRowsAndTheSignsSplitEightAndFour) {
    auto* window = OpenChartSettings();
    auto& tabs = Get<QTabWidget>(*window, "ChartSettingsTabControl");
    std::vector<QString> headers;
    for (int i = 0; i < tabs.count(); ++i) headers.push_back(tabs.tabText(i));
    EXPECT_THAT(headers, ::testing::Contains(QString("General")));
    EXPECT_EQ(headers.back(), "Colors");
    // The twelve signs fill the left list with eight and leave four for the right one.
    EXPECT_EQ(Pickers(Get(*window, "SignColorsLeftItemsControl")), 8);
    EXPECT_EQ(Pickers(Get(*window, "SignColorsRightItemsControl")), 4);
    // The right-hand list exists even when it has no rows; the lookup would otherwise have nothing
    // to count in.
    EXPECT_EQ(Pickers(Get(*window, "DiurnalAngleColorsRightItemsControl")), 0);
    Get<ColorPickerButton>(*window, "ChartSettingsDefaultBodyColorPicker");
    EXPECT_EQ(Get<Lumo::Controls::Core::Dropdown>(*window, "DefaultHouseSystemDropdown").Text(), "Whole Sign");
    // Nothing has been edited yet, so there is nothing to save.
    EXPECT_FALSE(Get<QPushButton>(*window, "SaveChartSettingsButton").isEnabled());
}

TEST_F(SettingsWindowTest, TheEquatorialPlaneDisablesTheFormatRowAndACheckBoxEditsTheDefaults) {
    auto* window = OpenChartSettings();
    auto* vm = window->ViewModel();
    auto& format = Get<Lumo::Controls::Core::Dropdown>(*window, "DefaultCoordinateFormatDropdown");
    EXPECT_TRUE(format.isEnabled());
    // The selection is given as the address of an element in the view model's own list. Element 1
    // is the equatorial plane, as the document shows at the end of the test.
    vm->SetSelectedDefaultReferencePlaneItem(&vm->ReferencePlaneItems()[1]);
    EXPECT_FALSE(format.isEnabled());
    // Disabling the row leaves its text in place, so the user still sees a format although it
    // cannot be changed.
    EXPECT_EQ(format.Text(), "Cycle Angles");
    auto& latitude = Get<QCheckBox>(*window, "DefaultShowBodyLatitudeCheckBox");
    TestSupport::Click(latitude);
    EXPECT_TRUE(vm->DefaultShowBodyLatitude());
    EXPECT_TRUE(Get<QPushButton>(*window, "SaveChartSettingsButton").isEnabled());
    // The view model and the Save button reflect an edit at once, but the document gets it only
    // after a delay. This is the live document, not a save: the Save button was still enabled just
    // before.
    clock.Advance(400ms);
    EXPECT_TRUE(chartSettings->Current()->DefaultShowBodyLatitude);
    EXPECT_EQ(chartSettings->Current()->DefaultReferencePlane, Eph::ReferencePlane::Equatorial);
}

TEST_F(SettingsWindowTest, AColourTypedIntoThePickerReachesTheDocumentAndUnreadableTextIsRefused) {
    auto* window = OpenChartSettings();
    Get<QTabWidget>(*window, "ChartSettingsTabControl").setCurrentIndex(1);
    TestSupport::ProcessEvents();
    auto& picker = Get<ColorPickerButton>(*window, "ChartSettingsBody0ColorPicker");
    TestSupport::Click(picker);
    ColorView* view = picker.OpenView();
    // A null view would mean the click opened nothing; the test stops here because the next line
    // dereferences it.
    ASSERT_NE(view, nullptr);
    QLineEdit* hex = view->HexTextBox();
    // With the old text selected, typing replaces it instead of adding to it.
    hex->selectAll();
    TestSupport::TypeText(*hex, "#FF00AA00");
    TestSupport::PressKey(*hex, Qt::Key_Return);
    clock.Advance(400ms);
    const auto& colors = chartSettings->Current()->BodyColors;
    // Colours are stored as pairs of body number and text. Key 0 belongs to the picker named Body0
    // that was edited above.
    const auto sun = std::find_if(colors.begin(), colors.end(), [](const auto& entry) { return entry.first == 0; });
    ASSERT_NE(sun, colors.end());
    EXPECT_EQ(sun->second, "#FF00AA00");
    hex->selectAll();
    TestSupport::TypeText(*hex, "#XYZ");
    TestSupport::PressKey(*hex, Qt::Key_Return);
    // Return is what judges the text: the unreadable entry is dropped and the box goes back to the
    // last accepted colour. The picker's own colour is checked next, since the box could be right
    // while the picker was not.
    EXPECT_EQ(hex->text(), "#FF00AA00") << "the stored colour shows again";
    EXPECT_EQ(ColorView::TextOf(picker.Color()), "#FF00AA00");
}

TEST_F(SettingsWindowTest, ClosingADirtyChartSettingsWindowAsksAndNoRestoresTheBaselineWhileCancelKeepsIt) {
    for (const auto answer : {MessageDialogResponse::Cancel, MessageDialogResponse::No}) {
        // The document is replaced before the window opens, because the factory picks up the
        // member's value when it runs. Each answer then starts from a document in which the check
        // box is off.
        chartSettings = std::make_shared<ControlledChartSettings>();
        dialogs->Shown.clear();
        auto* window = OpenChartSettings();
        QPointer<QWidget> alive(window);
        TestSupport::Click(Get<QCheckBox>(*window, "DefaultShowChartInformationCheckBox"));
        clock.Advance(400ms);
        // The edit must have reached the live document, or the later checks that it was taken back
        // would pass without proving anything.
        ASSERT_TRUE(chartSettings->Current()->DefaultShowChartInformation);
        // The fake replies as soon as it is asked, so the answer has to be in place before close
        // is called.
        dialogs->YesNoCancelAnswer = answer;
        window->close(); // the title bar's close
        TestSupport::ProcessEvents();
        auto questions = dialogs->OfKind("yesnocancel");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].Title, "Unsaved Changes");
        EXPECT_EQ(questions[0].Message, "Would you like to save your changes before closing?");
        if (answer == MessageDialogResponse::Cancel) {
            // An ASSERT and not an EXPECT, because the following lines use the raw window pointer,
            // which would dangle if Cancel had let the window go.
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(Get<QPushButton>(*window, "SaveChartSettingsButton").isEnabled());
            EXPECT_TRUE(chartSettings->Current()->DefaultShowChartInformation);
            // No events are processed between this delete and the next check, so the baseline must
            // be restored during destruction itself and not by posted work.
            delete window; // destroyed dirty: the baseline goes back all the same
            EXPECT_FALSE(chartSettings->Current()->DefaultShowChartInformation);
        } else {
            // After No the window is gone and must not be touched, but the document is held by the
            // fixture and can still be read.
            EXPECT_TRUE(alive.isNull());
            EXPECT_FALSE(chartSettings->Current()->DefaultShowChartInformation);
        }
    }
}

// --- a value typed and not yet entered -------------------------------------------------------------

// A number typed into a box and not yet entered (no Enter, the focus still in the box) is the user's
// edit all the same: closing the window from its title bar, and the shut-down question, first take it
// in, ask about it, and Yes saves it.
TEST_F(SettingsWindowTest, ANumberTypedWithoutEnterIsAskedAboutAndSavedOnClose) {
    using Lumo::Controls::Charts::Windows::SettingsWindowBase;
    // One box to type into, with the way to reach it and to read the result. Stored and Saves are
    // functions because every round replaces the documents: they look the fixture's members up
    // when called, so they read the current document and not one from an earlier round.
    struct Case {
        const char* Box;
        bool ChartSettings; // else the natal aspect settings
        int Tab;
        const char* SubTab; // the page of the directions tab, when the box stands on one
        const char* Typed;
        double Expected;
        std::function<double()> Stored;
        std::function<int()> Saves;
    };
    // The list is built before any aspect window has been opened, when aspects and parallels are
    // still null. That is harmless because the lambdas hold only the fixture's address and are
    // first called after a window has been opened.
    const std::vector<Case> cases{
        {"AspectSettingOrbTextBox", false, 0, nullptr, "9", 9.0, [this] { return (*aspects->Current())[0].Orb; },
         [this] { return aspects->Saves; }},
        {"ParallelEclipticOrbTextBox", false, 1, nullptr, "0.5", 0.5,
         [this] { return parallels->Current()->ParallelEclipticOrb; }, [this] { return parallels->Saves; }},
        {"DefaultProgressionMaxYearsTextBox", true, 1, "ChartSettingsSecondaryProgressionsTabItem", "120", 120.0,
         [this] { return static_cast<double>(chartSettings->Current()->DefaultProgressionMaxYears); },
         [this] { return chartSettings->Saves; }},
    };
    // Two ways of leaving times three boxes gives six rounds, each with a new window and new
    // documents.
    for (const bool shutDown : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Box) + (shutDown ? " at shut-down" : " closed from the title bar"));
            dialogs->Shown.clear();
            dialogs->YesNoCancelAnswer = MessageDialogResponse::Yes;
            // A new document brings back the old value and a save count of zero, which the exact
            // count of one below relies on. OpenAspectSettings does the same for the aspect and
            // parallel documents.
            chartSettings = std::make_shared<ControlledChartSettings>();
            // The cast gives the conditional a common type, since the two window classes are
            // siblings under SettingsWindowBase.
            SettingsWindowBase* window = c.ChartSettings ? static_cast<SettingsWindowBase*>(OpenChartSettings())
                                                         : OpenAspectSettings(AS::ChartType::Natal);
            QPointer<QWidget> alive(window);
            Get<QTabWidget>(*window, c.ChartSettings ? "ChartSettingsTabControl" : "AspectSettingsTabControl")
                .setCurrentIndex(c.Tab);
            // A box on a nested page has to be brought to the front on both levels, or it could
            // take neither the click nor the focus.
            if (c.SubTab)
                Get<QTabWidget>(*window, "ChartSettingsDirectionsTabControl").setCurrentWidget(&Get(*window, c.SubTab));
            TestSupport::ProcessEvents();
            auto& box = Get<QLineEdit>(*window, c.Box);
            const double before = c.Stored();
            // If the stored value already equalled the typed one, the final comparison would prove
            // nothing. The values 9, 0.5 and 120 are exact in binary, so plain equality is enough
            // for doubles.
            ASSERT_NE(before, c.Expected);
            TestSupport::Click(box);
            // Ctrl+A selects the old number so that typing replaces it; without it, the digits
            // would be inserted into the number already there.
            TestSupport::PressKey(box, Qt::Key_A, Qt::ControlModifier);
            TestSupport::TypeText(box, c.Typed);
            ASSERT_TRUE(box.hasFocus());
            ASSERT_EQ(box.text(), c.Typed);
            // Save being disabled shows that the typed number is still only text in the box. The
            // save counted below can therefore come only from the closing path taking the number
            // in.
            ASSERT_FALSE(Get<QPushButton>(*window, c.ChartSettings ? "SaveChartSettingsButton" : "SaveAspectSettingsButton")
                             .isEnabled())
                << "nothing entered yet";
            // The shut-down question is awaited directly. It settles the edit and answers Proceed
            // but leaves the window to its caller, so the window's disappearance is checked only
            // in the other branch.
            if (shutDown) {
                EXPECT_EQ(TestSupport::Await(window->TryResolveUnsavedChangesAsync()),
                          Lumo::Controls::Charts::UnsavedChangesResolution::Proceed);
            } else {
                window->close(); // the title bar's close
                TestSupport::ProcessEvents();
                EXPECT_TRUE(alive.isNull()) << "Yes saved and closed the window";
            }
            EXPECT_EQ(dialogs->OfKind("yesnocancel").size(), 1u);
            EXPECT_EQ(c.Stored(), c.Expected);
            // Exactly one save: the number is taken in and written together, not once when entered
            // and again for the answer.
            EXPECT_EQ(c.Saves(), 1);
            // After a title-bar close the guarded pointer is null and this does nothing; after the
            // shut-down question it removes the window before the next round opens another.
            delete alive.data();
            TestSupport::ProcessEvents();
        }
    }
}

// The real settings documents over a folder whose files cannot be written (made so through the file
// fault hook, since a read-only folder stops no one running as root): Save says why in the error box
// over the window, writes nothing, and stays available for another try.
TEST_F(SettingsWindowTest, ASaveThatCannotWriteItsFileSaysWhyOverTheWindow) {
    namespace Infra = Lumo::Infrastructure;
    const std::filesystem::path folder = TestSupport::TestOutputDir() / "unwritable-aspect-settings";
    // Files left by an earlier run would spoil the check that no settings file exists, so the
    // folder starts empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Infra::AppDataService appData("Orrivel", std::string("LumoData"), folder);
    auto stored = std::make_shared<AS::ChartAspectSettingsService>(AS::ChartType::Natal, appData);
    auto storedParallels = std::make_shared<AS::ParallelAspectSettingsService>(AS::ChartType::Natal, appData);
    // Both documents are loaded before the fault hook is set, so only what happens afterwards can
    // meet the fault.
    TestSupport::Await(stored->LoadAsync());
    TestSupport::Await(storedParallels->LoadAsync());
    // The hook's result is an error number, with 0 letting the operation go ahead. Only the
    // creation of the temporary file fails, with EROFS for a read-only file system, so the write
    // ends before the real file comes into being.
    Infra::SetFileFaultHook([](Infra::FileOperation operation, const std::filesystem::path&) {
        return operation == Infra::FileOperation::CreateTemporary ? EROFS : 0;
    });
    // Built by hand because OpenAspectSettings would put the controlled fakes in place of these
    // file-backed documents.
    auto* window = new AspectSettingsWindow([&](QWidget* owner) {
        return std::make_unique<VMs::AspectSettingsViewModel>(stored, storedParallels, With(owner));
    });
    TestSupport::ShowAndWait(*window);
    auto& orb = Get<QLineEdit>(*window, "AspectSettingOrbTextBox");
    TestSupport::Click(orb);
    TestSupport::PressKey(orb, Qt::Key_A, Qt::ControlModifier);
    TestSupport::TypeText(orb, "9");
    // Return enters the number, which makes the window dirty and enables Save.
    TestSupport::PressKey(orb, Qt::Key_Return);
    auto& save = Get<QPushButton>(*window, "SaveAspectSettingsButton");
    ASSERT_TRUE(save.isEnabled());
    TestSupport::Click(save);
    // The write runs on a worker; its failure comes back to the window.
    for (int i = 0; i < 500 && dialogs->OfKind("error").empty(); ++i) {
        // The failure arrives through the event loop, so waiting alone would not show it. Real
        // time passes here, not the fake clock's: at most 500 rounds of 20 ms, about 10 seconds,
        // after which the count of errors fails instead of the test hanging.
        TestSupport::ProcessEvents();
        QThread::msleep(20);
    }
    // Cleared before the checks on the errors, so a failed ASSERT among them cannot leave the
    // fault in force for later tests.
    Infra::SetFileFaultHook(nullptr);
    const auto errors = dialogs->OfKind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].Message.toStdString(), ::testing::StartsWith("The aspect settings could not be saved: "));
    EXPECT_THAT(errors[0].Message.toStdString(), ::testing::HasSubstr("NatalChartAspectSettings.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Orrivel" / "NatalChartAspectSettings.json"));
    // Lets the rest of the failed save run its course before the button's state is read.
    TestSupport::ProcessEvents();
    EXPECT_TRUE(save.isEnabled()) << "the edit is still unsaved, and Save can try again";
    EXPECT_TRUE(window->ViewModel()->IsDirty());
    // Deleted here and not left to the fixture, since the factory captured locals by reference and
    // the documents were made over appData. Those locals end with the test body, before the
    // fixture's destructor would reach the window.
    delete window;
}

// --- aspect settings --------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, OneAspectWindowPerKindAndServicesOfDifferentKindsAreRefused) {
    auto natalAspects = std::make_shared<ControlledAspectSettings>(AS::ChartType::Natal);
    auto natalParallels = std::make_shared<ControlledParallelSettings>(AS::ChartType::Natal);
    auto transitAspects = std::make_shared<ControlledAspectSettings>(AS::ChartType::Transit);
    auto transitParallels = std::make_shared<ControlledParallelSettings>(AS::ChartType::Transit);
    auto* natal = AspectSettingsWindowManager::Show(natalAspects, natalParallels, dialogs, nullptr, nullptr);
    // The manager keeps its windows by chart kind: the same kind gives the same window, while
    // another kind opens beside it.
    EXPECT_EQ(AspectSettingsWindowManager::Show(natalAspects, natalParallels, dialogs, nullptr, nullptr), natal);
    EXPECT_EQ(natal->windowTitle(), "Natal Aspect Settings");
    auto* transit = AspectSettingsWindowManager::Show(transitAspects, transitParallels, dialogs, nullptr, nullptr);
    EXPECT_NE(transit, natal);
    EXPECT_EQ(transit->windowTitle(), "Transit Aspect Settings");
    try {
        // The natal window is still open at this point, so the mismatch is refused even though a
        // window for the aspect service's kind could have been handed back.
        AspectSettingsWindowManager::Show(natalAspects, transitParallels, dialogs, nullptr, nullptr);
        // Reached only when nothing was thrown. The try block is used because the message and the
        // parameter name are both checked, not just the exception's type.
        FAIL() << "no error";
    } catch (const Lumo::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The parallel service manages Transit chart settings but the aspect service manages Natal chart settings.");
        EXPECT_EQ(e.ParamName(), "parallelAspectSettingsService");
    }
}

TEST_F(SettingsWindowTest, PrimaryDirectionsShowNoTabStripNoParallelsAndADisabledOrbWithItsNote) {
    auto* window = OpenAspectSettings(AS::ChartType::PrimaryDirections);
    auto& tabs = Get<QTabWidget>(*window, "AspectSettingsTabControl");
    EXPECT_FALSE(tabs.tabBar()->isVisible());
    // Page 1 holds the parallels. With it hidden only one page remains, and the tab strip is
    // hidden too.
    EXPECT_FALSE(tabs.isTabVisible(1));
    EXPECT_FALSE(Get<Lumo::Controls::Core::NumericTextBox>(*window, "AspectSettingOrbTextBox").isEnabled());
    auto& note = Get<QLabel>(*window, "AspectSettingOrbNoteTextBlock");
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.text(), "Directions are exact; orbs do not apply.");

    // The natal window is the contrast: the same widgets in the opposite state, which shows that
    // the kind decides it.
    auto* natal = OpenAspectSettings(AS::ChartType::Natal);
    EXPECT_TRUE(Get<QTabWidget>(*natal, "AspectSettingsTabControl").tabBar()->isVisible());
    EXPECT_TRUE(Get<Lumo::Controls::Core::NumericTextBox>(*natal, "AspectSettingOrbTextBox").isEnabled());
    // isVisible is also false for anything inside an unshown window; the visible tab bar two lines
    // up rules that out.
    EXPECT_FALSE(Get<QLabel>(*natal, "AspectSettingOrbNoteTextBlock").isVisible());
}

TEST_F(SettingsWindowTest, WithoutASelectionTheDetailPaneIsEmptyAndDeleteIsDisabled) {
    auto* window = OpenAspectSettings(AS::ChartType::Natal);
    window->ViewModel()->SetSelectedSetting(nullptr);
    TestSupport::ProcessEvents();
    // Without a selection the editors are absent, not merely hidden, which is why the
    // null-returning lookup is used.
    EXPECT_EQ(TestSupport::Find(*window, "AspectSettingNameTextBox"), nullptr);
    EXPECT_FALSE(Get<QPushButton>(*window, "DeleteAspectSettingButton").isEnabled());
    TestSupport::Click(Get<QPushButton>(*window, "NewAspectSettingButton"));
    TestSupport::ProcessEvents();
    // The new entry is selected at once, so the detail pane returns with its name. The box is
    // looked up afresh because none existed before the click.
    EXPECT_EQ(Get<QLineEdit>(*window, "AspectSettingNameTextBox").text(), "New Aspect Setting");
    EXPECT_TRUE(Get<QPushButton>(*window, "DeleteAspectSettingButton").isEnabled());
}

TEST_F(SettingsWindowTest, TypingANameAndAnOrbReachesTheListAndTheDocument) {
    auto* window = OpenAspectSettings(AS::ChartType::Natal);
    auto& name = Get<QLineEdit>(*window, "AspectSettingNameTextBox");
    name.selectAll();
    TestSupport::TypeText(name, "Union");
    auto& orb = Get<Lumo::Controls::Core::NumericTextBox>(*window, "AspectSettingOrbTextBox");
    orb.selectAll();
    // 200 lies outside the range, so Return brings it down to the upper limit and 180 is what gets
    // stored.
    TestSupport::TypeText(orb, "200");
    TestSupport::PressKey(orb, Qt::Key_Return);
    // The list follows the name at once, before the clock moves; the document needs the 400 ms
    // that come next.
    EXPECT_EQ(window->ListBox()->model()->index(0, 0).data().toString(), "Union");
    clock.Advance(400ms);
    EXPECT_EQ((*aspects->Current())[0].Name, "Union");
    EXPECT_EQ((*aspects->Current())[0].Orb, 180.0) << "the box keeps the orb within 0 to 180";
}

TEST_F(SettingsWindowTest, TheAspectRowsAre26HighWithTheirNameTenIn) {
    auto* window = OpenAspectSettings(AS::ChartType::Natal);
    TestSupport::ProcessEvents();
    QListView* list = window->ListBox();
    ASSERT_GE(list->model()->rowCount(), 2);
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    EXPECT_EQ(first.height(), 26);
    // The distance between two row tops equals the row height, so the rows touch with no spacing
    // between them.
    EXPECT_EQ(second.top() - first.top(), 26);
    // The first column of the second row's text ink lies about 10 pixels in from the row's left edge.
    const QImage picture = TestSupport::Grab(*list->viewport());
    // A pixel near the row's right edge, which the short names should not reach, gives the
    // background to compare with. Row coordinates serve directly as picture coordinates, so the
    // picture must have one pixel per logical pixel.
    const QColor fill = picture.pixelColor(second.right() - 3, second.center().y());
    int inkAt = -1;
    // Goes column by column from the left, so the first hit is the leftmost ink. Both loops stop
    // once it is found, and a lightness difference of more than 60 out of 255 keeps faint edge
    // smoothing from counting.
    for (int x = second.left(); x < second.left() + 40 && inkAt < 0; ++x)
        for (int y = second.top(); y <= second.bottom() && inkAt < 0; ++y)
            if (std::abs(picture.pixelColor(x, y).lightness() - fill.lightness()) > 60) inkAt = x - second.left();
    // If no ink turns up within 40 pixels, inkAt stays -1 and fails here. The span from 9 to 14
    // leaves room for the blank strip a glyph carries on its left side.
    EXPECT_GE(inkAt, 9) << "the name starts at " << inkAt;
    EXPECT_LE(inkAt, 14) << "the name starts at " << inkAt;
}

TEST_F(SettingsWindowTest, AltDownMovesTheSelectedRowAndKeepsItSelected) {
    auto* window = OpenAspectSettings(AS::ChartType::Natal);
    // Keeps hold of the entry itself, since its index is what the move changes.
    auto first = window->ViewModel()->Settings()[0];
    QListView* list = window->ListBox();
    TestSupport::Click(*list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    // The spies are attached after the click, so they count only what the key press causes.
    QSignalSpy moved(list->model(), &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    TestSupport::PressKey(*list, Qt::Key_Down, Qt::AltModifier);
    TestSupport::ProcessEvents();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 0);
    // rowsMoved carries the parent, first row, last row, target parent and target row, so argument
    // 1 is the source and 4 the target. Row 0 passing below row 1 is reported as 2, although it
    // ends at index 1.
    EXPECT_EQ(moved.at(0).at(4).toInt(), 2) << "Qt names the row before which the moved row lands";
    // Removing and inserting the row, or resetting the model, would show the same order but lose
    // the view's hold on the selected row.
    EXPECT_EQ(removed.count() + reset.count(), 0);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), first->Name());
    EXPECT_EQ(window->ViewModel()->Settings()[1], first);
    EXPECT_EQ(window->ViewModel()->SelectedSetting(), first);
    EXPECT_EQ(list->currentIndex().row(), 1);
}

TEST_F(SettingsWindowTest, ADragOfMoreThanFourPixelsOntoTheFourthRowMovesTheFirstThere) {
    // Declared apart from its value because the drag lambda refers to it. It is still null while
    // the window is being opened, and is set by the time a mouse move can start a drag.
    AspectSettingsWindow* window = nullptr;
    int drags = 0;
    // Stands in for the system drag, which would run its own event loop and need a real pointer.
    // It plays the whole drag in one call: enter, drop, then the move result a finished drag would
    // return.
    window = OpenAspectSettings(AS::ChartType::Natal, [&](const QMouseEvent&, std::unique_ptr<QMimeData>, Qt::DropActions) {
        ++drags;
        // The ghost must exist while the drag is under way; the last check of the test sees that
        // it is gone afterwards.
        EXPECT_NE(window->DragReorderer().Ghost(), nullptr);
        QListView* list = window->ListBox();
        const QPoint target = list->visualRect(list->model()->index(3, 0)).center();
        QMimeData data;
        data.setText("listBoxDragReorder");
        // The enter event goes first, as Qt does it, so the list meets the drag before the drop.
        // Index 3 is the fourth row.
        QDragEnterEvent enter(target, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(target, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        return Qt::MoveAction;
    });
    auto first = window->ViewModel()->Settings()[0];
    QListView* list = window->ListBox();
    const QPoint start = list->visualRect(list->model()->index(0, 0)).center();
    TestSupport::Press(*list->viewport(), start);
    TestSupport::MoveTo(*list->viewport(), start + QPoint(0, 3));
    EXPECT_EQ(drags, 0) << "3 px is not yet a drag";
    // The distance counts from the press, not from the last move: this step is only 3 pixels
    // further, but 6 from the start, which passes the limit of four.
    TestSupport::MoveTo(*list->viewport(), start + QPoint(0, 6));
    TestSupport::Release(*list->viewport(), start + QPoint(0, 6));
    TestSupport::ProcessEvents();
    EXPECT_EQ(drags, 1);
    // The entry takes the index of the row it was dropped on: from 0 to 3, with the three rows
    // between moving up by one.
    EXPECT_EQ(window->ViewModel()->Settings()[3], first);
    // (The release that the test sends after its stand-in drag lands on the list as a click, which a
    // real drag swallows; the selection after a move is covered by the keyboard test.)
    EXPECT_EQ(window->DragReorderer().Ghost(), nullptr);
}

// --- pictures ---------------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, BothWindowsAndEveryTabInBothThemesShowTheThemeBackground) {
    // Both windows are opened before the theme changes, so the loop also shows that windows
    // already open take on a new theme.
    auto* chart = OpenChartSettings();
    auto* aspect = OpenAspectSettings(AS::ChartType::Natal);
    auto& chartTabs = Get<QTabWidget>(*chart, "ChartSettingsTabControl");
    auto& aspectTabs = Get<QTabWidget>(*aspect, "AspectSettingsTabControl");
    for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        TestSupport::SetTheme(look.Theme(), variant);
        const QString theme = variant == ThemeVariant::Light ? "light" : "dark";
        // Read after the switch, so it is the colour of the theme now in force.
        const QColor background = look.Theme().Color(QStringLiteral("SolidBackgroundFillColorSecondary"));
        for (int i = 0; i < chartTabs.count(); ++i) {
            chartTabs.setCurrentIndex(i);
            TestSupport::ProcessEvents();
            // The tab index and theme in the name keep the pictures from overwriting one another.
            // They are only written out; what is checked is the single pixel at (4, 4), near the
            // window's corner, where the background shows.
            TestSupport::GrabToPng(*chart, QStringLiteral("chart-settings-%1-%2").arg(i).arg(theme), 2.0);
            EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(*chart, QPoint(4, 4)), background)) << theme.toStdString();
        }
        for (int i = 0; i < aspectTabs.count(); ++i) {
            aspectTabs.setCurrentIndex(i);
            TestSupport::ProcessEvents();
            TestSupport::GrabToPng(*aspect, QStringLiteral("aspect-settings-%1-%2").arg(i).arg(theme), 2.0);
            EXPECT_TRUE(TestSupport::ColorNear(TestSupport::PixelAt(*aspect, QPoint(4, 4)), background)) << theme.toStdString();
        }
    }
    TestSupport::SetTheme(look.Theme(), ThemeVariant::Light);
}

TEST_F(SettingsWindowTest, TheDirectionsTabEnablesRowsByTheirFacetsAndKeepsItsFormInTheLeftHalf) {
    auto* window = OpenChartSettings();
    // At a width of 1400 the half-way line lies at 700, which is the limit for the form's right
    // edge below.
    window->resize(1400, 600);
    auto& tabs = Get<QTabWidget>(*window, "ChartSettingsTabControl");
    // Qt reads a single ampersand in a tab's text as a shortcut mark, so the doubled one is what
    // shows as a plain "&".
    ASSERT_EQ(tabs.tabText(1), "Directions && Progressions");
    tabs.setCurrentIndex(1);
    TestSupport::ProcessEvents();
    auto* vm = window->ViewModel();
    auto& latitude = Get<Lumo::Controls::Core::Dropdown>(*window, "DefaultDirectionLatitudeDropdown");
    auto& keyRate = Get<Lumo::Controls::Core::NumericTextBox>(*window, "DefaultDirectionUserKeyRateNumericTextBox");
    EXPECT_TRUE(latitude.isEnabled());
    EXPECT_FALSE(keyRate.isEnabled());
    // Each facet governs one row: the mundane frame turns the latitude off, and the user-defined
    // key turns the rate on. The rate box has to be enabled before the typing below can reach it.
    vm->DirectionSettings().Frame().SetValue(Eph::DirectionFrame::Mundane);
    vm->DirectionSettings().Key().SetValue(Eph::DirectionKey::UserDefined);
    EXPECT_FALSE(latitude.isEnabled());
    EXPECT_TRUE(keyRate.isEnabled());
    keyRate.selectAll();
    TestSupport::TypeText(keyRate, "12");
    TestSupport::PressKey(keyRate, Qt::Key_Return);
    EXPECT_EQ(vm->DirectionSettings().UserKeyRate(), 10.0) << "the box keeps the rate within 0.01 to 10";
    auto& form = Get(*window, "ChartSettingsPrimaryDirectionsTabItemForm");
    // The form's top right corner in window coordinates, so that the margins of the nested tabs
    // are counted in.
    const QPoint right = form.mapTo(window, QPoint(form.width(), 0));
    EXPECT_LE(right.x(), window->width() / 2) << "the form fills the left half only";
    EXPECT_TRUE(Get<Lumo::Controls::Core::Dropdown>(*window, "DefaultProgressedAngleMethodDropdown").isEnabled());
}

// At the window's own size the nine primary-direction rows are taller than the sub-tab, and
// "Prophetic Year (360 Days, 30-Day Month)" is wider than half of it: every row can be brought into
// view whole, and every choice shows whole on its drop-down's face.
TEST_F(SettingsWindowTest, AtItsOpeningSizeTheDirectionsTabShowsEveryRowAndEveryChoiceWhole) {
    using Lumo::Controls::Core::Dropdown;
    auto* window = OpenChartSettings();
    // The layout checks mean something only at the size at which the window opens, so a different
    // size ends the test here.
    ASSERT_EQ(window->size(), QSize(700, 450));
    auto& tabs = Get<QTabWidget>(*window, "ChartSettingsTabControl");
    tabs.setCurrentIndex(1);
    auto& subTabs = Get<QTabWidget>(*window, "ChartSettingsDirectionsTabControl");
    for (const char* id : {"ChartSettingsPrimaryDirectionsTabItem", "ChartSettingsSolarArcDirectionsTabItem",
                           "ChartSettingsSecondaryProgressionsTabItem"}) {
        SCOPED_TRACE(id);
        auto& scroll = Get<QScrollArea>(*window, id); // the sub-tab page itself
        // The page is brought to the front and events are handled so that it is laid out at its
        // real size before anything is measured.
        subTabs.setCurrentWidget(&scroll);
        TestSupport::ProcessEvents();
        auto& form = Get(*window, (std::string(id) + "Form").c_str());
        const auto editors = form.findChildren<QWidget*>(QRegularExpression("(Dropdown|TextBox)$"));
        // Guards against a search that finds too little, for instance after a change of object
        // names, which would let the loop below pass with nothing measured.
        ASSERT_GE(editors.size(), 7);
        const QRect viewport = scroll.viewport()->rect();
        for (QWidget* editor : editors) {
            // A drop-down's inner text box can match the name pattern too; it is skipped because
            // the drop-down around it is measured itself.
            if (editor->parentWidget() && editor->parentWidget()->inherits("Lumo::Controls::Core::Dropdown")) continue;
            // Within the page, and within what the scroll bar can bring into the viewport.
            const QRect place(editor->mapTo(scroll.widget(), QPoint(0, 0)), editor->size());
            // The lowest point scrolling can show. A page 500 high in a viewport of 300 scrolls by
            // at most 200, giving 500; QRect's bottom is the last row inside, so up to 499 passes.
            // No such allowance is made sideways, so each editor must fit the viewport's width.
            const int reach = scroll.verticalScrollBar()->maximum() + viewport.height();
            EXPECT_TRUE(place.top() >= 0 && place.bottom() < reach && place.right() < viewport.width())
                << editor->objectName().toStdString() << " stands at " << place.x() << "," << place.y() << " "
                << place.width() << "x" << place.height() << " beyond the reachable " << viewport.width() << "x"
                << reach;
            auto* dropdown = qobject_cast<Dropdown*>(editor);
            if (!dropdown) continue;
            // A face too narrow for its text scrolls it: the caret after the text then stands short
            // of the text's own width.
            QLineEdit* face = dropdown->TextBoxPart();
            // Kept because the loop puts every choice on the face in turn; the original text is
            // set again afterwards.
            const QString shown = dropdown->Text();
            const QAbstractItemModel* items = dropdown->ComboBoxPart()->model();
            for (int row = 0; row < items->rowCount(); ++row) {
                const QString text = items->index(row, 0).data().toString();
                dropdown->SetText(text);
                // Moves the caret behind the last character without selecting anything, which
                // makes a face that is too narrow scroll.
                face->end(false);
                // If the text fits, the caret stands at least the text's width from the left. If
                // 240 pixels of text sit on a face 180 wide, the caret stays within 180 and the
                // check fails.
                EXPECT_GE(face->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                          face->fontMetrics().horizontalAdvance(text))
                    << editor->objectName().toStdString() << " cuts off \"" << text.toStdString() << "\"";
            }
            dropdown->SetText(shown);
        }
    }
}
