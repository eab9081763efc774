/*
 * Saves a chart: settles the path, by prompt or from the request, turns the chart's state into a
 * document and writes it through the store. The result is the path once the write has ended. An
 * empty result means either that no path was chosen or that the save failed; a failure has then
 * already been reported to the user through the failure reporter.
 */
#include "App/Services/ChartFileService.h"

#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileFormat.h"
#include "Common/Exceptions.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace Orrivel::Services {

namespace {

QStringList ToQStrings(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

} // namespace

ChartFileService::ChartFileService(std::shared_ptr<Interfaces::IChartFileStore> store,
                                   std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> failureReporter,
                                   StorageProviderFor storageProviderFor)
    : m_store(std::move(store)), m_failureReporter(std::move(failureReporter)),
      m_storageProviderFor(std::move(storageProviderFor)) {
    // The store and the reporter are required; the storage provider function may be empty, which
    // PickSavePathAsync treats as having no picker.
    if (!m_store) throw Lumo::ArgumentNullException("Value cannot be null.", "store");
    if (!m_failureReporter) throw Lumo::ArgumentNullException("Value cannot be null.", "failureReporter");
}

QCoro::Task<std::optional<std::string>> ChartFileService::SaveAsync(Lumo::Controls::Charts::ChartSaveRequest request,
                                                                    QWidget* owner, std::stop_token cancellationToken) {
    // The owner may be destroyed while the prompt or the write is suspended; the guard then turns
    // null instead of dangling.
    QPointer<QWidget> ownerGuard(owner);
    // co_await is not allowed inside a catch block, so the exception is kept here and reported
    // after it.
    std::exception_ptr failure;
    try {
        std::optional<std::string> path;
        if (request.NeedsPathPrompt()) {
            auto pick = PickSavePathAsync(request, owner);
            path = co_await pick;
        } else {
            path = request.CurrentFilePath();
        }
        // No path is not a failure: nothing is written and nothing reported.
        if (!path) co_return std::nullopt;
        // Catches a stop requested while the prompt was open, before the store is called. The
        // exception takes the same route to the reporter as any other.
        if (cancellationToken.stop_requested()) throw Lumo::OperationCanceledException();
        // Converted before the write starts, so a state that cannot be mapped never reaches the
        // store.
        ChartFiles::ChartDocument document = ChartFiles::ChartDocumentMapper::ToDocument(request.State());
        auto write = m_store->WriteAsync(*path, std::move(document), cancellationToken);
        co_await write;
        co_return path;
    } catch (...) {
        failure = std::current_exception();
    }
    auto report = m_failureReporter->ReportAsync(failure, QStringLiteral("saving the chart"), ownerGuard.data());
    co_await report;
    co_return std::nullopt;
}

// The request is held by reference across the picker's suspension; SaveAsync keeps it alive in its
// own frame while it awaits this task.
QCoro::Task<std::optional<std::string>>
ChartFileService::PickSavePathAsync(const Lumo::Controls::Charts::ChartSaveRequest& request, QWidget* owner) {
    // The owner may be a child widget; the provider is asked for its top-level window.
    QWidget* window = owner ? owner->window() : nullptr;
    std::shared_ptr<Interfaces::IStorageProvider> provider =
        m_storageProviderFor ? m_storageProviderFor(window) : nullptr;
    if (!provider) co_return std::nullopt;

    QString startFolder;
    if (request.CurrentFilePath()) {
        const QString folder = QFileInfo(QString::fromStdString(*request.CurrentFilePath())).path();
        // A bare file name has the path ".", which says nothing about where the chart lies, so it
        // gives no start folder; "C:/Charts/a.x" gives "C:/Charts" if the provider can use it.
        // Otherwise the folder stays empty.
        if (!folder.isEmpty() && folder != QStringLiteral(".") && provider->CanUseFolder(folder)) startFolder = folder;
    }
    const auto& type = ChartFiles::ChartFileFormat::FileType();
    Interfaces::FilePickerSaveOptions options{
        QStringLiteral("Save Chart"),
        QString::fromStdString(request.SuggestedFileName()),
        startFolder,
        QString::fromLatin1(ChartFiles::ChartFileFormat::DefaultExtension),
        {QString::fromStdString(type.Name), ToQStrings(type.Patterns), ToQStrings(type.MimeTypes)},
    };
    auto pick = provider->SaveFilePickerAsync(std::move(options));
    std::optional<QString> chosen = co_await pick;
    if (!chosen) co_return std::nullopt;
    co_return chosen->toStdString();
}

} // namespace Orrivel::Services
