/*
 * Wires the main window's commands to their actions and keeps the state they show. The constructor
 * gives each command an action and, where needed, a test that decides whether it may run; that
 * test reads current state, so the methods that change this state must tell the commands to ask
 * again. Failures are caught around the actions and end at the one failure reporter, with the name
 * of the operation. Setters ignore an unchanged value, then store, notify and start a detached
 * save. Coroutines may outlive this object, so they check a lifetime token before using it after a
 * wait.
 */
#include "App/ViewModels/MainViewModel.h"

#include "Common/Exceptions.h"
#include "MessageDialogs/OperationFailureReporter.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace Orrivel::ViewModels {

using Lumo::AppServices::SwissEph::ChartType;

namespace {

// The position in this table is also the index into m_newChart, and the accessors in the header
// use fixed indexes: 1 is Natal there and here. Reordering the table alone would make those
// accessors return the wrong command.
constexpr ChartType NewChartKinds[6] = {ChartType::Mundane,
                                        ChartType::Natal,
                                        ChartType::Transit,
                                        ChartType::PrimaryDirections,
                                        ChartType::SolarArcDirections,
                                        ChartType::SecondaryProgressions};

} // namespace

MainViewModel::MainViewModel(Dependencies services, QObject* parent)
    : Lumo::ObservableQObject(parent), m_services(std::move(services)) {
    // The logger is settled first because the default reporter and all commands below are given
    // it.
    if (!m_services.Logger) m_services.Logger = Lumo::Logging::NullLogger::Instance();
    if (!m_services.FailureReporter)
        m_services.FailureReporter =
            Lumo::MessageDialogs::OperationFailureReporter::CreateFrom(m_services.MessageDialogs, m_services.Logger);
    // Set directly instead of through SetIsKeepOnTop, which would save the value just loaded.
    m_isKeepOnTop = m_services.WindowSettings->Load().KeepOnTop;

    auto logger = m_services.Logger;
    for (int i = 0; i < 6; ++i) {
        const ChartType kind = NewChartKinds[i];
        // The outer lambdas copy the kind because they outlive this loop. The inner one may
        // capture by reference, since Guarded runs it before returning.
        m_newChart[i] = std::make_unique<Lumo::RelayCommand<>>(
            [this, kind](const auto&) { Guarded(QStringLiteral("opening a new chart"), [&] { OpenNewChart(kind); }); },
            [this, kind](const auto&) {
                // The order matters: the opener is asked about the kind after it is known to
                // exist.
                return StartupDataLoaded() && m_services.ChartWindows && m_services.ChartWindows->CanShowNewChart(kind);
            },
            logger);
    }
    m_openChart = std::make_unique<Lumo::AsyncCommand<>>([this](auto) { return ExecuteOpenChartCmdAsync(); },
                                                         [this](const auto&) { return StartupDataLoaded(); }, logger);
    m_openChartSettings = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            Guarded(QStringLiteral("opening the chart settings"), [&] {
                if (m_services.SettingsWindows) m_services.SettingsWindows->ShowChartSettings();
            });
        },
        [this](const auto&) { return StartupDataLoaded() && m_services.SettingsWindows != nullptr; }, logger);
    m_openAspectSettings = std::make_unique<Lumo::RelayCommand<std::optional<ChartType>>>(
        [this](const std::optional<ChartType>& kind) {
            // The command's parameter is optional; without a chart kind there are no aspect
            // settings to choose, so nothing happens.
            if (!kind) return;
            Guarded(QStringLiteral("opening the aspect settings"), [&] {
                if (m_services.SettingsWindows) m_services.SettingsWindows->ShowAspectSettings(*kind);
            });
        },
        [this](const auto&) { return StartupDataLoaded() && m_services.SettingsWindows != nullptr; }, logger);
    m_openLocationsEditor = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            // Showing this window gives a task, so a failure can also come after the first wait;
            // GuardedAsync awaits the task to catch it, which Guarded could not.
            GuardedAsync(QStringLiteral("opening the locations editor"),
                         [this] { return m_services.Windows->ShowLocationsEditor(); });
        },
        [this](const auto&) { return StartupDataLoaded() && m_services.HasReferenceEditors; }, logger);
    m_openNatalRecordsEditor = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            GuardedAsync(QStringLiteral("opening the natal records editor"),
                         [this] { return m_services.Windows->ShowNatalRecordsEditor(); });
        },
        [this](const auto&) { return StartupDataLoaded() && m_services.HasReferenceEditors; }, logger);
    m_openAboutDialog = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            GuardedAsync(QStringLiteral("opening the about dialog"),
                         [this] { return m_services.Windows->ShowAboutDialog(); });
        },
        nullptr, logger);
    m_openDocumentation = std::make_unique<Lumo::AsyncCommand<>>(
        [this](auto) { return ExecuteOpenDocumentationCmdAsync(); }, nullptr, logger);
    m_exitApplication =
        std::make_unique<Lumo::RelayCommand<>>([this](const auto&) { CloseRequested.Raise(); }, nullptr, logger);
    m_toggleTheme = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            Guarded(QStringLiteral("switching the theme"),
                    [&] { SetIsDarkTheme(m_currentTheme != QStringLiteral("Dark")); });
        },
        nullptr, logger);
    m_toggleKeepOnTop = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            Guarded(QStringLiteral("changing keep on top"), [&] { SetIsKeepOnTop(!m_isKeepOnTop); });
        },
        nullptr, logger);
    m_openUpdatePage = std::make_unique<Lumo::RelayCommand<>>(
        [this](const auto&) {
            Guarded(QStringLiteral("opening the update page"), [&] {
                if (m_updatePageAddress.isEmpty()) return;
                // A missing opener and one that answers false are treated alike: the exception is
                // caught by Guarded and shown to the user.
                if (!m_services.OpenWebAddress || !m_services.OpenWebAddress(m_updatePageAddress))
                    throw Lumo::InvalidOperationException("The update page " + m_updatePageAddress.toStdString() +
                                                          " could not be opened in the browser.");
            });
        },
        [this](const auto&) { return m_isUpdateAvailable; }, logger);
}

MainViewModel::~MainViewModel() {
    // Runs before any member is destroyed. Coroutines still waiting hold tokens from m_tasks and
    // ask them whether this object is alive before they use it again.
    m_tasks.Abandon();
}

Lumo::RelayCommand<>& MainViewModel::NewChartCmd(ChartType kind) {
    for (int i = 0; i < 6; ++i)
        if (NewChartKinds[i] == kind) return *m_newChart[i];
    // Reached for a value that is not in NewChartKinds.
    throw Lumo::ArgumentOutOfRangeException("No chart kind with that value.", "kind");
}

void MainViewModel::SetTitleText(const QString& text) {
    if (m_titleText == text) return;
    m_titleText = text;
    RaisePropertyChanged("TitleText");
}

void MainViewModel::SetIsKeepOnTop(bool value) {
    // Stops a listener that writes the same value back from causing another notification and
    // another save.
    if (m_isKeepOnTop == value) return;
    m_isKeepOnTop = value;
    RaisePropertyChanged("IsKeepOnTop");
    // Not awaited, so the setter returns without waiting for the file. WindowSettingsService
    // changes its in-memory value before handing back the task, so a later Load() sees the new
    // choice even while the write is queued.
    Lumo::TaskGuard::Detach(m_services.WindowSettings->UpdateKeepOnTop(value));
}

void MainViewModel::SetIsDarkTheme(bool value) {
    const QString theme = value ? QStringLiteral("Dark") : QStringLiteral("Light");
    // Choosing the theme already in force neither repaints the application nor writes the file.
    if (m_currentTheme == theme) return;
    m_currentTheme = theme;
    RaisePropertyChanged("IsDarkTheme");
    if (m_services.ApplyTheme) m_services.ApplyTheme(value);
    Lumo::TaskGuard::Detach(m_services.ThemeSettings->SaveThemeAsync(theme.toStdString()));
}

QString MainViewModel::UpdateMessage() const {
    if (!m_isUpdateAvailable) return QString();
    return QStringLiteral("Version ") + m_latestVersion + QStringLiteral(" is available");
}

void MainViewModel::SetInitialTheme(const QString& theme) {
    // The comparison is case-sensitive, so "dark" gives Light. As Light is also the starting
    // value, such a call then ends at the next check without a notification.
    const QString chosen = theme == QStringLiteral("Dark") ? QStringLiteral("Dark") : QStringLiteral("Light");
    if (chosen == m_currentTheme) return;
    m_currentTheme = chosen;
    RaisePropertyChanged("CurrentTheme");
    RaisePropertyChanged("IsDarkTheme");
}

void MainViewModel::NotifyStartupDataLoaded() {
    // The commands listed here are those whose test calls StartupDataLoaded(). A new command with
    // that test belongs in this list, or nothing here tells it that the gate has opened.
    for (auto& command : m_newChart)
        command->NotifyCanExecuteChanged();
    m_openChart->NotifyCanExecuteChanged();
    m_openChartSettings->NotifyCanExecuteChanged();
    m_openAspectSettings->NotifyCanExecuteChanged();
    m_openLocationsEditor->NotifyCanExecuteChanged();
    m_openNatalRecordsEditor->NotifyCanExecuteChanged();
}

void MainViewModel::SetUpdateStatus(const Lumo::Infrastructure::Interfaces::IUpdateCheckService& updateCheck) {
    // Leaves everything as it is, so a notice already shown is not withdrawn by a later check.
    if (updateCheck.IsUpToDate()) return;
    // All three fields are set before the first notification, because a listener may read
    // UpdateMessage() or run the update command straight away.
    m_isUpdateAvailable = true;
    m_latestVersion = QString::fromStdString(updateCheck.LatestVersion());
    m_updatePageAddress = QString::fromStdString(updateCheck.DownloadPageUrl());
    RaisePropertyChanged("IsUpdateAvailable");
    RaisePropertyChanged("UpdateMessage");
    m_openUpdatePage->NotifyCanExecuteChanged();
}

bool MainViewModel::StartupDataLoaded() const {
    return !m_services.StartupDataGate || m_services.StartupDataGate->IsOpened();
}

QWidget* MainViewModel::Owner() const {
    // Calling an empty std::function would throw, so an unset MainWindow counts as having no
    // owner.
    return m_services.MainWindow ? m_services.MainWindow() : nullptr;
}

void MainViewModel::OpenNewChart(ChartType kind) {
    // The command's own test already refuses to run without an opener; this covers a call that
    // gets here all the same, and Guarded reports it.
    if (!m_services.ChartWindows)
        throw Lumo::InvalidOperationException("Chart windows are not available in this version of Orrivel.");
    m_services.ChartWindows->ShowNewChart(kind, Owner());
}

void MainViewModel::Guarded(const QString& operation, const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // Detached because this method is synchronous and cannot wait for the report. The
        // exception is taken inside the handler, where it is still current.
        Lumo::TaskGuard::Detach(ReportAsync(std::current_exception(), operation));
    }
}

void MainViewModel::GuardedAsync(const QString& operation, std::function<QCoro::Task<void>()> action) {
    // The lambda captures nothing and gets all it needs as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would live in the temporary lambda, which is gone once
    // this statement ends, while the coroutine may still be suspended.
    Lumo::TaskGuard::Detach([](MainViewModel* self, QString op, std::function<QCoro::Task<void>()> run,
                               Lumo::RunToken alive) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            auto task = run();
            co_await task;
        } catch (...) {
            // Kept for later because C++ does not allow co_await inside a catch handler.
            failure = std::current_exception();
        }
        // If the view model was destroyed during the wait, self is dangling, so the failure is
        // dropped.
        if (failure && alive.IsOwnerAlive()) {
            auto report = self->ReportAsync(failure, op);
            co_await report;
        }
    }(this, operation, std::move(action), m_tasks.Lifetime()));
}

QCoro::Task<void> MainViewModel::ReportAsync(std::exception_ptr error, QString operation) {
    // The reporter logs before it shows the box, so the failure is in the log even if the box fails.
    auto report = m_services.FailureReporter->ReportAsync(error, operation, Owner());
    co_await report;
}

QCoro::Task<void> MainViewModel::ExecuteOpenChartCmdAsync() {
    // What the later steps need is copied before the first wait. The QPointer turns null if the
    // main window is destroyed meanwhile, so a box then opens without an owner instead of with a
    // dangling one.
    QPointer<QWidget> owner(Owner());
    auto alive = m_tasks.Lifetime();
    auto reporter = m_services.FailureReporter;
    auto logger = m_services.Logger;
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        auto pick = m_services.Windows->ShowOpenFileDialogAsync({QStringLiteral("Open Chart"),
                                                                 {QStringLiteral("Orrivel Chart Files"),
                                                                  {QStringLiteral("*.orrivel")},
                                                                  {QStringLiteral("application/json")}}});
        path = co_await pick;
        // An empty path means that no file was chosen, which ends the command quietly. The
        // lifetime is checked before m_services is used again, and once more after the read.
        if (!path || !alive.IsOwnerAlive()) co_return;
        auto read = m_services.ChartFiles->ReadAsync(path->toStdString());
        Services::Interfaces::ChartFileReadResult result = co_await read;
        if (!alive.IsOwnerAlive()) co_return;
        switch (result.Outcome) {
        case ChartFiles::ChartFileParseResult::Success:
            // Document is dereferenced in this case alone; the other outcomes do not touch it.
            m_services.Windows->ShowSavedChart(*result.Document, path->toStdString());
            break;
        case ChartFiles::ChartFileParseResult::NewerSchema: {
            // Logged and shown in two steps, as this message has its own title and is no failed
            // operation. The null stands where an exception would go.
            reporter->Log(NewerSchemaTitle, NewerSchemaMessage, nullptr);
            auto box =
                m_services.MessageDialogs->ShowErrorDialogAsync(NewerSchemaTitle, NewerSchemaMessage, owner.data());
            co_await box;
            break;
        }
        // Each remaining outcome is reported as not being a chart file. The box names the file
        // without its folder.
        default: {
            const QString reason =
                QStringLiteral("\"") + QFileInfo(*path).fileName() + QStringLiteral("\" is not an Orrivel chart file.");
            auto report = reporter->ReportAsync(QStringLiteral("opening the chart"), reason, owner.data());
            co_await report;
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Uses local copies alone, so it works even when the view model is gone. The path is empty
    // when the file dialog itself failed.
    logger->LogError(failure, "Chart file {FilePath} could not be opened", path ? path->toStdString() : std::string());
    auto report = reporter->ReportAsync(failure, QStringLiteral("opening the chart"), owner.data());
    co_await report;
}

QCoro::Task<void> MainViewModel::ExecuteOpenDocumentationCmdAsync() {
    std::exception_ptr failure;
    try {
        // Opening is a plain call, so the sole wait is for the report, which has to stand outside
        // the handler.
        m_services.Documentation->OpenDocumentation();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    auto report =
        m_services.FailureReporter->ReportAsync(failure, QStringLiteral("opening the documentation"), Owner());
    co_await report;
}

} // namespace Orrivel::ViewModels
