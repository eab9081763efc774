/*
 * Turns each picker request into a new QFileDialog parented to the provider's window, and returns
 * what RunFileDialogAsync yields for it. Opening accepts one existing file, while saving also
 * accepts a name that does not exist yet. The window is held weakly, so once it is gone a dialog
 * is created without a parent.
 */
#include "App/Services/FileDialogStorageProvider.h"

#include "MessageDialogs/FileDialogRun.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Orrivel::Services {

QString FileDialogStorageProvider::FilterText(const Interfaces::FilePickerFileType& type) {
    return QStringLiteral("%1 (%2)").arg(type.Name, type.Patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>>
FileDialogStorageProvider::OpenFilePickerAsync(Interfaces::FilePickerOpenOptions options) {
    auto* dialog = new QFileDialog(m_window, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(FilterText(options.FileType));
    co_return co_await Lumo::MessageDialogs::RunFileDialogAsync(dialog);
}

QCoro::Task<std::optional<QString>>
FileDialogStorageProvider::SaveFilePickerAsync(Interfaces::FilePickerSaveOptions options) {
    auto* dialog = new QFileDialog(m_window, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(FilterText(options.FileType));
    // Appended by Qt when the user types a name without a suffix.
    dialog->setDefaultSuffix(options.DefaultExtension);
    if (!options.SuggestedStartFolder.isEmpty()) dialog->setDirectory(options.SuggestedStartFolder);
    // Follows setDirectory so that a bare file name is looked up in the start folder.
    dialog->selectFile(options.SuggestedFileName);
    co_return co_await Lumo::MessageDialogs::RunFileDialogAsync(dialog);
}

bool FileDialogStorageProvider::CanUseFolder(const QString& localPath) const {
    return !localPath.isEmpty() && QFileInfo(localPath).isDir();
}

} // namespace Orrivel::Services
