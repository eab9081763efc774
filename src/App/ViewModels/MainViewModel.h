#pragma once
// The main window's view model: the window title, the keep-on-top and theme state, the update notice
// and every command of the menus and the toolbar. A singleton of the application, UI thread only.
//
// The commands that need the start-up data (new charts, opening a chart file, the settings windows
// and the reference-data editors) stay disabled until the start-up data gate opens, whether the load
// succeeded or failed. Chart windows, settings windows and editors are reached through launchers;
// while a launcher is missing, or cannot open a chart kind yet, those commands stay disabled.
#include "App/Services/Interfaces/IChartFileStore.h"
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "App/Services/Interfaces/IShowWindowService.h"
#include "App/Services/Interfaces/IWindowSettingsService.h"
#include "AppServices.SwissEph/ChartType.h"
#include "Common/Command.h"
#include "Common/Logging.h"
#include "Common/ObservableQObject.h"
#include "Common/TaskGuard.h"
#include "DialogServices/ICloseRequester.h"
#include "Infrastructure/Interfaces/IStartupDataGate.h"
#include "Infrastructure/Interfaces/IThemeSettingsService.h"
#include "Infrastructure/Interfaces/IUpdateCheckService.h"
#include "MessageDialogs/IOperationFailureReporter.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Orrivel::ViewModels {

class MainViewModel : public Lumo::ObservableQObject, public Lumo::DialogServices::ICloseRequester {
    Q_OBJECT
public:
    using ChartType = Lumo::AppServices::SwissEph::ChartType;
    // The category of the logger the application hands this view model: its own type's name.
    static constexpr const char* LoggerCategory = "Orrivel.ViewModels.MainViewModel";

    struct Dependencies {
        std::shared_ptr<Lumo::MessageDialogs::IShowMessageDialogService> MessageDialogs;
        std::shared_ptr<Orrivel::Services::Interfaces::IShowWindowService> Windows;
        std::shared_ptr<Orrivel::Services::Interfaces::IDocumentHandlerService> Documentation;
        std::shared_ptr<Lumo::Infrastructure::Interfaces::IThemeSettingsService> ThemeSettings;
        std::shared_ptr<Orrivel::Services::Interfaces::IWindowSettingsService> WindowSettings;
        std::shared_ptr<Orrivel::Services::Interfaces::IChartFileStore> ChartFiles;
        std::shared_ptr<Lumo::Logging::ILogger> Logger;
        // Optional: without a gate the guarded commands are always enabled.
        std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> StartupDataGate;
        // Optional: made from the message dialogs and the logger when absent.
        std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> FailureReporter;
        // The main window, owner of the boxes the commands show; may answer null.
        std::function<QWidget*()> MainWindow;
        // Puts the light or the dark palette in force for the whole application.
        std::function<void(bool dark)> ApplyTheme;
        // Opens an address in the default browser (http and https only).
        std::function<bool(const QString& address)> OpenWebAddress;
        // The windows that come from elsewhere; any may be absent.
        std::shared_ptr<Orrivel::Services::Interfaces::IChartWindowOpener> ChartWindows;
        std::shared_ptr<Orrivel::Services::Interfaces::ISettingsWindowLauncher> SettingsWindows;
        bool HasReferenceEditors = false;
    };

    explicit MainViewModel(Dependencies services, QObject* parent = nullptr);
    ~MainViewModel() override;

    // Always true: the main window shows its own menu bar.
    static constexpr bool ShowWindowMenu = true;

    QString TitleText() const { return m_titleText; }
    void SetTitleText(const QString& text);
    bool IsKeepOnTop() const { return m_isKeepOnTop; }
    void SetIsKeepOnTop(bool value);
    QString CurrentTheme() const { return m_currentTheme; }
    bool IsDarkTheme() const { return m_currentTheme == QStringLiteral("Dark"); }
    void SetIsDarkTheme(bool value);
    bool IsUpdateAvailable() const { return m_isUpdateAvailable; }
    QString UpdateMessage() const;

    // "Dark" exactly gives Dark, anything else Light; neither applies nor stores the theme.
    void SetInitialTheme(const QString& theme);
    // The start-up data load has ended: the guarded commands ask again whether they may run.
    void NotifyStartupDataLoaded();
    // The update check has completed; a listed version that differs from the installed one shows the
    // update notice for the rest of the run.
    void SetUpdateStatus(const Lumo::Infrastructure::Interfaces::IUpdateCheckService& updateCheck);

    Lumo::RelayCommand<>& NewMundaneChartCmd() { return *m_newChart[0]; }
    Lumo::RelayCommand<>& NewNatalChartCmd() { return *m_newChart[1]; }
    Lumo::RelayCommand<>& NewTransitChartCmd() { return *m_newChart[2]; }
    Lumo::RelayCommand<>& NewPrimaryDirectionsChartCmd() { return *m_newChart[3]; }
    Lumo::RelayCommand<>& NewSolarArcDirectionsChartCmd() { return *m_newChart[4]; }
    Lumo::RelayCommand<>& NewSecondaryProgressionsChartCmd() { return *m_newChart[5]; }
    Lumo::RelayCommand<>& NewChartCmd(ChartType kind);
    Lumo::AsyncCommand<>& OpenChartCmd() { return *m_openChart; }
    Lumo::RelayCommand<>& OpenChartSettingsCmd() { return *m_openChartSettings; }
    Lumo::RelayCommand<std::optional<ChartType>>& OpenAspectSettingsCmd() { return *m_openAspectSettings; }
    Lumo::RelayCommand<>& OpenLocationsEditorCmd() { return *m_openLocationsEditor; }
    Lumo::RelayCommand<>& OpenNatalRecordsEditorCmd() { return *m_openNatalRecordsEditor; }
    Lumo::RelayCommand<>& OpenAboutDialogCmd() { return *m_openAboutDialog; }
    Lumo::AsyncCommand<>& OpenDocumentationCmd() { return *m_openDocumentation; }
    Lumo::RelayCommand<>& ExitApplicationCmd() { return *m_exitApplication; }
    Lumo::RelayCommand<>& ToggleThemeCmd() { return *m_toggleTheme; }
    Lumo::RelayCommand<>& ToggleKeepOnTopCmd() { return *m_toggleKeepOnTop; }
    Lumo::RelayCommand<>& OpenUpdatePageCmd() { return *m_openUpdatePage; }

    // The open-chart command's run, awaitable (tests and the key binding use the command itself).
    QCoro::Task<void> ExecuteOpenChartCmdAsync();

    static inline const QString NewerSchemaTitle = QStringLiteral("Update Orrivel");
    static inline const QString NewerSchemaMessage =
        QStringLiteral("This chart was saved by a newer version of Orrivel. Please update Orrivel to open it.");

private:
    bool StartupDataLoaded() const;
    void OpenNewChart(ChartType kind);
    // Runs a command's action; a failure is logged and reported to the user as `operation`.
    void Guarded(const QString& operation, const std::function<void()>& action);
    void GuardedAsync(const QString& operation, std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> ReportAsync(std::exception_ptr error, QString operation);
    QCoro::Task<void> ExecuteOpenDocumentationCmdAsync();
    QWidget* Owner() const;

    Dependencies m_services;
    QString m_titleText = QStringLiteral("Orrivel");
    bool m_isKeepOnTop = false;
    QString m_currentTheme = QStringLiteral("Light");
    bool m_isUpdateAvailable = false;
    QString m_latestVersion;
    QString m_updatePageAddress;

    std::unique_ptr<Lumo::RelayCommand<>> m_newChart[6];
    std::unique_ptr<Lumo::AsyncCommand<>> m_openChart;
    std::unique_ptr<Lumo::RelayCommand<>> m_openChartSettings;
    std::unique_ptr<Lumo::RelayCommand<std::optional<ChartType>>> m_openAspectSettings;
    std::unique_ptr<Lumo::RelayCommand<>> m_openLocationsEditor;
    std::unique_ptr<Lumo::RelayCommand<>> m_openNatalRecordsEditor;
    std::unique_ptr<Lumo::RelayCommand<>> m_openAboutDialog;
    std::unique_ptr<Lumo::AsyncCommand<>> m_openDocumentation;
    std::unique_ptr<Lumo::RelayCommand<>> m_exitApplication;
    std::unique_ptr<Lumo::RelayCommand<>> m_toggleTheme;
    std::unique_ptr<Lumo::RelayCommand<>> m_toggleKeepOnTop;
    std::unique_ptr<Lumo::RelayCommand<>> m_openUpdatePage;

    Lumo::TaskGuard m_tasks;
};

} // namespace Orrivel::ViewModels
