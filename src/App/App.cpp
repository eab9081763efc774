/*
 * Starts the application and ties its services together. OnFrameworkInitializationCompleted takes
 * the single-instance lock, fills the Registry through BuildServices, starts the ephemeris,
 * creates the theme, then builds the chart window opener, the main view model, the main window and
 * the request server in that order. Loading waits for the window's Loaded signal, which detaches
 * InitializeApplicationAsync; that hands LoadStartupDataAsync and the reporting coroutines to
 * StartupSequence. Parts built before the main window hold lambdas that read m_mainWindow when
 * called. Several fields of m_options, when set, replace the default lock, services or loads.
 */
#include "App/App.h"

#include "App/Resources/AppTheme.h"
#include "App/Services/ChartFileService.h"
#include "App/Services/ChartFileStore.h"
#include "App/Services/ChartWindowFactory.h"
#include "App/Services/ChartWindowOpener.h"
#include "App/Services/OwnedChartWindowsCloseCoordinator.h"
#include "App/Services/PrimaryDirectionService.h"
#include "App/Services/SecondaryProgressionService.h"
#include "App/Services/SolarArcDirectionService.h"
#include "App/Services/TransitSearchService.h"
#include "App/Services/FileDialogStorageProvider.h"
#include "App/Services/SettingsWindowLauncher.h"
#include "App/Services/ShowWindowService.h"
#include "App/Services/WindowSettingsService.h"
#include "App/ViewModels/MainViewModel.h"
#include "App/Views/MainWindow.h"
#include "AppServices.Core/ApplicationVersion.h"
#include "AppServices.Core/PresetServiceCollection.h"
#include "AppServices.SwissEph/ChartAspectSettingsCatalog.h"
#include "AppServices.SwissEph/ChartPresetRegistration.h"
#include "AppServices.SwissEph/ChartSettingsService.h"
#include "AppServices.SwissEph/ReferenceData/LocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/LocationsExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsExchangeService.h"
#include "ChartIpc/ChartRequestServer.h"
#include "ChartIpc/NamedMutexSingleInstanceLock.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/Exceptions.h"
#include "Common/SystemTimeProvider.h"
#include "Common/TaskGuard.h"
#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"
#include "Controls.Charts.ViewModels/IClipboardService.h"
#include "Controls.Core/TabControlBehavior.h"
#include "DialogServices/DialogPlacement.h"
#include "Dialogs.Core/DialogConfirmationPrompt.h"
#include "Dialogs.Core/DialogPresetSaveErrorNotifier.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "Infrastructure/AppDataService.h"
#include "Infrastructure/FileLoggerProvider.h"
#include "Infrastructure/LastResortExceptionHandlers.h"
#include "Infrastructure/StartupDataGate.h"
#include "Infrastructure/ThemeSettingsService.h"
#include "Infrastructure/UpdateCheckService.h"
#include "MessageDialogs/OperationFailureReporter.h"
#include "App/Services/ReferenceEditorLauncher.h"
#include "Dialogs.SwissEph/Services/ShowAmbiguousTimeDialogService.h"
#include "MessageDialogs/ShowMessageDialogService.h"
#include "PresentationServices/Theming/ThemeManager.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QApplication>
#include <QClipboard>
#include <QNetworkAccessManager>
#include <QSessionManager>
#include <QThread>

#include <algorithm>

namespace Orrivel {

using namespace Lumo;
namespace SwissEph = Lumo::AppServices::SwissEph;

namespace {
// Non-owning; set by the constructor and cleared by the destructor, so App::Current answers null
// outside an App's lifetime.
App* g_current = nullptr;

// The chart view models copy through the shell's clipboard service.
class ChartClipboard final : public Controls::Charts::ViewModels::IClipboardService {
public:
    explicit ChartClipboard(std::shared_ptr<Services::ClipboardService> clipboard) : m_clipboard(std::move(clipboard)) {}
    // The text is taken by value, so it lives in the coroutine frame and the caller's string need
    // not outlast the call.
    QCoro::Task<void> SetTextAsync(std::string text) override {
        // fromStdString reads the bytes as UTF-8. The task stays in a named local until it has
        // been awaited.
        auto set = m_clipboard->SetTextAsync(QString::fromStdString(text));
        co_await set;
    }

private:
    std::shared_ptr<Services::ClipboardService> m_clipboard;
};

} // namespace

// Every singleton of the process, in registration order.
struct App::Registry {
    // Declared first, so this pointer is released after the other members; the settings and
    // reference-data services are built from a reference to the object.
    std::shared_ptr<Infrastructure::AppDataService> AppData;
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> MessageDialogs;
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> FailureReporter;
    std::shared_ptr<AppServices::Core::Interfaces::IConfirmationPrompt> ConfirmationPrompt;
    std::shared_ptr<AppServices::Core::Interfaces::IPresetSaveErrorNotifier> PresetSaveErrorNotifier;
    std::shared_ptr<Services::ShowWindowService> Windows;
    std::shared_ptr<GeoTimeZone::ITimeZoneLookup> TimeZones;
    std::shared_ptr<SwissEph::ReferenceData::LocationsDataService> Locations;
    std::shared_ptr<SwissEph::ReferenceData::LocationsExchangeService> LocationsExchange;
    std::shared_ptr<SwissEph::ReferenceData::NatalRecordsDataService> NatalRecords;
    std::shared_ptr<SwissEph::ReferenceData::NatalRecordsExchangeService> NatalRecordsExchange;
    std::shared_ptr<Dialogs::SwissEph::Services::ShowAmbiguousTimeDialogService> AmbiguousTimeDialogs;
    // Assigned after Windows, which therefore looks this member up through a Registry pointer at
    // the time of the call instead of copying it.
    std::shared_ptr<Services::ReferenceEditorLauncher> ReferenceEditors;
    std::shared_ptr<Infrastructure::ThemeSettingsService> ThemeSettings;
    std::shared_ptr<Services::WindowSettingsService> WindowSettings;
    std::shared_ptr<SwissEph::ChartSettingsService> ChartSettings;
    std::shared_ptr<Services::ChartFileStore> ChartFileStore;
    std::shared_ptr<Services::ChartFileService> ChartFileService;
    std::shared_ptr<SwissEph::ChartAspectSettingsCatalog> AspectSettings;
    std::shared_ptr<AppServices::Core::PresetServiceCollection> PresetServices;
    std::shared_ptr<AppServices::Core::PresetRegistration<SwissEph::ChartAspectsPreset>> AspectPresets;
    std::shared_ptr<AppServices::Core::PresetRegistration<SwissEph::SelectableBodiesPreset>> BodyPresets;
    std::shared_ptr<Infrastructure::Interfaces::IUpdateCheckService> UpdateCheck;
    std::shared_ptr<Services::DocumentHandlerService> Documentation;
    std::shared_ptr<Services::ClipboardService> Clipboard;
    // BuildServices only constructs it; Initialize is called later, in step 5, unless
    // m_options.InitializeEphemeris takes its place.
    std::shared_ptr<SwissEphemeris::EphemerisLifetime> Ephemeris;
    // The chart engine's services and the chart windows.
    std::shared_ptr<ChartEngine::ChartCalculator> ChartCalculator;
    std::shared_ptr<Services::TransitSearchService> TransitSearch;
    std::shared_ptr<Services::PrimaryDirectionService> PrimaryDirections;
    std::shared_ptr<Services::SolarArcDirectionService> SolarArcDirections;
    std::shared_ptr<Services::SecondaryProgressionService> SecondaryProgressions;
    // Null until BuildChartWindows runs, because it needs a pointer to the theme, which is created
    // after BuildServices.
    std::shared_ptr<Controls::Charts::ViewModels::ChartPresentation> ChartPresentation;
    // Also null until BuildChartWindows; it must be set before the main view model and the request
    // server copy it.
    std::shared_ptr<Services::ChartWindowOpener> ChartWindows;
    std::shared_ptr<Services::Interfaces::IChartWindowCloseCoordinator> CloseCoordinator;
};

App::App(AppOptions options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    // The App constructed last becomes the current one.
    g_current = this;
}

std::shared_ptr<Services::ChartWindowOpener> App::ChartWindows() const {
    // Null before BuildServices, and still null between BuildServices and BuildChartWindows.
    return m_services ? m_services->ChartWindows : nullptr;
}

App::~App() {
    // Covers an App destroyed without aboutToQuit having fired. The server goes first because it
    // was given the window opener and a callback into this object.
    if (m_chartRequestServer) m_chartRequestServer->Dispose();
    // The window was built with a raw pointer to the view model, so it must be deleted before the
    // view model is released. Deleting null, when no window was built, does nothing.
    delete m_mainWindow.data();
    m_mainViewModel.reset();
    // If another App was constructed in the meantime, its registration is left in place.
    if (g_current == this) g_current = nullptr;
}

App* App::Current() {
    return g_current;
}

// Null until step 8 of OnFrameworkInitializationCompleted has built the window.
Views::MainWindow* App::MainWindow() const {
    return m_mainWindow.data();
}

void App::Initialize() {
    QCoreApplication::setApplicationName(ApplicationName);
}

std::shared_ptr<Logging::ILogger> App::Logger(const std::string& category) const {
    // The factory exists once BuildServices has assigned it; a caller that comes earlier gets a
    // null logger and need not test for one.
    return m_loggerFactory ? m_loggerFactory->CreateLogger(category) : Logging::NullLogger::Instance();
}

// Returns false when another instance holds the lock; services, theme and window are then not
// built. Returns true once everything is connected, with the data load still to come. The steps
// depend on each other's results, so their order matters.
bool App::OnFrameworkInitializationCompleted() {
    // 1. One primary instance per user; a second start hands its request over and ends.
    m_lock = m_options.CreateLock ? m_options.CreateLock() : Services::OrrivelSingleInstance::CreatePlatformLock();
    // A null lock counts as acquired, so the start goes on without a single-instance check.
    if (m_lock && !m_lock->TryAcquire()) {
        if (m_options.ForwardAndShutdown)
            m_options.ForwardAndShutdown(m_options.Arguments);
        else
            Services::OrrivelSingleInstance::ForwardAndShutdown(
                Services::DesktopLifetime{m_options.Arguments, [](int code) { QCoreApplication::exit(code); }});
        return false;
    }

    // 2. Shift+Tab from a tab page's first control reaches its tab header.
    Controls::Core::TabControlBehavior::Initialize();

    // 3. Services; 4. the last-resort handlers with the shell's logger.
    BuildServices();
    // Must follow BuildServices: before it, Logger would return the null logger and the handlers
    // installed next would write nowhere.
    m_logger = Logger(LogCategory);
    Infrastructure::LastResortExceptionHandlers::Install(m_logger);

    // 5. Ephemeris. A failure is logged here and reported once the main window is up; the application
    // keeps running (calculations then fail with their own message).
    try {
        // The result is kept for WarnOfMissingEphemerisFilesAsync, which reads it after start-up.
        m_ephemerisCheck =
            m_options.InitializeEphemeris ? m_options.InitializeEphemeris() : m_services->Ephemeris->Initialize();
    } catch (...) {
        // InitializeApplicationAsync passes this on as the earlier failure. No check result is
        // assigned on this path, so the start-up error is what the user hears about.
        m_ephemerisFailure = std::current_exception();
        m_logger->LogCritical(m_ephemerisFailure, "Swiss Ephemeris initialization failed");
    }

    // 6. Theme.
    const QString theme = ReadTheme(*m_services->ThemeSettings, *m_logger);
    // Created before BuildChartWindows, which takes the address of the theme inside it. Replacing
    // m_theme later would leave the chart presentation with a stale pointer; a change of theme
    // goes through SetVariant instead.
    m_theme = std::make_unique<AppTheme>(theme == QStringLiteral("Dark") ? PresentationServices::ThemeVariant::Dark
                                                                         : PresentationServices::ThemeVariant::Light);
    // Needs the services and the theme, and has to run before step 8 copies
    // m_services->ChartWindows into the dependencies.
    BuildChartWindows();

    // 8. The main window and its view model.
    ViewModels::MainViewModel::Dependencies dependencies;
    dependencies.MessageDialogs = m_services->MessageDialogs;
    dependencies.Windows = m_services->Windows;
    dependencies.Documentation = m_services->Documentation;
    dependencies.ThemeSettings = m_services->ThemeSettings;
    dependencies.WindowSettings = m_services->WindowSettings;
    dependencies.ChartFiles = m_services->ChartFileStore;
    dependencies.Logger = Logger(ViewModels::MainViewModel::LoggerCategory);
    // The same gate goes to the request server, so opening it once in DataSettled reaches both.
    dependencies.StartupDataGate = m_startupDataGate;
    dependencies.FailureReporter = m_services->FailureReporter;
    // Reads the pointer at each call, since the view model is built before the window and a copied
    // pointer would stay null.
    dependencies.MainWindow = [this]() -> QWidget* { return m_mainWindow.data(); };
    // Changes the variant on the existing theme object, the one the chart presentation points to,
    // so open charts and the shell share one setting.
    dependencies.ApplyTheme = [this](bool dark) {
        m_theme->Theme().SetVariant(dark ? PresentationServices::ThemeVariant::Dark
                                         : PresentationServices::ThemeVariant::Light);
    };
    dependencies.OpenWebAddress = [](const QString& address) {
        return Services::DocumentHandlerService::OpenWebAddress(address);
    };
    // Copied by value here, so an opener created later would not reach the view model.
    dependencies.ChartWindows = m_services->ChartWindows;
    dependencies.HasReferenceEditors = true;
    // The launcher receives the same settings, locations and aspect services that the charts use,
    // so an edit is made on the shared objects.
    dependencies.SettingsWindows = std::make_shared<Services::SettingsWindowLauncher>(Services::SettingsWindowLauncher::Dependencies{
        m_services->ChartSettings, m_services->Locations, m_services->AspectSettings, m_services->MessageDialogs,
        Logger("Lumo.Controls.Charts.ViewModels.SettingsEditorViewModel"), [this]() -> QWidget* { return m_mainWindow.data(); }});
    m_mainViewModel = std::make_shared<ViewModels::MainViewModel>(std::move(dependencies));
    // Set before the window is constructed, so the window is built from a view model that already
    // knows its theme.
    m_mainViewModel->SetInitialTheme(theme);
    // The window gets a plain pointer; m_mainViewModel keeps the ownership and has to outlive the
    // window.
    m_mainWindow = new Views::MainWindow(m_mainViewModel.get(), m_services->WindowSettings, m_logger);
    m_mainWindow->SetCloseCoordinator(m_services->CloseCoordinator);

    // 9. The chart request server, with the request of this start's command line queued.
    m_chartRequestServer = std::make_shared<Services::ChartRequestServer>(
        m_startupDataGate, m_services->ChartWindows, Logger(Services::ChartRequestServer::LoggerCategory),
        [this] { ShowChartRequestNewerSchema(); }, m_options.PipeName);
    // The request is only queued here. The server is started later, in LoadStartupDataAsync, after
    // the main window has loaded.
    if (auto request = Services::OrrivelSingleInstance::ReadStartupRequest(m_options.Arguments))
        m_chartRequestServer->EnqueueStartupRequest(*request);

    // 10. At exit the server is disposed, once.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [server = m_chartRequestServer] { server->Dispose(); });

    // 11. A session's request to end the application waits for the unsaved charts: it is cancelled,
    // and the application ends by itself once they are resolved.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // m_shutdownConfirmed is set once the unsaved charts are resolved, so a later request
        // passes without a second question. If the session manager allows no interaction, no
        // question can be shown and the request is left alone.
        if (m_shutdownConfirmed || !manager.allowsInteraction()) return;
        // Cancelling has to happen inside this handler, because the answer about the charts
        // arrives only after it has returned.
        manager.cancel();
        TaskGuard::Detach(ResolveUnsavedChartsThenShutdownAsync());
    });

    // 12. Once the main window has loaded, the start-up sequence runs.
    connect(m_mainWindow, &Views::MainWindow::Loaded, this,
            [this] { TaskGuard::Detach(InitializeApplicationAsync()); });
    return true;
}

void App::BuildServices() {
    // The Registry lives on the heap and keeps its address, which the pointer and references
    // captured by lambdas here and in LoadStartupDataAsync rely on.
    m_services = std::make_unique<Registry>();
    auto& r = *m_services;
    // 1. Data folders.
    r.AppData = std::make_shared<Infrastructure::AppDataService>("Orrivel", "LumoData", m_options.DataBaseFolder);
    // 2. Logging: warnings and above to "Logs/Orrivel.log" in the product data folder.
    auto factory = std::make_shared<Logging::LoggerFactory>(Logging::LogLevel::Warning);
    factory->AddProvider(std::make_shared<Infrastructure::FileLoggerProvider>(
        r.AppData->GetProductDataFolder() / "Logs" / "Orrivel.log", Logging::LogLevel::Warning, 1'048'576));
    // Assigned before the first call of Logger below; a service built earlier would receive the
    // null logger for good.
    m_loggerFactory = factory;
    // Captured by the services below, which are all built while there is no main window. Each call
    // reads the current pointer.
    auto mainWindow = [this]() -> QWidget* { return m_mainWindow.data(); };
    // 3. - 7. Dialogs.
    if (m_options.MessageDialogs)
        r.MessageDialogs = m_options.MessageDialogs;
    else
        r.MessageDialogs = std::make_shared<MessageDialogs::ShowMessageDialogService>([mainWindow](QWidget* owner) {
            return DialogServices::DialogPlacement::StartupLocationFor(owner, mainWindow());
        });
    // Takes the message dialogs by value, so it comes after them; the preset error notifier in
    // turn needs this reporter.
    r.FailureReporter = std::make_shared<MessageDialogs::OperationFailureReporter>(
        r.MessageDialogs, Logger("Lumo.MessageDialogs.OperationFailureReporter"));
    r.ConfirmationPrompt = std::make_shared<Dialogs::Core::DialogConfirmationPrompt>(
        r.MessageDialogs, [mainWindow] { return DialogServices::DialogPlacement::ActiveWindow(mainWindow()); });
    r.PresetSaveErrorNotifier = std::make_shared<Dialogs::Core::DialogPresetSaveErrorNotifier>(
        r.FailureReporter, [mainWindow] { return DialogServices::DialogPlacement::ActiveWindow(mainWindow()); });
    // 8. - 11. Windows: the main window's file pickers, the window service.
    auto storageProvider = [mainWindow]() -> std::shared_ptr<Services::Interfaces::IStorageProvider> {
        QWidget* window = mainWindow();
        // Without a window there is no parent for a file picker, so the caller gets a null
        // provider.
        return window ? std::make_shared<Services::FileDialogStorageProvider>(window) : nullptr;
    };
    // The chart windows are built once the theme is known: BuildChartWindows hands the window service
    // the one opener of chart windows then. The reference-data editors are found when one is asked for.
    Registry* registry = &r;
    // Built without an opener of chart windows; SetChartWindows supplies it at the end of
    // BuildChartWindows.
    r.Windows = std::make_shared<Services::ShowWindowService>(
        storageProvider,
        Services::ShowWindowService::Windows{
            mainWindow, [registry]() -> std::shared_ptr<Services::Interfaces::IReferenceEditorLauncher> {
                // Read at each call: at this point in BuildServices the member is still null.
                return registry->ReferenceEditors;
            }});
    // 12. - 15. Reference collections.
    r.TimeZones = std::make_shared<GeoTimeZone::TimeZoneLookup>();
    // Both reference collections and both exchange services share the one time zone lookup, which
    // is why it is created first.
    r.Locations = std::make_shared<SwissEph::ReferenceData::LocationsDataService>(
        *r.AppData, r.TimeZones, Logger("Lumo.AppServices.SwissEph.LocationsDataService"));
    r.LocationsExchange = std::make_shared<SwissEph::ReferenceData::LocationsExchangeService>(r.TimeZones);
    r.NatalRecords = std::make_shared<SwissEph::ReferenceData::NatalRecordsDataService>(
        *r.AppData, r.TimeZones, Logger("Lumo.AppServices.SwissEph.NatalRecordsDataService"));
    r.NatalRecordsExchange = std::make_shared<SwissEph::ReferenceData::NatalRecordsExchangeService>(r.TimeZones);
    // The reference-data editors and their question about repeated birth times.
    r.AmbiguousTimeDialogs = std::make_shared<Dialogs::SwissEph::Services::ShowAmbiguousTimeDialogService>(
        [mainWindow](QWidget* owner) { return DialogServices::DialogPlacement::StartupLocationFor(owner, mainWindow()); });
    // The fields are filled by position, so their order must match the Dependencies struct.
    // Everything named here has to exist already.
    r.ReferenceEditors = std::make_shared<Services::ReferenceEditorLauncher>(Services::ReferenceEditorLauncher::Dependencies{
        r.Locations, r.LocationsExchange, r.NatalRecords, r.NatalRecordsExchange, r.MessageDialogs, r.FailureReporter,
        r.AmbiguousTimeDialogs, r.TimeZones, nullptr});
    // 16. - 17. Theme and window settings.
    r.ThemeSettings = std::make_shared<Infrastructure::ThemeSettingsService>(
        *r.AppData, Logger("Lumo.Infrastructure.ThemeSettingsService"));
    r.WindowSettings =
        std::make_shared<Services::WindowSettingsService>(*r.AppData, Logger("Orrivel.Services.WindowSettingsService"));
    // 20. Chart settings; 25. - 26. chart files; 27. the aspect settings catalogue.
    r.ChartSettings = std::make_shared<SwissEph::ChartSettingsService>(
        *r.AppData, Logger("Lumo.AppServices.SwissEph.ChartSettingsService"));
    r.ChartFileStore = std::make_shared<Services::ChartFileStore>(Logger("Orrivel.Services.ChartFileStore"));
    // Saves go through the same store that the main view model receives as ChartFiles.
    r.ChartFileService = std::make_shared<Services::ChartFileService>(
        r.ChartFileStore, r.FailureReporter,
        [](QWidget* window) -> std::shared_ptr<Services::Interfaces::IStorageProvider> {
            // The picker belongs to the window that asks, not to the main window as in the
            // provider above.
            return window ? std::make_shared<Services::FileDialogStorageProvider>(window) : nullptr;
        });
    r.AspectSettings = SwissEph::ChartAspectSettingsCatalog::Create(*r.AppData, *m_loggerFactory);
    // 28. - 29. The start-up data gate.
    m_startupDataGate = std::make_shared<Infrastructure::StartupDataGate>();
    // 30. - 33. Presets and the update check.
    r.PresetServices = std::make_shared<AppServices::Core::PresetServiceCollection>();
    // These four fields are filled before the collection is handed to the two preset registrations
    // below.
    r.PresetServices->AppDataService = r.AppData;
    r.PresetServices->LoggerFactory = m_loggerFactory;
    r.PresetServices->ConfirmationPrompt = r.ConfirmationPrompt;
    r.PresetServices->SaveErrorNotifier = r.PresetSaveErrorNotifier;
    // The registration is kept and its manager fetched from it twice: for the chart services and
    // for the start-up loads.
    r.AspectPresets = SwissEph::ChartPresetRegistration::AddChartAspectsPresetManager(r.PresetServices);
    r.BodyPresets = SwissEph::ChartPresetRegistration::AddChartBodiesPresetManager(r.PresetServices);
    // With a supplied check no network manager is created, and m_http stays unset.
    if (m_options.UpdateCheck) {
        r.UpdateCheck = m_options.UpdateCheck;
    } else {
        // Held as a member because the update service receives it by reference; it has to live as
        // long as that service makes requests.
        m_http = std::make_unique<QNetworkAccessManager>();
        r.UpdateCheck = std::make_shared<Infrastructure::UpdateCheckService>(
            *m_http, "orrivel", AppServices::Core::ApplicationVersion::Get(),
            Infrastructure::UpdateCheckSettings{QUrl(DownloadServerAddress), QUrl(DocumentationSiteAddress)},
            Logger("Lumo.Infrastructure.UpdateCheckService"));
    }
    // 34. - 36. Documentation and clipboard.
    r.Documentation = std::make_shared<Services::DocumentHandlerService>(DocumentationAddress);
    // The clipboard is offered only while a main window exists; before that the service gets null.
    r.Clipboard = std::make_shared<Services::ClipboardService>(
        [mainWindow]() -> QClipboard* { return mainWindow() ? QGuiApplication::clipboard() : nullptr; });
    // 39. The ephemeris.
    r.Ephemeris = std::make_shared<SwissEphemeris::EphemerisLifetime>();
    // 19., 21. - 24. The chart engine's services.
    r.ChartCalculator = std::make_shared<ChartEngine::ChartCalculator>();
    r.TransitSearch = std::make_shared<Services::TransitSearchService>();
    r.PrimaryDirections = std::make_shared<Services::PrimaryDirectionService>();
    r.SolarArcDirections = std::make_shared<Services::SolarArcDirectionService>();
    r.SecondaryProgressions = std::make_shared<Services::SecondaryProgressionService>();
    // Used twice: by the main window, which receives it in step 8, and by
    // ResolveUnsavedChartsThenShutdownAsync.
    r.CloseCoordinator = m_options.CloseCoordinator ? m_options.CloseCoordinator
                                                    : std::make_shared<Services::OwnedChartWindowsCloseCoordinator>();
}

// Requires m_services and m_theme, both of which it dereferences without a test.
void App::BuildChartWindows() {
    auto& r = *m_services;
    // The wheel's look follows the application's theme.
    r.ChartPresentation = std::make_shared<Controls::Charts::ViewModels::ChartPresentation>(
        &m_theme->Theme(), Logger("Lumo.Controls.Charts.ViewModels.ChartPresentation"));

    // 37. The one services record every chart receives, in its field order.
    Controls::Charts::ViewModels::ChartWindowServices chart;
    // The record holds shared pointers, so all charts work on the same service objects.
    chart.ChartCalculator = r.ChartCalculator;
    chart.LocationsDataService = r.Locations;
    chart.NatalRecordsDataService = r.NatalRecords;
    // Manager is called on the registrations made in BuildServices; the same managers are loaded
    // by LoadStartupDataAsync.
    chart.BodiesPresetManager = r.BodyPresets->Manager();
    chart.AspectsPresetManager = r.AspectPresets->Manager();
    chart.ChartSettingsService = r.ChartSettings;
    chart.AspectSettingsCatalog = r.AspectSettings;
    // The window service also plays the role of the name entry dialogs.
    chart.NameEntryDialogService = r.Windows;
    chart.ShowMessageDialogService = r.MessageDialogs;
    // The aliasing constructor with an empty owner yields a pointer that owns nothing. The time
    // provider is a process-wide instance, so no reference count may end in deleting it.
    chart.TimeProvider = std::shared_ptr<const ITimeProvider>(std::shared_ptr<const ITimeProvider>(),
                                                              &SystemTimeProvider::Instance());
    chart.Logger = Logger("Lumo.Controls.Charts.ViewModels.ChartViewModelBase");
    // The adapter turns the charts' std::string interface into the shell's QString one.
    chart.ClipboardService = std::make_shared<ChartClipboard>(r.Clipboard);
    chart.TransitSearchService = r.TransitSearch;
    chart.ChartFileService = r.ChartFileService;
    chart.PrimaryDirectionService = r.PrimaryDirections;
    chart.SolarArcDirectionService = r.SolarArcDirections;
    chart.SecondaryProgressionService = r.SecondaryProgressions;
    chart.Timers = std::make_shared<QtTimerFactory>();
    chart.Presentation = r.ChartPresentation;
    chart.ListEditors = std::make_shared<Controls::Charts::Panels::ChartListEditors>();

    // A factory from the options takes precedence; the default one is created only when it is
    // null.
    std::shared_ptr<Controls::Charts::IChartWindowFactory> windows = m_options.ChartWindowFactory;
    if (!windows) windows = std::make_shared<Services::ChartWindowFactory>();
    // The one path to a chart window: the main window's New commands (through the main view model),
    // Open Chart (through the window service), chart requests (through the request server) and
    // saved states all go through this opener.
    r.ChartWindows = std::make_shared<Services::ChartWindowOpener>(
        std::move(chart), std::move(windows), [this]() -> QWidget* { return m_mainWindow.data(); },
        Logger(ViewModels::MainViewModel::LoggerCategory));
    // Completes the window service, which was built before the opener could exist. Until this line
    // it has no way to open a chart.
    r.Windows->SetChartWindows(r.ChartWindows);
}

// Does not throw for a failing settings service, so a damaged preference cannot stop the start.
QString App::ReadTheme(Infrastructure::Interfaces::IThemeSettingsService& settings, Logging::ILogger& logger) {
    try {
        // Any value other than exactly Dark gives Light: Dark gives Dark, while dark or an empty
        // text gives Light.
        return settings.LoadTheme() == "Dark" ? QStringLiteral("Dark") : QStringLiteral("Light");
    } catch (...) {
        logger.LogWarning(std::current_exception(), "Theme preference could not be applied; falling back to Dark");
        // A failed read gives Dark, unlike an unknown value that was read successfully, which
        // gives Light.
        return QStringLiteral("Dark");
    }
}

// Detached from the Loaded signal, so nobody awaits it; failures are routed to
// ReportStartupErrorAsync through the sequence.
QCoro::Task<void> App::InitializeApplicationAsync() {
    AppServices::Core::StartupWork work;
    // An ephemeris that could not start is reported first, while the data loads and the update check
    // already run behind its box.
    work.EarlierFailure = m_ephemerisFailure;
    // The callbacks capture this, so the App has to stay alive while the sequence runs.
    work.LoadDataAsync = [this] { return LoadStartupDataAsync(); };
    work.DataSettled = [this] {
        // The gate opens before the view model is notified, so whatever the notification triggers
        // finds it open.
        m_startupDataGate->Open();
        if (m_mainViewModel) m_mainViewModel->NotifyStartupDataLoaded();
    };
    work.FollowUpAsync = [this] { return WarnOfMissingEphemerisFilesAsync(); };
    work.UpdateStatusAsync = [this] { return SurfaceUpdateStatusAsync(); };
    work.ReportFailureAsync = [this](std::exception_ptr error) { return ReportStartupErrorAsync(error); };
    // The sequence takes over the callbacks by move; the task is kept in a local so that it lives
    // across the await.
    auto run = AppServices::Core::StartupSequence::RunAsync(std::move(work));
    co_await run;
}

// Taking the list by value keeps the callables in this coroutine's frame until all tasks are done,
// even if the caller's list is gone.
QCoro::Task<void> App::RunLoadsAsync(std::vector<std::function<QCoro::Task<void>()>> loads) {
    // Each load is started before any is awaited, so they run side by side.
    std::vector<std::optional<QCoro::Task<void>>> running;
    // Start failures are seen before await failures, and awaits follow list order, not time. If A
    // throws on start, B fails while running and C succeeds, running holds B and C, and A's error
    // is the one rethrown.
    std::exception_ptr firstFailure;
    for (auto& load : loads) {
        try {
            // A QCoro task runs eagerly up to its first suspension, so this call already starts
            // the work. If it throws, nothing is added, so every optional in the list holds a
            // task.
            running.emplace_back(load());
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    for (auto& task : running) {
        try {
            // The catch around each await lets the remaining tasks finish before any error leaves
            // this function.
            co_await *task;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    // Only the first error is passed on; later ones are dropped here without a log entry.
    if (firstFailure) std::rethrow_exception(firstFailure);
}

QCoro::Task<void> App::LoadStartupDataAsync() {
    // A server that cannot start ends the data load here, before the warm-up and the loads.
    if (m_options.StartChartRequestServer) m_chartRequestServer->Start();
    // Detached, so the data loads do not wait for the pool. Without a data path and without a
    // replacement warm-up there is nothing to start.
    if (m_options.WarmUp || SwissEphemeris::Ephemeris::DataPath()) TaskGuard::Detach(WarmUpEphemerisThreadPoolAsync());
    std::vector<std::function<QCoro::Task<void>()>> loads;
    if (m_options.StartupLoads) {
        // Replaces the whole default list; an empty list means that no data is loaded and the task
        // completes at once.
        loads = *m_options.StartupLoads;
    } else {
        // The lambdas refer to the Registry object that m_services owns, so they stay valid after
        // this block ends.
        auto& r = *m_services;
        loads = {
            [&r] { return r.Locations->LoadAsync(); },
            [&r] { return r.NatalRecords->LoadAsync(); },
            [&r] { return r.AspectPresets->Manager()->LoadAsync(); },
            [&r] { return r.BodyPresets->Manager()->LoadAsync(); },
            [&r] { return r.ChartSettings->LoadAsync(); },
            [&r] { return r.AspectSettings->LoadAllAsync(); },
        };
    }
    auto all = RunLoadsAsync(std::move(loads));
    co_await all;
}

QCoro::Task<void> App::WarmUpEphemerisThreadPoolAsync() {
    // A copy of the shared pointer in the coroutine frame keeps the logger alive until the catch
    // below is done with it.
    auto logger = m_logger;
    try {
        if (m_options.WarmUp) {
            auto warm = m_options.WarmUp();
            co_await warm;
        } else {
            // Keeps the count between 1 and 8: an ideal count of 4 gives 4 workers, 16 gives 8,
            // and anything below 1 gives 1.
            const int workers = std::min(static_cast<int>(std::max(1, QThread::idealThreadCount())), 8);
            auto warm = SwissEphemeris::SwissEphemerisThreadPool::InitializeAsync(workers);
            co_await warm;
        }
    } catch (...) {
        // The warm-up is detached, so its failure ends here in the log; the data load and the
        // start go on.
        logger->LogError(std::current_exception(), "Swiss Ephemeris thread pool warm-up failed");
    }
}

QCoro::Task<void> App::SurfaceUpdateStatusAsync() {
    // The local copy keeps the service alive across the await, and the status is read from the
    // same object that made the check.
    auto check = m_services->UpdateCheck;
    auto run = check->CheckForUpdatesAsync();
    co_await run;
    if (m_mainViewModel) m_mainViewModel->SetUpdateStatus(*check);
}

QCoro::Task<void> App::WarnOfMissingEphemerisFilesAsync() {
    // No result means that initialization threw, which is reported as the earlier failure; a
    // complete set of files needs no message.
    if (!m_ephemerisCheck || m_ephemerisCheck->IsComplete()) co_return;
    const QString message =
        QString::fromStdString(m_ephemerisCheck->Describe("Reinstalling the application restores them."));
    // Logged before the box is shown, so the entry exists however long the box stays open. There
    // is no exception to attach, hence the null.
    m_services->FailureReporter->Log(MissingFilesTitle, message, nullptr);
    auto box = m_services->MessageDialogs->ShowErrorDialogAsync(MissingFilesTitle, message, m_mainWindow.data());
    co_await box;
}

QCoro::Task<void> App::ReportStartupErrorAsync(std::exception_ptr error) {
    // The exception goes to the log; the box below shows only the fixed text, without the error's
    // details.
    m_services->FailureReporter->Log(StartupErrorTitle, StartupErrorMessage, error);
    auto box =
        m_services->MessageDialogs->ShowErrorDialogAsync(StartupErrorTitle, StartupErrorMessage, m_mainWindow.data());
    co_await box;
}

// Called by the request server as a plain callback, which cannot await, so the message box is
// detached.
void App::ShowChartRequestNewerSchema() {
    m_services->FailureReporter->Log(ChartRequestTitle, ChartRequestNewerMessage, nullptr);
    TaskGuard::Detach(m_services->MessageDialogs->ShowErrorDialogAsync(ChartRequestTitle, ChartRequestNewerMessage,
                                                                       m_mainWindow.data()));
}

QCoro::Task<void> App::ResolveUnsavedChartsThenShutdownAsync() {
    // Stays true when there is no main window, since there is then nobody to ask and the
    // application may end.
    bool mayQuit = true;
    if (m_mainWindow) {
        try {
            // The coordinator asks about and saves the open charts; its answer decides whether the
            // shutdown goes on.
            auto resolve = m_services->CloseCoordinator->TryResolveUnsavedChangesAsync(m_mainWindow.data());
            mayQuit = co_await resolve;
        } catch (...) {
            // A failing question or save keeps the application running with its charts.
            mayQuit = false;
            m_logger->LogError(std::current_exception(), "Unsaved charts could not be resolved");
        }
    }
    // The session's request was already cancelled, so returning here simply leaves the application
    // running.
    if (!mayQuit) co_return;
    // Set before the window closes, so that a session request arriving from now on is let through
    // by the commitDataRequest handler.
    m_shutdownConfirmed = true;
    // Closing the main window stores its position; the application ends with its last window, with
    // exit code 0.
    if (m_mainWindow)
        m_mainWindow->close();
    else
        QCoreApplication::exit(0);
}

} // namespace Orrivel
