#pragma once
// Opens the windows that view models ask for: saved charts, the reference-data editors, the about
// dialog, the name-entry dialog and the open-file picker. Windows are found when an operation runs,
// not at construction: the main window is created after the services.
#include "App/Services/Interfaces/IChartWindowLauncher.h"
#include "App/Services/Interfaces/IShowWindowService.h"
#include "ChartIpc/IChartRequestWindowService.h"
#include "MessageDialogs/IOperationFailureReporter.h"

#include <functional>
#include <memory>

class QClipboard;
class QUrl;
class QWidget;

namespace Orrivel::Services {

// Holds the accessor of the main window's file pickers.
class ShowWindowServiceBase {
public:
    using StorageProviderAccessor = std::function<std::shared_ptr<Interfaces::IStorageProvider>()>;

    // A missing accessor is an ArgumentNullException naming "storageProviderFactory".
    explicit ShowWindowServiceBase(StorageProviderAccessor storageProviderFactory);
    virtual ~ShowWindowServiceBase() = default;

    QCoro::Task<std::optional<QString>> ShowOpenFileDialogBaseAsync(Interfaces::FilePickerOpenOptions options);

private:
    StorageProviderAccessor m_storageProviderFactory;
};

class ShowWindowService final : public ShowWindowServiceBase,
                                public Interfaces::IShowWindowService,
                                public IChartRequestWindowService {
public:
    struct Windows {
        std::function<QWidget*()> MainWindow;
        std::function<std::shared_ptr<Interfaces::IChartWindowLauncher>()> ChartWindows;
        std::function<std::shared_ptr<Interfaces::IReferenceEditorLauncher>()> ReferenceEditors;
        // Opens the charts that other programs request.
        std::function<std::shared_ptr<IChartRequestWindowService>()> ChartRequests;
        // Tells the user that a requested chart could not be opened (optional).
        std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> FailureReporter;
    };

    ShowWindowService(StorageProviderAccessor storageProviderFactory, Windows windows);

    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override;
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string initialText) override;
    QCoro::Task<std::optional<QString>> ShowOpenFileDialogAsync(Interfaces::FilePickerOpenOptions options) override;
    // Without chart windows in this build an InvalidOperationException, which the caller reports.
    void ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path) override;
    QCoro::Task<void> ShowLocationsEditor() override;
    QCoro::Task<void> ShowNatalRecordsEditor() override;
    QCoro::Task<void> ShowAboutDialog() override;

    // Requested charts go to the chart windows; without them an InvalidOperationException. A failure
    // is shown to the user in an error box over the main window (not awaited: the request server
    // must not wait for the user) and passed on to the server, which logs it.
    void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params,
                          const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::BodyList& natalBodies,
                          const Lumo::ChartIpc::AngleList& aspectAngles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) override;
    void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params,
                          const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::AngleList& aspectAngles,
                          std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) override;
    void ActivateNewest() override;

    static inline const char* ChartWindowsUnavailable = "Chart windows are not available in this version of Orrivel.";
    static inline const QString RequestedChartOperation = QStringLiteral("opening the requested chart");
    static inline const char* EditorsUnavailable =
        "The reference-data editors are not available in this version of Orrivel.";

private:
    std::shared_ptr<IChartRequestWindowService> RequestWindows() const;
    void TellRequestFailed(const std::exception_ptr& failure) const;
    QCoro::Task<std::optional<std::string>> NameEntryAsync(QString text);

    Windows m_windows;
};

class ClipboardService final : public Interfaces::IClipboardService {
public:
    // The accessor answers the main window's clipboard, or null while there is no main window.
    explicit ClipboardService(std::function<QClipboard*()> clipboard);
    QCoro::Task<void> SetTextAsync(QString text) override;

private:
    std::function<QClipboard*()> m_clipboard;
};

// Opens an address in the default browser; only http and https addresses are ever handed over.
class DocumentHandlerService final : public Interfaces::IDocumentHandlerService {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    // The opener defaults to QDesktopServices::openUrl. A non-http(s) address is an ArgumentException.
    explicit DocumentHandlerService(QString address, UrlOpener opener = {});
    void OpenDocumentation() override;

    const QString& Address() const { return m_address; }
    // Hands an http or https address to the opener; any other address is refused (false).
    static bool OpenWebAddress(const QString& address, const UrlOpener& opener = {});

private:
    QString m_address;
    UrlOpener m_opener;
};

} // namespace Orrivel::Services
