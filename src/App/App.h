#pragma once
// The application object and its composition root: every service of the process is built here, in
// one place and one order, as one instance each. Start-up takes the single-instance lock, builds the
// services, initialises the ephemeris, reads the theme and shows the main window; once the window has
// loaded, the start-up sequence loads the data beside the update check and reports failures one at a
// time. Closing the main window first resolves the unsaved chart windows.
#include "App/Services/Interfaces/IChartFileStore.h"
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "App/Services/Interfaces/IShowWindowService.h"
#include "App/Services/Interfaces/IStorageProvider.h"
#include "App/Services/Interfaces/IWindowSettingsService.h"
#include "AppServices.Core/StartupSequence.h"
#include "ChartIpc/ISingleInstanceLock.h"
#include "ChartIpc/OrrivelSingleInstance.h"
#include "Common/Logging.h"
#include "PresentationServices/Theming/ThemeVariant.h"
#include "SwissEphemeris/EphemerisDataCheck.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace Lumo::Infrastructure {
class AppDataService;
class StartupDataGate;
namespace Interfaces {
class IThemeSettingsService;
class IUpdateCheckService;
} // namespace Interfaces
} // namespace Lumo::Infrastructure
namespace Lumo::MessageDialogs {
class IShowMessageDialogService;
class IOperationFailureReporter;
} // namespace Lumo::MessageDialogs
namespace Lumo::SwissEphemeris {
class EphemerisLifetime;
}
namespace Lumo::Controls::Charts {
class IChartWindowFactory;
}
namespace Orrivel::Services {
class ChartRequestServer;
class ChartWindowOpener;
} // namespace Orrivel::Services
namespace Orrivel::Views {
class MainWindow;
}
namespace Orrivel::ViewModels {
class MainViewModel;
}

namespace Orrivel {

class AppTheme;

// What the start-up may be given instead of the real thing (tests, the start-up benchmark).
struct AppOptions {
    QStringList Arguments;
    // The single-instance lock; by default the platform's.
    std::function<std::unique_ptr<Services::ISingleInstanceLock>()> CreateLock;
    // What a second instance does; by default forward its request and shut down.
    std::function<void(const QStringList& arguments)> ForwardAndShutdown;
    // Replaces the user's local data folder.
    std::optional<std::filesystem::path> DataBaseFolder;
    // The chart request pipe's name; by default the protocol's.
    std::optional<QString> PipeName;
    // Replaces the ephemeris initialisation (which sets the data path and checks the files).
    std::function<Lumo::SwissEphemeris::EphemerisDataCheck()> InitializeEphemeris;
    // Replaces the six loads of the start-up data (each started in this order, all awaited).
    std::optional<std::vector<std::function<QCoro::Task<void>()>>> StartupLoads;
    // Replaces the update check.
    std::shared_ptr<Lumo::Infrastructure::Interfaces::IUpdateCheckService> UpdateCheck;
    // Replaces the warm-up of the ephemeris worker pool.
    std::function<QCoro::Task<void>()> WarmUp;
    // Whether the chart request server is started with the data load (tests that run no pipe: false).
    bool StartChartRequestServer = true;
    // Replaces the message boxes.
    std::shared_ptr<Lumo::MessageDialogs::IShowMessageDialogService> MessageDialogs;
    // Makes the chart windows; by default the real chart windows.
    std::shared_ptr<Lumo::Controls::Charts::IChartWindowFactory> ChartWindowFactory;
    // Resolves the unsaved chart windows before the main window closes; by default the chart windows'
    // own close coordinator over the windows the main window owns.
    std::shared_ptr<Services::Interfaces::IChartWindowCloseCoordinator> CloseCoordinator;
};

class App : public QObject {
    Q_OBJECT
public:
    static inline const QString ApplicationName = QStringLiteral("Orrivel");
    static constexpr const char* LogCategory = "Orrivel.App";
    static inline const QString DocumentationAddress = QStringLiteral("https://docs.lumo-software.com/orrivel");
    static inline const QString DownloadServerAddress = QStringLiteral("https://downloads.lumo-software.com");
    static inline const QString DocumentationSiteAddress = QStringLiteral("https://docs.lumo-software.com");
    static inline const QString StartupErrorTitle = QStringLiteral("Startup Error");
    static inline const QString StartupErrorMessage = QStringLiteral(
        "Application initialization did not complete; some data may be unavailable. See the log file for details.");
    static inline const QString MissingFilesTitle = QStringLiteral("Ephemeris Files Missing");
    static inline const QString ChartRequestTitle = QStringLiteral("Chart Request");
    static inline const QString ChartRequestNewerMessage =
        QStringLiteral("A chart request was received that requires a newer version of Orrivel. Please update Orrivel.");

    explicit App(AppOptions options, QObject* parent = nullptr);
    ~App() override;

    // The running application object, or null.
    static App* Current();

    // Sets the application's name; the application's look is put in force with the theme below.
    static void Initialize();
    // The start-up order. False for a second instance: its request is forwarded, nothing is built.
    bool OnFrameworkInitializationCompleted();
    // The start-up sequence for the loaded main window; completes when every report has been shown.
    QCoro::Task<void> InitializeApplicationAsync();
    // Resolves the unsaved chart windows, then quits with exit code 0; a cancel keeps running.
    QCoro::Task<void> ResolveUnsavedChartsThenShutdownAsync();

    // "Dark" exactly gives Dark, any other text Light; a theme that cannot be read gives Dark with
    // the warning "Theme preference could not be applied; falling back to Dark".
    static QString ReadTheme(Lumo::Infrastructure::Interfaces::IThemeSettingsService& settings,
                             Lumo::Logging::ILogger& logger);
    // Starts every load, then awaits them all; fails with the first failure once all have ended.
    static QCoro::Task<void> RunLoadsAsync(std::vector<std::function<QCoro::Task<void>()>> loads);

    Views::MainWindow* MainWindow() const;
    ViewModels::MainViewModel* MainViewModel() const { return m_mainViewModel.get(); }
    Lumo::Infrastructure::StartupDataGate& StartupDataGate() const { return *m_startupDataGate; }
    const std::optional<Lumo::SwissEphemeris::EphemerisDataCheck>& EphemerisCheck() const { return m_ephemerisCheck; }
    std::shared_ptr<Lumo::Logging::ILoggerFactory> LoggerFactory() const { return m_loggerFactory; }
    AppTheme* Theme() const { return m_theme.get(); }
    // Opens the chart windows (null before the start-up order has built the services).
    std::shared_ptr<Services::ChartWindowOpener> ChartWindows() const;

private:
    void BuildServices();
    // The one chart services record and the chart window opener; needs the theme.
    void BuildChartWindows();
    QCoro::Task<void> LoadStartupDataAsync();
    QCoro::Task<void> WarmUpEphemerisThreadPoolAsync();
    QCoro::Task<void> SurfaceUpdateStatusAsync();
    QCoro::Task<void> WarnOfMissingEphemerisFilesAsync();
    QCoro::Task<void> ReportStartupErrorAsync(std::exception_ptr error);
    void ShowChartRequestNewerSchema();
    std::shared_ptr<Lumo::Logging::ILogger> Logger(const std::string& category) const;

    AppOptions m_options;
    std::unique_ptr<Services::ISingleInstanceLock> m_lock;
    std::shared_ptr<Lumo::Logging::ILoggerFactory> m_loggerFactory;
    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
    std::unique_ptr<AppTheme> m_theme;
    std::unique_ptr<QNetworkAccessManager> m_http;

    struct Registry;
    std::unique_ptr<Registry> m_services;
    std::shared_ptr<Lumo::Infrastructure::StartupDataGate> m_startupDataGate;
    std::shared_ptr<ViewModels::MainViewModel> m_mainViewModel;
    QPointer<Views::MainWindow> m_mainWindow;
    std::shared_ptr<Services::ChartRequestServer> m_chartRequestServer;
    std::optional<Lumo::SwissEphemeris::EphemerisDataCheck> m_ephemerisCheck;
    std::exception_ptr m_ephemerisFailure;
    bool m_shutdownConfirmed = false;
};

} // namespace Orrivel
