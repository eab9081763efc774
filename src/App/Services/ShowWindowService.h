#pragma once
// Opens the windows that view models ask for: saved charts, the reference-data editors, the about
// dialog, the name-entry dialog and the open-file picker. Windows are found when an operation runs,
// not at construction: the main window is created after the services. Saved charts go to the shell's
// chart-window opener, which the composition root hands over once it has built it (the opener's
// charts name their presets through this service, so it exists first).
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "App/Services/Interfaces/IShowWindowService.h"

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

class ShowWindowService final : public ShowWindowServiceBase, public Interfaces::IShowWindowService {
public:
    struct Windows {
        std::function<QWidget*()> MainWindow;
        std::function<std::shared_ptr<Interfaces::IReferenceEditorLauncher>()> ReferenceEditors;
    };

    ShowWindowService(StorageProviderAccessor storageProviderFactory, Windows windows);

    // The opener that saved charts go to; null leaves saved charts unavailable. Held weakly: the
    // opener's charts hold this service (their name entry), and the composition root owns both.
    void SetChartWindows(const std::shared_ptr<Interfaces::IChartWindowOpener>& chartWindows);

    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override;
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string initialText) override;
    QCoro::Task<std::optional<QString>> ShowOpenFileDialogAsync(Interfaces::FilePickerOpenOptions options) override;
    // Without chart windows in this build an InvalidOperationException, which the caller reports.
    void ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path) override;
    QCoro::Task<void> ShowLocationsEditor() override;
    QCoro::Task<void> ShowNatalRecordsEditor() override;
    QCoro::Task<void> ShowAboutDialog() override;

    static inline const char* ChartWindowsUnavailable = "Chart windows are not available in this version of Orrivel.";
    static inline const char* EditorsUnavailable =
        "The reference-data editors are not available in this version of Orrivel.";

private:
    QCoro::Task<std::optional<std::string>> NameEntryAsync(QString text);

    Windows m_windows;
    std::weak_ptr<Interfaces::IChartWindowOpener> m_chartWindows;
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
