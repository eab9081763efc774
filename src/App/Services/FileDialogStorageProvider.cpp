#include "App/Services/FileDialogStorageProvider.h"

#include <qcoro/qcorosignal.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace Orrivel::Services {

QString FileDialogStorageProvider::FilterText(const Interfaces::FilePickerFileType& type) {
    return QStringLiteral("%1 (%2)").arg(type.Name, type.Patterns.join(QLatin1Char(' ')));
}

namespace {

// Runs the dialog with the window's modality through the event loop (no nested exec), and answers
// the chosen local path.
QCoro::Task<std::optional<QString>> RunAsync(QFileDialog* dialog) {
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard) co_return std::nullopt;
    const QList<QUrl> urls = dialog->selectedUrls();
    dialog->deleteLater();
    if (result != QDialog::Accepted || urls.isEmpty() || !urls.first().isLocalFile()) co_return std::nullopt;
    co_return urls.first().toLocalFile();
}

} // namespace

QCoro::Task<std::optional<QString>>
FileDialogStorageProvider::OpenFilePickerAsync(Interfaces::FilePickerOpenOptions options) {
    auto* dialog = new QFileDialog(m_window, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(FilterText(options.FileType));
    co_return co_await RunAsync(dialog);
}

QCoro::Task<std::optional<QString>>
FileDialogStorageProvider::SaveFilePickerAsync(Interfaces::FilePickerSaveOptions options) {
    auto* dialog = new QFileDialog(m_window, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(FilterText(options.FileType));
    dialog->setDefaultSuffix(options.DefaultExtension);
    if (!options.SuggestedStartFolder.isEmpty()) dialog->setDirectory(options.SuggestedStartFolder);
    dialog->selectFile(options.SuggestedFileName);
    co_return co_await RunAsync(dialog);
}

bool FileDialogStorageProvider::CanUseFolder(const QString& localPath) const {
    return !localPath.isEmpty() && QFileInfo(localPath).isDir();
}

} // namespace Orrivel::Services
