/*
 * Window requests are turned into dialogs or passed on to launchers, with the main window, the
 * file picker provider and the editors looked up through accessors on each call. Dialog operations
 * are coroutines that suspend until the dialog ends, so whatever they touch afterwards has to
 * survive the wait or be checked again. SetChartWindows must have supplied an opener that is still
 * alive before ShowSavedChart can succeed. The clipboard and web address classes stand apart and
 * share no state with the window service.
 */
#include "App/Services/ShowWindowService.h"

#include "Common/Exceptions.h"
#include "DialogServices/DialogPlacement.h"
#include "Dialogs.Core/AboutDialogViewModel.h"
#include "Dialogs.Core/AboutDialogWindow.h"
#include "Dialogs.Core/NameDataEntryDialog.h"
#include "Controls.Core/ValueConverters/AssetPathToImageConverter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace Orrivel::Services {

ShowWindowServiceBase::ShowWindowServiceBase(StorageProviderAccessor storageProviderFactory)
    : m_storageProviderFactory(std::move(storageProviderFactory)) {
    // The member is tested, not the parameter, because the parameter has already been moved from.
    if (!m_storageProviderFactory)
        throw Lumo::ArgumentNullException("Value cannot be null. (Parameter 'storageProviderFactory')",
                                          "storageProviderFactory");
}

QCoro::Task<std::optional<QString>>
ShowWindowServiceBase::ShowOpenFileDialogBaseAsync(Interfaces::FilePickerOpenOptions options) {
    std::shared_ptr<Interfaces::IStorageProvider> provider = m_storageProviderFactory();
    // Without a provider the answer is an empty optional, not an exception.
    if (!provider) co_return std::nullopt;
    auto pick = provider->OpenFilePickerAsync(std::move(options));
    co_return co_await pick;
}

ShowWindowService::ShowWindowService(StorageProviderAccessor storageProviderFactory, Windows windows)
    : ShowWindowServiceBase(std::move(storageProviderFactory)), m_windows(std::move(windows)) {}

QCoro::Task<std::optional<std::string>> ShowWindowService::ShowNameEntryDialogAsync() {
    return NameEntryAsync(QString());
}

QCoro::Task<std::optional<std::string>> ShowWindowService::ShowNameEntryDialogAsync(std::string initialText) {
    return NameEntryAsync(QString::fromStdString(initialText));
}

// Both public overloads return this coroutine's task. The text is taken by value so that it lives
// in the coroutine frame, not in the caller's finished call.
QCoro::Task<std::optional<std::string>> ShowWindowService::NameEntryAsync(QString text) {
    QWidget* mainWindow = m_windows.MainWindow ? m_windows.MainWindow() : nullptr;
    QWidget* owner = Lumo::DialogServices::DialogPlacement::ActiveWindow(mainWindow);
    // The dialog is a child of its owner and can be destroyed with it while the coroutine is
    // suspended; QPointer then turns null instead of dangling.
    QPointer<Lumo::Dialogs::Core::NameDataEntryDialog> dialog = new Lumo::Dialogs::Core::NameDataEntryDialog(owner);
    // Closing must not delete the dialog, because its submitted flag and text are read after the
    // await.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->SetText(text);
    dialog->SetStartupLocation(Lumo::DialogServices::DialogPlacement::StartupLocationFor(owner, mainWindow));
    auto show = Lumo::DialogServices::DialogWindow::ShowDialogAsync(
        QPointer<Lumo::DialogServices::DialogWindow>(dialog.data()), owner);
    co_await show;
    // A dialog destroyed during the wait gives the same empty string as one closed without
    // submitting, so this method never answers with an empty optional.
    if (!dialog) co_return std::string();
    std::string answer = dialog->IsSubmitted() ? dialog->Text().toStdString() : std::string();
    // The answer has been copied out by now, and deletion waits for the event loop, so the dialog
    // can finish handling its current event.
    dialog->deleteLater();
    co_return answer;
}

QCoro::Task<std::optional<QString>>
ShowWindowService::ShowOpenFileDialogAsync(Interfaces::FilePickerOpenOptions options) {
    return ShowOpenFileDialogBaseAsync(std::move(options));
}

void ShowWindowService::SetChartWindows(const std::shared_ptr<Interfaces::IChartWindowOpener>& chartWindows) {
    m_chartWindows = chartWindows;
}

void ShowWindowService::ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path) {
    // Locking keeps the opener alive for the whole call. The result is null both when no opener
    // was ever set and when its owner has released it.
    const std::shared_ptr<Interfaces::IChartWindowOpener> opener = m_chartWindows.lock();
    if (!opener) throw Lumo::InvalidOperationException(ChartWindowsUnavailable);
    opener->ShowSavedChart(document, path, m_windows.MainWindow ? m_windows.MainWindow() : nullptr);
}

QCoro::Task<void> ShowWindowService::ShowLocationsEditor() {
    // The local shared pointer keeps the launcher alive until the editor's task has finished. When
    // there is none, the exception is raised inside the coroutine and reaches the caller when the
    // task is awaited.
    auto editors = m_windows.ReferenceEditors ? m_windows.ReferenceEditors() : nullptr;
    if (!editors) throw Lumo::InvalidOperationException(EditorsUnavailable);
    auto show = editors->ShowLocationsEditor(m_windows.MainWindow ? m_windows.MainWindow() : nullptr);
    co_await show;
}

QCoro::Task<void> ShowWindowService::ShowNatalRecordsEditor() {
    auto editors = m_windows.ReferenceEditors ? m_windows.ReferenceEditors() : nullptr;
    if (!editors) throw Lumo::InvalidOperationException(EditorsUnavailable);
    auto show = editors->ShowNatalRecordsEditor(m_windows.MainWindow ? m_windows.MainWindow() : nullptr);
    co_await show;
}

QCoro::Task<void> ShowWindowService::ShowAboutDialog() {
    QWidget* owner = m_windows.MainWindow ? m_windows.MainWindow() : nullptr;
    QPointer<Lumo::Dialogs::Core::AboutDialogWindow> dialog = new Lumo::Dialogs::Core::AboutDialogWindow(
        Lumo::Dialogs::Core::AboutDialogViewModel::CreateForApplication(),
        [](const QString& address) {
            return Lumo::Controls::Core::ValueConverters::AssetPathToImageConverter::Convert(address);
        },
        owner);
    dialog->SetStartupLocation(Lumo::DialogServices::DialogPlacement::StartupLocationFor(owner, owner));
    auto show = Lumo::DialogServices::DialogWindow::ShowDialogAsync(
        QPointer<Lumo::DialogServices::DialogWindow>(dialog.data()), owner);
    co_await show;
    // The pointer is null when the dialog went away during the wait, for example together with its
    // owner.
    if (dialog) dialog->deleteLater();
}

ClipboardService::ClipboardService(std::function<QClipboard*()> clipboard) : m_clipboard(std::move(clipboard)) {}

QCoro::Task<void> ClipboardService::SetTextAsync(QString text) {
    QClipboard* clipboard = m_clipboard ? m_clipboard() : nullptr;
    // Without a clipboard the text is dropped silently and the task still completes normally.
    if (clipboard) clipboard->setText(text, QClipboard::Clipboard);
    co_return;
}

// Strict parsing rejects malformed text instead of repairing it. The scheme and host checks come
// before the opener is chosen, so a custom opener gets the same filtering as the desktop one: a
// file: address fails on its scheme, and an http address without a host fails on the host.
bool DocumentHandlerService::OpenWebAddress(const QString& address, const UrlOpener& opener) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        url.host().isEmpty())
        return false;
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

DocumentHandlerService::DocumentHandlerService(QString address, UrlOpener opener)
    : m_address(std::move(address)), m_opener(std::move(opener)) {
    // Validity and scheme are checked at construction, on the member because the parameter has
    // been moved from. The host is checked only when the page is opened.
    const QUrl url(m_address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        throw Lumo::ArgumentException("The documentation address must be an http or https address.", "address");
}

void DocumentHandlerService::OpenDocumentation() {
    // False covers both a refused address and an opener that reported failure, so the two share
    // one message.
    if (!OpenWebAddress(m_address, m_opener))
        throw Lumo::InvalidOperationException("The documentation page " + m_address.toStdString() +
                                              " could not be opened in the browser.");
}

} // namespace Orrivel::Services
