#pragma once
// The file pickers of the reference-data editors, behind an interface so that tests answer for the
// user.
#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace Lumo::Dialogs::SwissEph::Services::Interfaces {

struct FileTypeFilter {
    QString Name;    // "CSV Files"
    QString Pattern; // "*.csv"
};

class ICsvFilePicker {
public:
    virtual ~ICsvFilePicker() = default;
    // One existing file, picked in a picker modal to `owner`; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> PickFileToOpenAsync(QWidget* owner, QString title,
                                                                    QList<FileTypeFilter> filters) = 0;
    // A file name to write, picked in a picker modal to `owner`; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> PickFileToSaveAsync(QWidget* owner, QString title,
                                                                    QString suggestedFileName,
                                                                    QString defaultExtension,
                                                                    FileTypeFilter filter) = 0;
};

} // namespace Lumo::Dialogs::SwissEph::Services::Interfaces
