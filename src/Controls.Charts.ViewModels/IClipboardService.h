#pragma once
// Putting text on the clipboard, as the chart windows' copy commands do. The application implements
// it over the main window's clipboard; the contract sits here so that the chart view models, which
// must not depend on the application, can reach it.
#include <qcoro/qcorotask.h>

#include <string>

namespace Lumo::Controls::Charts::ViewModels {

class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    // Completes when the text is on the clipboard; does nothing when no clipboard is available.
    virtual QCoro::Task<void> SetTextAsync(std::string text) = 0;
};

} // namespace Lumo::Controls::Charts::ViewModels
