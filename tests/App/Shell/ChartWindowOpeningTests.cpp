// The application opens chart windows where a user asks for them: the Charts menu, the File menu's
// Open Chart and chart requests from other programs, each owned by the main window; a failure is told
// to the user and logged, never thrown into the event loop; and the main window's close and the
// application's shut-down ask every chart window in order. The chart windows here are small stand-ins
// made by a test window factory, so that what the application hands them can be checked.
#include "App/App.h"
#include "App/Services/ChartFileStore.h"
#include "App/Services/ChartWindowOpener.h"
#include "App/ViewModels/MainViewModel.h"
#include "App/Views/MainWindow.h"
#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileSerializer.h"
#include "ChartIpc/ChartIpcClient.h"
#include "ChartIpc/ISingleInstanceLock.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.Windows/ChartWindow.h"
#include "Controls.Charts.Windows/IChartWindowFactory.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"
#include "Infrastructure/StartupDataGate.h"
#include "ShellFakes.h"
#include "SwissEphemeris/NatalRecord.h"
#include "TestSupport/Await.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/WindowTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// A named namespace of its own: this folder's test files are compiled in batches.
namespace ChartWindowOpeningTests {
namespace {

namespace VM = Lumo::Controls::Charts::ViewModels;
using Lumo::AppServices::SwissEph::ChartType;
using Lumo::Controls::Charts::IUnsavedChangesWindow;
using Lumo::Controls::Charts::OwnedWindows;
using Lumo::Controls::Charts::UnsavedChangesResolution;

// A chart window stand-in: it shows nothing, remembers its chart and answers the close coordinator
// as the test tells it.
class OpeningChartWindow final : public QWidget,
                                 public Lumo::Controls::Charts::IChartWindow,
                                 public IUnsavedChangesWindow {
public:
    // The window is built without a parent; its owner has to be set later by the code that asked
    // for it. The asked list is borrowed from the factory, so the factory must outlive the window.
    OpeningChartWindow(std::vector<int>* asked, int index) : m_asked(asked), m_index(index) { resize(200, 150); }

    QWidget* Widget() override { return this; }
    // This only remembers the pointer. It takes no ownership, so when a test finds the window as
    // the chart's parent, that link was made by the code that opened the chart.
    void SetDataContext(VM::ChartViewModelBase* viewModel) override { Chart = viewModel; }

    // The index is recorded before the answer is chosen, so a window that cancels still counts as
    // asked. A confirmed window is recorded too, but answers Discard whatever Answer says; a list
    // of asked windows can therefore hold the same index twice after one shut-down.
    QCoro::Task<UnsavedChangesResolution> TryResolveUnsavedChangesAsync() override {
        m_asked->push_back(m_index);
        co_return m_confirmed ? UnsavedChangesResolution::Discard : Answer;
    }
    bool IsCloseConfirmed() const override { return m_confirmed; }
    void SetIsCloseConfirmed(bool value) override { m_confirmed = value; }

    VM::ChartViewModelBase* Chart = nullptr;
    // Proceed lets a close go through, so a test sets this only on the windows that are to discard
    // or cancel. It is read at the moment of asking and can be changed between two closes.
    UnsavedChangesResolution Answer = UnsavedChangesResolution::Proceed;

private:
    std::vector<int>* m_asked;
    int m_index;
    bool m_confirmed = false;
};

class OpeningWindowFactory final : public Lumo::Controls::Charts::IChartWindowFactory {
public:
    // While set, CreateWindow throws before it makes anything, so Made does not grow. Tests set it
    // after Start, which works because the application shares this same factory object.
    bool Fail = false;
    // Entries are never removed, so the size counts the windows ever made and a window's index
    // stays its position here. The QPointer turns null when its window is destroyed, which lets a
    // test prove that a window is gone.
    std::vector<QPointer<OpeningChartWindow>> Made;
    // One list shared by all windows of this factory, in the order they were asked. A test that
    // looks at a second close clears it first.
    std::vector<int> Asked;

    // The index is taken before the window is added: the first window gets 0 while Made is still
    // empty, the second gets 1. Ownership goes to the caller and the factory keeps only the
    // watching pointer.
    std::unique_ptr<Lumo::Controls::Charts::IChartWindow> CreateWindow() override {
        if (Fail) throw Lumo::InvalidOperationException("The chart window could not be created.");
        auto window = std::make_unique<OpeningChartWindow>(&Asked, static_cast<int>(Made.size()));
        Made.emplace_back(window.get());
        return window;
    }
};

// The lock is granted each time, so the application under test starts as the first instance even
// when another copy or another test runs on the same machine.
class OpeningLock final : public Orrivel::Services::ISingleInstanceLock {
public:
    bool TryAcquire() override { return true; }
};

// Runs the event loop until the condition holds or the time is up. The condition is evaluated once
// more for the result, so it must bear being called again after it was true, and a change made by
// the last round of events still counts. A condition that holds at once returns without processing
// events.
bool OpeningWaitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        TestSupport::ProcessEvents();
    return done();
}

// A file that does not exist yet gives an empty string instead of an error, so tests can poll the
// log before its first line has been written.
std::string OpeningReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChartWindowOpeningTest : public ::testing::Test {
protected:
    // The folder, the factory and the dialogs are declared before the application, so they are
    // destroyed after it even if TearDown did not reset it. The chart windows write into the
    // factory's list and need it for as long as they live.
    TestSupport::TempDir dir;
    std::shared_ptr<OpeningWindowFactory> factory = std::make_shared<OpeningWindowFactory>();
    std::shared_ptr<ShellTesting::FakeMessageDialogs> dialogs = std::make_shared<ShellTesting::FakeMessageDialogs>();
    std::unique_ptr<Orrivel::App> app;
    // Whether the application makes its own, real chart windows instead of the stand-ins.
    bool realWindows = false;
    // Replaces the application's close coordinator when set.
    std::shared_ptr<ShellTesting::FakeCloseCoordinator> coordinator;
    // A fresh name for each test keeps test processes that run side by side from sending their
    // chart requests to one another's application.
    QString pipeName = QStringLiteral("orrivel-test-") + QUuid::createUuid().toString(QUuid::Id128);

    // The application with its real services over a fresh data folder; the main window is shown and
    // the start-up data has loaded.
    void Start(QStringList arguments = {}) {
        // The gtest ASSERT macros return from the function without a value, so this helper has to
        // stay void; the application is left in the fixture for the test to use.
        Orrivel::AppOptions options;
        options.Arguments = std::move(arguments);
        options.CreateLock = [] { return std::make_unique<OpeningLock>(); };
        options.DataBaseFolder = dir.Path();
        options.PipeName = pipeName;
        // The pipe server runs only in tests that pass arguments. A test that sends requests with
        // ChartIpcClient must therefore start with some, as the two request tests do with their
        // request file.
        options.StartChartRequestServer = !options.Arguments.isEmpty();
        // The ephemeris check hands back a ready result and the warm-up finishes at once, so
        // neither loads data or delays the start of a test.
        options.InitializeEphemeris = [] { return Lumo::SwissEphemeris::EphemerisDataCheck("/nowhere", {}); };
        options.WarmUp = []() -> QCoro::Task<void> { co_return; };
        options.UpdateCheck = std::make_shared<ShellTesting::FakeUpdateCheck>();
        options.MessageDialogs = dialogs;
        // realWindows and coordinator are read here and nowhere later, so a test has to set them
        // before it calls Start. Left empty, the two options let the application use its own
        // factory and close coordinator.
        if (!realWindows) options.ChartWindowFactory = factory;
        if (coordinator) options.CloseCoordinator = coordinator;
        app = std::make_unique<Orrivel::App>(std::move(options));
        // The order matters: the main window is used only after initialization has completed, and
        // the wait for the start-up data runs the event loop, on which the loading may depend. The
        // last round of events handles what the opening of the gate has queued.
        ASSERT_TRUE(app->OnFrameworkInitializationCompleted());
        TestSupport::ShowAndWait(*app->MainWindow());
        ASSERT_TRUE(OpeningWaitUntil([&] { return app->StartupDataGate().IsOpened(); }));
        TestSupport::ProcessEvents();
    }

    // The application goes first, while the factory, dialogs and data folder it uses still exist.
    // Events it leaves in the queue are then handled here instead of in the next test.
    void TearDown() override {
        app.reset();
        TestSupport::ProcessEvents();
    }

    QWidget& Main() { return *app->MainWindow(); }
    std::filesystem::path LogFile() const { return dir.Path() / "Orrivel" / "Logs" / "Orrivel.log"; }

    // Opens a menu of the menu bar and clicks one of its items, as a user does.
    void ChooseMenuItem(const QString& menuId, const QString& itemId) {
        // The click lands on the place where the menu bar draws the entry, so the whole path from
        // mouse to command is tested, not just the action's trigger.
        auto& bar = TestSupport::Require<QMenuBar>(Main(), "MainMenuBar");
        QAction* menuAction = TestSupport::FindActionByAutomationId(menuId, &Main());
        ASSERT_NE(menuAction, nullptr) << menuId.toStdString();
        TestSupport::Click(bar, bar.actionGeometry(menuAction).center());
        QMenu* menu = menuAction->menu();
        // The menu must be on screen before the item's rectangle is used for the second click; a
        // click sent earlier could miss the item.
        ASSERT_TRUE(OpeningWaitUntil([&] { return menu->isVisible(); })) << menuId.toStdString();
        QAction* item = TestSupport::FindActionByAutomationId(itemId, &Main());
        ASSERT_NE(item, nullptr) << itemId.toStdString();
        // A click on a disabled item does nothing, and the test would then fail much later with a
        // missing window. Checking here names the item that caused it.
        ASSERT_TRUE(item->isEnabled()) << itemId.toStdString();
        TestSupport::Click(*menu, menu->actionGeometry(item).center());
        TestSupport::ProcessEvents();
    }

    // Chooses File > Open Chart and types the path into the file dialog, as a user does.
    void OpenThroughTheFileMenu(const std::filesystem::path& path) {
        // Returns as soon as the dialog has closed. The chart is read and opened after that, so
        // callers wait for a new window or an error box before they check anything.
        ChooseMenuItem("MainWindowFileMenuItem", "OpenChartMenuItem");
        QFileDialog* picker = nullptr;
        // The dialog is found among the application's top-level widgets because the menu command
        // gives the test no pointer to it. Hidden file dialogs are passed over, so one left from
        // an earlier opening is not taken for the new one.
        ASSERT_TRUE(OpeningWaitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) picker = dialog;
            return picker != nullptr;
        }));
        EXPECT_EQ(picker->windowTitle(), "Open Chart");
        // This is the object name Qt gives the name field in its own file dialog. A native dialog
        // of the platform has no such child, so the test needs the Qt one.
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        TestSupport::TypeText(*name, QString::fromStdString(path.string()));
        // Accepting the dialog may delete it, and a plain pointer would then dangle in the wait
        // below. Deleted and merely hidden both count as closed.
        QPointer<QFileDialog> open(picker);
        TestSupport::PressKey(*name, Qt::Key_Return);
        ASSERT_TRUE(OpeningWaitUntil([&] { return !open || !open->isVisible(); }));
    }

    std::vector<OpeningChartWindow*> OpenWindows() {
        std::vector<OpeningChartWindow*> open;
        for (QWidget* window : OwnedWindows::Of(&Main()))
            if (auto* chart = dynamic_cast<OpeningChartWindow*>(window)) open.push_back(chart);
        return open;
    }
};

TEST_F(ChartWindowOpeningTest, TheChartsMenuOpensNatalMundaneAndTransitChartsOwnedByTheMainWindow) {
    Start();
    // The data folder is new and holds no saved records, so the built-in default record is what a
    // new natal or transit chart has to stand on.
    const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
    const auto settings = app->ChartWindows()->Services().ChartSettingsService->Current();

    ChooseMenuItem("ChartsMenuItem", "NewNatalChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 1u);
    // The cast proves the kind of chart: had the menu item opened another kind, the result would
    // be null.
    auto* natal = dynamic_cast<VM::NatalChartViewModel*>(OpenWindows()[0]->Chart);
    ASSERT_NE(natal, nullptr);
    EXPECT_TRUE(OpenWindows()[0]->isVisible());
    EXPECT_EQ(natal->parent(), OpenWindows()[0]) << "the window owns its chart";
    const auto natalParams = natal->BuildParams();
    EXPECT_EQ(natalParams.NatalRecord()->Name(), record->Name());
    EXPECT_EQ(natalParams.NatalDateTime(), record->NatalDateTime());
    EXPECT_FALSE(natalParams.DateTimeUtc().has_value());
    EXPECT_EQ(natalParams.ZodiacSystem(), settings->DefaultZodiacSystem);
    EXPECT_EQ(natalParams.ReferencePlane(), settings->DefaultReferencePlane);
    EXPECT_FALSE(natal->FilePath().has_value()) << "a new chart has no file";
    // Without saved lists the chart takes the default body-list preset of its category (natal charts
    // have no built-in aspect-list presets: their aspect list starts empty).
    EXPECT_FALSE(natal->ChartBodies().empty());

    ChooseMenuItem("ChartsMenuItem", "NewMundaneChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 2u);
    auto* mundane = dynamic_cast<VM::MundaneChartViewModel*>(OpenWindows()[1]->Chart);
    ASSERT_NE(mundane, nullptr);
    // The fresh data folder holds no locations: the chart opens at the built-in location, now.
    EXPECT_EQ(mundane->BuildParams().Location()->Name(), Lumo::SwissEphemeris::Location::Default()->Name());
    ASSERT_TRUE(mundane->BuildParams().DateTimeUtc().has_value());
    // The Julian day of the Unix epoch is 2440587.5, and a day has 86400 seconds: 43200 seconds
    // after the epoch give 2440588.0. The tolerance of 1/24 day is one hour, which absorbs the
    // time the test takes but catches a zone offset of more than an hour applied the wrong way.
    const double nowJulianDay = 2440587.5 + QDateTime::currentSecsSinceEpoch() / 86400.0;
    EXPECT_NEAR(mundane->BuildParams().DateTimeUtc()->JulianDayNbr(), nowJulianDay, 1.0 / 24);

    // The toolbar's button does the same as the menu item.
    TestSupport::Click(TestSupport::Require<QPushButton>(Main(), "NewTransitChartButton"));
    TestSupport::ProcessEvents();
    ASSERT_EQ(OpenWindows().size(), 3u);
    auto* transit = dynamic_cast<VM::TransitChartViewModel*>(OpenWindows()[2]->Chart);
    ASSERT_NE(transit, nullptr);
    EXPECT_EQ(transit->BuildParams().NatalRecord()->Name(), record->Name());
    EXPECT_EQ(transit->BuildParams().NatalDateTime(), record->NatalDateTime());
    EXPECT_EQ(transit->BuildParams().Location()->Name(), Lumo::SwissEphemeris::Location::Default()->Name());

    // Every chart got the application's one services record, with its seams filled.
    const VM::ChartWindowServices& services = app->ChartWindows()->Services();
    // The services have different types, so their addresses are cast to plain pointers to fit in
    // one list. A null one fails the check and prints the whole record, which shows which service
    // was left out.
    for (auto* field : {static_cast<const void*>(services.ChartCalculator.get()),
                        static_cast<const void*>(services.BodiesPresetManager.get()),
                        static_cast<const void*>(services.ClipboardService.get()),
                        static_cast<const void*>(services.TransitSearchService.get()),
                        static_cast<const void*>(services.ChartFileService.get()),
                        static_cast<const void*>(services.SecondaryProgressionService.get()),
                        static_cast<const void*>(services.Timers.get()),
                        static_cast<const void*>(services.Presentation.get()),
                        static_cast<const void*>(services.ListEditors.get())})
        EXPECT_NE(field, nullptr) << services.ToString();
    EXPECT_TRUE(transit->SupportsBodyDrag()) << "a transit chart can be dragged: it has the search service";
}

TEST_F(ChartWindowOpeningTest, TheDirectedChartKindsOpenFromTheirMenuItemsAndButtons) {
    Start();
    // The items are looked up without opening the menu, so this first part checks only that they
    // exist and are enabled. The clicks further down show that they work.
    for (const char* id : {"NewPrimaryDirectionsChartMenuItem", "NewSolarArcDirectionsChartMenuItem",
                           "NewSecondaryProgressionsChartMenuItem", "NewNatalChartMenuItem"}) {
        QAction* item = TestSupport::FindActionByAutomationId(id, &Main());
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->isEnabled()) << id;
    }
    for (const char* id : {"NewPrimaryDirectionsChartButton", "NewSolarArcDirectionsChartButton",
                           "NewSecondaryProgressionsChartButton"})
        EXPECT_TRUE(TestSupport::Require<QPushButton>(Main(), id).isEnabled()) << id;
    // Menu item, toolbar button and menu item are used in turn, so both ways are covered. The
    // order fixes the indexes below: primary directions 0, solar arc 1, secondary progressions 2.
    ChooseMenuItem("ChartsMenuItem", "NewPrimaryDirectionsChartMenuItem");
    TestSupport::Click(TestSupport::Require<QPushButton>(Main(), "NewSolarArcDirectionsChartButton"));
    TestSupport::ProcessEvents();
    ChooseMenuItem("ChartsMenuItem", "NewSecondaryProgressionsChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 3u);
    EXPECT_NE(dynamic_cast<VM::PrimaryDirectionsChartViewModel*>(OpenWindows()[0]->Chart), nullptr);
    auto* solarArc = dynamic_cast<VM::SolarArcDirectionsChartViewModel*>(OpenWindows()[1]->Chart);
    ASSERT_NE(solarArc, nullptr);
    // A new directed chart stands on the default record, directed to now, on the ecliptic.
    EXPECT_EQ(solarArc->BuildParams().NatalRecord()->Name(), Lumo::SwissEphemeris::NatalRecord::Default()->Name());
    EXPECT_EQ(solarArc->ReferencePlane(), Lumo::SwissEphemeris::ReferencePlane::Ecliptic);
    EXPECT_NE(dynamic_cast<VM::SecondaryProgressionsChartViewModel*>(OpenWindows()[2]->Chart), nullptr);
}

TEST_F(ChartWindowOpeningTest, OpenChartInTheFileMenuReopensASavedChartMarkedSavedAndInFront) {
    Start();
    ChooseMenuItem("ChartsMenuItem", "NewTransitChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 1u);
    // The state is captured before the file is written and serves twice: as the content of the
    // file and as what the reopened chart is compared with at the end.
    const Lumo::Controls::Charts::ChartWindowState saved = OpenWindows()[0]->Chart->CaptureState();
    const std::filesystem::path path = dir.Path() / "Transit of today.orrivel";
    Orrivel::Services::ChartFileStore store(nullptr);
    TestSupport::Await(store.WriteAsync(path.string(), Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(saved)));

    OpenThroughTheFileMenu(path);
    // The chart that was saved stays open, so the reopened one is the second window.
    ASSERT_TRUE(OpeningWaitUntil([&] { return OpenWindows().size() == 2; }));

    OpeningChartWindow* reopened = OpenWindows()[1];
    auto* chart = dynamic_cast<VM::TransitChartViewModel*>(reopened->Chart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->FilePath(), path.string());
    EXPECT_FALSE(chart->IsDirty()) << "a chart opens clean";
    EXPECT_FALSE(chart->ShouldPromptToSaveChanges());
    // Window activation comes back from the window system as an event, so the active window is
    // waited for and not read once.
    EXPECT_TRUE(OpeningWaitUntil([&] { return QApplication::activeWindow() == reopened; }))
        << "the reopened chart comes to the front";
    EXPECT_NE(chart->Title().find("Transit of today"), std::string::npos) << chart->Title();
    // Comparing the serialized documents covers all that a chart file stores, without a check for
    // each field, and a difference shows up as readable text.
    EXPECT_EQ(Orrivel::ChartFiles::ChartFileSerializer::Serialize(
                  Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(chart->CaptureState())),
              Orrivel::ChartFiles::ChartFileSerializer::Serialize(
                  Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(saved)))
        << "the same chart comes back";
    EXPECT_TRUE(dialogs->Boxes.empty());
}

TEST_F(ChartWindowOpeningTest, ChartRequestsOpenTheirChartsAndFailedOnesAreOnlyLogged) {
    const std::string location =
        R"({"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112})";
    // The request has an empty body list but its own aspect angles. This shows both rules at once:
    // the empty list is filled with defaults, while the angles 0, 90 and 180 are kept as sent.
    const std::string request =
        R"({"SchemaVersion":1,"RequestType":"mundane-now","Mundane":{"Params":{"LocalDateTime":"2024-03-20T10:15:30",)"
        R"("DateTimeUtc":null,"Location":)" + location +
        R"(,"ZodiacSystem":0,"CoordinateOrigin":0,"ReferencePlane":0},"Bodies":[],"AspectAngles":[0,90,180]}})";
    const std::filesystem::path requestFile = dir.Path() / "request.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the application reads it in Start.
    std::ofstream(requestFile) << request;
    Start({QStringLiteral("--chart-request"), QString::fromStdString(requestFile.string())});

    ASSERT_TRUE(OpeningWaitUntil([&] { return OpenWindows().size() == 1; }));
    auto* mundane = dynamic_cast<VM::MundaneChartViewModel*>(OpenWindows()[0]->Chart);
    ASSERT_NE(mundane, nullptr);
    EXPECT_EQ(mundane->BuildParams().Location()->Name(), "Berlin");
    EXPECT_EQ(mundane->AspectAngleList(), (std::vector<double>{0, 90, 180}));
    EXPECT_FALSE(mundane->ChartBodies().empty()) << "an empty body list takes the defaults";

    // A burst of requests, sent over the pipe as second starts do, that cannot get their windows: the
    // log records each, no modal box stacks up over the main window, and the application goes on.
    factory->Fail = true;
    constexpr int burst = 3;
    // Each request is awaited before the next is sent, and a true result is needed for each: a
    // request that never arrived could leave no line in the log, and the count below would never
    // be reached.
    for (int i = 0; i < burst; ++i)
        ASSERT_TRUE(TestSupport::Await(Lumo::ChartIpc::ChartIpcClient::TrySendAsync(
            QString::fromStdString(request), std::chrono::milliseconds(3000), {}, pipeName)));
    const std::string failed = "Chart request mundane-now could not open its chart window";
    // The log is read again at each call because the application is still writing it. The search
    // goes on one character after each match, so three failed requests give three.
    const auto failures = [&] {
        const std::string log = OpeningReadFile(LogFile());
        int count = 0;
        for (auto at = log.find(failed); at != std::string::npos; at = log.find(failed, at + 1)) ++count;
        return count;
    };
    // The wait ends only at exactly three lines: a request logged twice would take the count past
    // the target and fail the test.
    ASSERT_TRUE(OpeningWaitUntil([&] { return failures() == burst; })) << failures();
    // A message box might be queued behind the log line. One more round of events gives it the
    // chance to appear before the dialogs are checked.
    TestSupport::ProcessEvents();
    EXPECT_TRUE(dialogs->Boxes.empty()) << dialogs->Boxes.size() << " boxes";
    EXPECT_EQ(OpenWindows().size(), 1u) << "no half-made window is left";
    EXPECT_TRUE(Main().isVisible());
}

TEST_F(ChartWindowOpeningTest, ARequestWithoutItsPlaceOrRecordIsRefusedBeforeAChartIsBuilt) {
    // Another program's request with empty parameters: the application logs it and goes on.
    const std::filesystem::path requestFile = dir.Path() / "empty.json";
    // The parameters object is there but has no members, so the request can be read and the
    // refusal comes from the missing location, as the log line checked below says.
    std::ofstream(requestFile) << R"({"SchemaVersion":1,"Mundane":{"Params":{}}})";
    Start({QStringLiteral("--chart-request"), QString::fromStdString(requestFile.string())});
    ASSERT_TRUE(OpeningWaitUntil([&] { return OpeningReadFile(LogFile()).find("could not open its chart window") !=
                                              std::string::npos; }));
    EXPECT_NE(OpeningReadFile(LogFile()).find("The chart has no location."), std::string::npos);
    ASSERT_TRUE(TestSupport::Await(Lumo::ChartIpc::ChartIpcClient::TrySendAsync(
        QStringLiteral(R"({"SchemaVersion":1,"Transit":{"Params":{"Location":null,"NatalRecord":null}}})"),
        std::chrono::milliseconds(3000), {}, pipeName)));
    // The first and the last match differ only when the text stands in the log at least twice,
    // once for the file and once for the piped request. With no match both searches give npos,
    // which are equal, so the wait goes on.
    ASSERT_TRUE(OpeningWaitUntil([&] {
        const std::string log = OpeningReadFile(LogFile());
        return log.find("could not open its chart window") != log.rfind("could not open its chart window");
    }));
    EXPECT_TRUE(factory->Made.empty()) << "no chart and no window was made";
    EXPECT_TRUE(dialogs->Boxes.empty());
    EXPECT_TRUE(Main().isVisible());

    // The opener itself refuses each missing member by name.
    namespace SE = Lumo::SwissEphemeris;
    const auto record = SE::NatalRecord::Default();
    const SE::WallClockDateTime moment(2024, 3, 20, 10, 15, 30);
    struct Case {
        const char* member;
        std::function<void()> open;
    };
    // Each case leaves out exactly one thing: a mundane chart without a location, a transit chart
    // with a record but no location, and a transit chart with a location but no record. The name
    // in the exception can therefore be tied to that one member.
    const std::vector<Case> cases{
        {"Location",
         [&] {
             app->ChartWindows()->ShowMundaneChart(
                 Lumo::ChartContracts::MundaneChartParams(moment, nullptr, SE::ZodiacSystem::Tropical,
                                                          SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic),
                 nullptr, nullptr, std::nullopt);
         }},
        {"Location",
         [&] {
             app->ChartWindows()->ShowTransitChart(
                 Lumo::ChartContracts::TransitChartParams(moment, nullptr, SE::ZodiacSystem::Tropical,
                                                          SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic,
                                                          record, record->NatalDateTime()),
                 nullptr, nullptr, nullptr, std::nullopt);
         }},
        {"NatalRecord", [&] {
             // The natal moment is still passed, so the record alone is missing and the moment
             // does not stand in for it.
             app->ChartWindows()->ShowTransitChart(
                 Lumo::ChartContracts::TransitChartParams(moment, SE::Location::Default(), SE::ZodiacSystem::Tropical,
                                                          SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic,
                                                          nullptr, record->NatalDateTime()),
                 nullptr, nullptr, nullptr, std::nullopt);
         }}};
    for (const Case& c : cases) {
        try {
            c.open();
            // Reached only when the call did not throw. It records a failure and lets the loop go
            // on to the other cases; an exception of another type is not caught here and fails the
            // test.
            ADD_FAILURE() << c.member << " missing was accepted";
        } catch (const Lumo::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), c.member);
        }
    }
    EXPECT_TRUE(factory->Made.empty());
}

TEST_F(ChartWindowOpeningTest, AChartFileWithoutItsPlaceIsReportedAsNotOpened) {
    Start();
    ChooseMenuItem("ChartsMenuItem", "NewMundaneChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 1u);
    const std::filesystem::path path = dir.Path() / "No place.orrivel";
    Orrivel::Services::ChartFileStore store(nullptr);
    TestSupport::Await(store.WriteAsync(
        path.string(), Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(OpenWindows()[0]->Chart->CaptureState())));
    std::string text = OpeningReadFile(path);
    // The location is a flat object, so the first closing brace after its key ends it. The key and
    // the object are replaced together: "Location":{"Name":"X"},"Height":0 becomes
    // "Location":null,"Height":0, and the file stays valid JSON.
    const auto at = text.find("\"Location\":");
    ASSERT_NE(at, std::string::npos);
    const auto end = text.find('}', at);
    text.replace(at, end + 1 - at, "\"Location\":null");
    // The old file is truncated, since the new text is shorter and would otherwise leave the old
    // end behind it.
    std::ofstream(path, std::ios::trunc) << text;

    OpenThroughTheFileMenu(path);
    ASSERT_TRUE(OpeningWaitUntil([&] { return !dialogs->Boxes.empty(); }));
    EXPECT_EQ(dialogs->Boxes[0].Message.toStdString(),
              "The following error occurred while opening the chart:\r\nThe chart has no location.");
    EXPECT_EQ(OpenWindows().size(), 1u) << "only the first chart is open";
    EXPECT_TRUE(Main().isVisible());
    // The main view model logs under the full name of its type, as every logger but the shell's own.
    EXPECT_NE(OpeningReadFile(LogFile()).find(" [ERR] Orrivel.ViewModels.MainViewModel: Chart file " + path.string() +
                                              " could not be opened"),
              std::string::npos)
        << OpeningReadFile(LogFile());
}

TEST_F(ChartWindowOpeningTest, AFailureToOpenANewChartIsReportedToTheUserAndLogged) {
    Start();
    // Set after Start, so the application comes up as usual and only the opening of the chart
    // fails.
    factory->Fail = true;
    ChooseMenuItem("ChartsMenuItem", "NewNatalChartMenuItem");
    ASSERT_TRUE(OpeningWaitUntil([&] { return !dialogs->Boxes.empty(); }));
    EXPECT_EQ(dialogs->Boxes[0].Title, "Error");
    EXPECT_EQ(dialogs->Boxes[0].Message.toStdString(),
              "The following error occurred while opening a new chart:\r\nThe chart window could not be created.");
    // The box must belong to the main window, the one the user clicked in, since no chart window
    // came into being.
    EXPECT_EQ(dialogs->Boxes[0].Owner, &Main());
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_NE(OpeningReadFile(LogFile()).find("Opening a new chart failed"), std::string::npos);
    EXPECT_TRUE(Main().isVisible());
}

TEST_F(ChartWindowOpeningTest, ASavedPrimaryDirectionsChartOpensItsWindow) {
    Start();
    const auto record = Lumo::SwissEphemeris::NatalRecord::Default();
    namespace SE = Lumo::SwissEphemeris;
    const Lumo::ChartContracts::NatalChartParams natal(record, record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                       SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
    // The state is put together by hand, not captured from an open chart. The file is thus the
    // only source of the window, and the count of windows goes from none to one.
    const Lumo::Controls::Charts::ChartWindowState state = Lumo::Controls::Charts::PrimaryDirectionsChartWindowState(
        Lumo::Controls::Charts::ChartDisplayState(Lumo::ChartContracts::ChartOrientation{}, std::nullopt,
                                                  Lumo::ChartContracts::CoordinateDisplayFormat{}, false, false,
                                                  Lumo::ChartContracts::ParallelAspectDisplay::None,
                                                  Lumo::Controls::Charts::TimeStepUnit::Days),
        Lumo::ChartContracts::PrimaryDirectionsChartParams(
            natal, SE::PrimaryDirectionSettings(SE::DirectionMethod{}, SE::DirectionFrame{}, SE::DirectionLatitudeMode{},
                                                SE::ConverseDefinition{}, SE::DirectionKey::UserDefined, 1.0,
                                                SE::YearReckoning{})),
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90);
    const std::filesystem::path path = dir.Path() / "Directions.orrivel";
    Orrivel::Services::ChartFileStore store(nullptr);
    TestSupport::Await(store.WriteAsync(path.string(), Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(state)));

    OpenThroughTheFileMenu(path);
    ASSERT_TRUE(OpeningWaitUntil([&] { return OpenWindows().size() == 1; }));
    EXPECT_TRUE(dialogs->Boxes.empty());
    // A failed opening would show in a box or in the log, so both are checked.
    EXPECT_EQ(OpeningReadFile(LogFile()).find("could not be opened"), std::string::npos);
}

TEST_F(ChartWindowOpeningTest, AChartThatCannotBeShownLeavesNoHalfMadeWindowAndItsChartIsDisposed) {
    Start();
    // The main window has been hidden: it can own no window.
    Main().hide();
    // The opener is called directly, not through the menu, so the exception reaches the test; the
    // menu path would turn it into a message box.
    EXPECT_THROW(app->ChartWindows()->ShowNewChart(ChartType::Natal, &Main()), Lumo::InvalidOperationException);
    // The window was made before the opening failed. This is the harder case compared with Fail,
    // where nothing exists yet and nothing has to be cleaned up.
    ASSERT_EQ(factory->Made.size(), 1u);
    TestSupport::ProcessEvents();
    EXPECT_TRUE(factory->Made[0].isNull()) << "the window made for the chart is gone";
    EXPECT_TRUE(OpenWindows().empty());
}

TEST_F(ChartWindowOpeningTest, ClosingTheMainWindowOrShuttingDownAsksEveryChartWindowInOrder) {
    Start();
    for (int i = 0; i < 3; ++i)
        ChooseMenuItem("ChartsMenuItem", "NewNatalChartMenuItem");
    ASSERT_EQ(OpenWindows().size(), 3u);
    auto windows = OpenWindows();

    // The user closes the main window and cancels at the second chart: the third is not asked and
    // everything stays open.
    windows[0]->Answer = UnsavedChangesResolution::Discard;
    // Window 0 answers Discard and is passed, window 1 cancels and ends the round, so the list is
    // 0, 1 and window 2 is never reached. Window 0 must not stay confirmed, or its changes would
    // be dropped without a question at the next close.
    windows[1]->Answer = UnsavedChangesResolution::Cancel;
    Main().close();
    TestSupport::ProcessEvents();
    EXPECT_EQ(factory->Asked, (std::vector<int>{0, 1}));
    EXPECT_TRUE(Main().isVisible());
    for (auto* window : windows) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->IsCloseConfirmed()) << "a cancel leaves no window confirmed";
    }

    // The session asks the application to end: each chart is asked again, in order; with no cancel the
    // main window closes with its charts.
    factory->Asked.clear();
    // Window 0 still answers Discard from the first round and window 2 has its default, so now
    // nothing stops the round.
    windows[1]->Answer = UnsavedChangesResolution::Proceed;
    TestSupport::Await(app->ResolveUnsavedChartsThenShutdownAsync());
    ASSERT_TRUE(OpeningWaitUntil([&] { return !Main().isVisible(); }));
    ASSERT_GE(factory->Asked.size(), 3u);
    EXPECT_EQ(std::vector<int>(factory->Asked.begin(), factory->Asked.begin() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(windows[0]->IsCloseConfirmed()) << "the discarded chart closes without asking again";
    for (auto* window : windows)
        EXPECT_FALSE(window->isVisible());
}

TEST_F(ChartWindowOpeningTest, RealChartWindowsAskAboutUnsavedChangesWhenTheMainWindowCloses) {
    realWindows = true;
    Start();
    ChooseMenuItem("ChartsMenuItem", "NewMundaneChartMenuItem");
    auto chartWindows = [&] {
        std::vector<Lumo::Controls::Charts::ChartWindow*> found;
        for (QWidget* window : OwnedWindows::Of(&Main()))
            if (auto* chart = qobject_cast<Lumo::Controls::Charts::ChartWindow*>(window)) found.push_back(chart);
        return found;
    };
    ASSERT_EQ(chartWindows().size(), 1u);
    const std::filesystem::path path = dir.Path() / "Mundane.orrivel";
    Orrivel::Services::ChartFileStore store(nullptr);
    // The file is written past the chart, which does not learn of it. To itself it is still a new
    // chart that was never saved, and it may close without a question.
    TestSupport::Await(store.WriteAsync(
        path.string(), Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(chartWindows()[0]->DataContext()->CaptureState())));
    chartWindows()[0]->close();
    TestSupport::ProcessEvents();
    ASSERT_TRUE(chartWindows().empty()) << "a never-saved chart closes without a question";
    EXPECT_TRUE(dialogs->Questions.empty());

    // Reopened, then changed with the keyboard: the chart now has unsaved changes.
    OpenThroughTheFileMenu(path);
    ASSERT_TRUE(OpeningWaitUntil([&] { return chartWindows().size() == 1; }));
    Lumo::Controls::Charts::ChartWindow* chart = chartWindows()[0];
    TestSupport::ShowAndWait(*chart);
    // A chart that opened dirty would make the key press below prove nothing, so the clean state
    // is checked first.
    ASSERT_FALSE(chart->DataContext()->IsDirty());
    TestSupport::PressKey(*chart, Qt::Key_Plus);
    ASSERT_TRUE(OpeningWaitUntil([&] { return chart->DataContext()->IsDirty(); })) << "the moment stepped forward";

    // The main window's close asks it; Cancel keeps both open.
    Main().close();
    ASSERT_TRUE(OpeningWaitUntil([&] { return !dialogs->Questions.empty(); }));
    EXPECT_EQ(dialogs->Questions[0].Title, "Unsaved Changes");
    EXPECT_EQ(dialogs->Questions[0].Message, "Would you like to save your changes before closing?");
    TestSupport::ProcessEvents();
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(chartWindows().size(), 1u);

    // No: the main window closes with the chart window, whose chart is disposed.
    QPointer<Lumo::Controls::Charts::ChartWindow> closing(chart);
    dialogs->YesNoCancelAnswer = Lumo::MessageDialogs::MessageDialogResponse::No;
    Main().close();
    ASSERT_TRUE(OpeningWaitUntil([&] { return !Main().isVisible(); }));
    // One question belongs to the cancelled close and one to this one. A third would mean that the
    // window asked again when its owner closed it.
    EXPECT_EQ(dialogs->Questions.size(), 2u);
    ASSERT_TRUE(OpeningWaitUntil([&] { return closing.isNull(); })) << "the chart window closed and went";
}

TEST_F(ChartWindowOpeningTest, TheMainWindowsOwnCloseDoesNotAskAChartAgain) {
    // The coordinator has been through the charts already (it answers at once here); a chart that
    // turned dirty after its answer closes with its owner without asking a second time.
    realWindows = true;
    // It has to be set before Start, which passes it to the application. Since this coordinator
    // asks no chart, a question that still appears can only come from the chart window's own
    // close.
    coordinator = std::make_shared<ShellTesting::FakeCloseCoordinator>();
    Start();
    const std::filesystem::path path = dir.Path() / "Mundane.orrivel";
    ChooseMenuItem("ChartsMenuItem", "NewMundaneChartMenuItem");
    auto* first = qobject_cast<Lumo::Controls::Charts::ChartWindow*>(OwnedWindows::Of(&Main()).at(0));
    ASSERT_NE(first, nullptr);
    Orrivel::Services::ChartFileStore store(nullptr);
    TestSupport::Await(store.WriteAsync(
        path.string(), Orrivel::ChartFiles::ChartDocumentMapper::ToDocument(first->DataContext()->CaptureState())));
    first->close();
    TestSupport::ProcessEvents();
    OpenThroughTheFileMenu(path);
    // The first window was closed above, so the one owned window is the reopened chart, which has
    // a file and can therefore have unsaved changes.
    ASSERT_TRUE(OpeningWaitUntil([&] { return OwnedWindows::Of(&Main()).size() == 1; }));
    auto* chart = qobject_cast<Lumo::Controls::Charts::ChartWindow*>(OwnedWindows::Of(&Main()).at(0));
    ASSERT_NE(chart, nullptr);
    TestSupport::ShowAndWait(*chart);
    TestSupport::PressKey(*chart, Qt::Key_Plus);
    // The test means something only if the chart would ask when closed by itself, so this is made
    // certain before the main window closes.
    ASSERT_TRUE(OpeningWaitUntil([&] { return chart->DataContext()->ShouldPromptToSaveChanges(); }));

    QPointer<Lumo::Controls::Charts::ChartWindow> closing(chart);
    Main().close();
    ASSERT_TRUE(OpeningWaitUntil([&] { return !Main().isVisible(); }));
    // The window may already be destroyed or just hidden at this point; either one shows that it
    // closed with its owner.
    ASSERT_TRUE(OpeningWaitUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    TestSupport::ProcessEvents();
    EXPECT_EQ(coordinator->Calls, 1);
    EXPECT_TRUE(dialogs->Questions.empty()) << "asked again: " << dialogs->Questions.size();
}

} // namespace
} // namespace ChartWindowOpeningTests
