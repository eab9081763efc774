#pragma once
// The file pickers of a window through QFileDialog, modal to that window.
#include "App/Services/Interfaces/IStorageProvider.h"

#include <QPointer>
#include <QWidget>

namespace Orrivel::Services {

class FileDialogStorageProvider final : public Interfaces::IStorageProvider {
public:
    explicit FileDialogStorageProvider(QWidget* window) : m_window(window) {}

    QCoro::Task<std::optional<QString>> OpenFilePickerAsync(Interfaces::FilePickerOpenOptions options) override;
    QCoro::Task<std::optional<QString>> SaveFilePickerAsync(Interfaces::FilePickerSaveOptions options) override;
    bool CanUseFolder(const QString& localPath) const override;

    // "Orrivel Chart Files (*.orrivel)"
    static QString FilterText(const Interfaces::FilePickerFileType& type);

private:
    QPointer<QWidget> m_window;
};

} // namespace Orrivel::Services
