#pragma once
// The file pickers of a window, behind an interface so that tests answer for the user.
#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace Orrivel::Services::Interfaces {

struct FilePickerFileType {
    QString Name;
    QStringList Patterns;
    QStringList MimeTypes;
};

struct FilePickerOpenOptions {
    QString Title;
    FilePickerFileType FileType;
};

struct FilePickerSaveOptions {
    QString Title;
    QString SuggestedFileName;
    // A folder the picker starts in; empty for the picker's own choice.
    QString SuggestedStartFolder;
    QString DefaultExtension;
    FilePickerFileType FileType;
};

class IStorageProvider {
public:
    virtual ~IStorageProvider() = default;
    // The local path of the one file picked, or none when the picker was cancelled or the picked
    // item has no local path.
    virtual QCoro::Task<std::optional<QString>> OpenFilePickerAsync(FilePickerOpenOptions options) = 0;
    virtual QCoro::Task<std::optional<QString>> SaveFilePickerAsync(FilePickerSaveOptions options) = 0;
    // True when the folder exists and can be offered as a start folder.
    virtual bool CanUseFolder(const QString& localPath) const = 0;
};

} // namespace Orrivel::Services::Interfaces
