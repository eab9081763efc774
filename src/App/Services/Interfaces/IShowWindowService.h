#pragma once
#include "App/Services/Interfaces/IStorageProvider.h"
#include "ChartFiles/ChartDocument.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>
#include <string>

namespace Orrivel::Services::Interfaces {

// Windows and pickers that view models open without knowing the views. UI thread only.
class IShowWindowService : public Lumo::Controls::Contracts::Interfaces::INameEntryDialogService {
public:
    // The local path of the one file the user picked; none when cancelled, when the item has no
    // local path, or when there is no main window to show the picker over.
    virtual QCoro::Task<std::optional<QString>> ShowOpenFileDialogAsync(FilePickerOpenOptions options) = 0;
    virtual void ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path) = 0;
    virtual QCoro::Task<void> ShowLocationsEditor() = 0;
    virtual QCoro::Task<void> ShowNatalRecordsEditor() = 0;
    virtual QCoro::Task<void> ShowAboutDialog() = 0;
};

class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    // Plain text; nothing when there is no clipboard.
    virtual QCoro::Task<void> SetTextAsync(QString text) = 0;
};

class IDocumentHandlerService {
public:
    virtual ~IDocumentHandlerService() = default;
    virtual void OpenDocumentation() = 0;
};

} // namespace Orrivel::Services::Interfaces
