#pragma once
// The editors' file pickers as Qt file dialogs, run through the event loop (no nested exec).
#include "Dialogs.SwissEph/Services/Interfaces/ICsvFilePicker.h"

namespace Lumo::Dialogs::SwissEph::Services {

class FileDialogCsvPicker final : public Interfaces::ICsvFilePicker {
public:
    QCoro::Task<std::optional<QString>> PickFileToOpenAsync(QWidget* owner, QString title,
                                                            QList<Interfaces::FileTypeFilter> filters) override;
    QCoro::Task<std::optional<QString>> PickFileToSaveAsync(QWidget* owner, QString title, QString suggestedFileName,
                                                            QString defaultExtension,
                                                            Interfaces::FileTypeFilter filter) override;

    // "CSV Files (*.csv)".
    static QString FilterText(const Interfaces::FileTypeFilter& filter);
};

} // namespace Lumo::Dialogs::SwissEph::Services
