#pragma once
// What the shell needs of the chart windows: open a new chart of a kind, open a chart read from a
// file, and resolve the unsaved chart windows before the main window closes. The shell's one opener
// (ChartWindowOpener) implements the first; every chart window of the application, whoever asks for
// it, is opened through it and shown by the chart window launcher of the chart windows
// (Lumo::Controls::Charts::ChartWindowLauncher). A shell without an opener keeps the new-chart
// commands disabled, and opening a chart file reports that charts cannot be shown.
#include "AppServices.SwissEph/ChartType.h"
#include "ChartFiles/ChartDocument.h"

#include <qcoro/qcorotask.h>

#include <string>

class QWidget;

namespace Orrivel::Services::Interfaces {

class IChartWindowOpener {
public:
    virtual ~IChartWindowOpener() = default;
    // Whether new charts of the kind can be opened; the kind's new-chart command is disabled otherwise.
    virtual bool CanShowNewChart(Lumo::AppServices::SwissEph::ChartType kind) const = 0;
    // A new chart of the kind at the present moment with the default chart settings, in a new chart
    // window owned by `mainWindow`.
    virtual void ShowNewChart(Lumo::AppServices::SwissEph::ChartType kind, QWidget* mainWindow) = 0;
    // A chart read from `path`, marked saved there, in a new chart window owned by `mainWindow` and
    // brought to the front. Errors pass to the caller.
    virtual void ShowSavedChart(const ChartFiles::ChartDocument& document, const std::string& path,
                                QWidget* mainWindow) = 0;
};

class IChartWindowCloseCoordinator {
public:
    virtual ~IChartWindowCloseCoordinator() = default;
    // Asks each chart window owned by `mainWindow` with unsaved changes to resolve them, one after
    // another: false when the user cancelled or a resolution for this window is already running.
    virtual QCoro::Task<bool> TryResolveUnsavedChangesAsync(QWidget* mainWindow) = 0;
};

// The settings windows and reference-data editors, which are built elsewhere too.
class ISettingsWindowLauncher {
public:
    virtual ~ISettingsWindowLauncher() = default;
    virtual void ShowChartSettings() = 0;
    virtual void ShowAspectSettings(Lumo::AppServices::SwissEph::ChartType kind) = 0;
};

class IReferenceEditorLauncher {
public:
    virtual ~IReferenceEditorLauncher() = default;
    virtual QCoro::Task<void> ShowLocationsEditor(QWidget* mainWindow) = 0;
    virtual QCoro::Task<void> ShowNatalRecordsEditor(QWidget* mainWindow) = 0;
};

} // namespace Orrivel::Services::Interfaces
