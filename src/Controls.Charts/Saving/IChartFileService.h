#pragma once
// Saves a chart window's state to a chart file. The application shell implements it; chart view
// models call it from the UI thread.
#include "Controls.Charts/Saving/ChartSaveRequest.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>
#include <string>

class QWidget;

namespace Lumo::Controls::Charts {

class IChartFileService {
public:
    virtual ~IChartFileService() = default;

    // Asks for a path when the request needs one (ChartSaveRequest::NeedsPathPrompt), otherwise
    // overwrites the request's CurrentFilePath; owner: the window that owns the dialogs the save shows.
    //
    // Gives the saved file's path, after which the file holds the request's state and the caller records
    // that path and state as the saved ones. Gives none when the chart was not saved: the user cancelled
    // the path dialog, or the save failed and the failure has already been reported to the user.
    // Ordinary save failures do not propagate to the caller.
    virtual QCoro::Task<std::optional<std::string>> SaveAsync(ChartSaveRequest request, QWidget* owner,
                                                              std::stop_token cancellationToken) = 0;
};

} // namespace Lumo::Controls::Charts
