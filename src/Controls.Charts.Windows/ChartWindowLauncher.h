#pragma once
// Opens a chart window for a ready chart view model, owned by the given window (the main window). New
// charts, reopened chart files and charts other programs ask for all open through here.
#include "Controls.Charts.Windows/IChartWindowFactory.h"

#include <memory>

namespace Lumo::Controls::Charts::ViewModels {
class ChartViewModelBase;
}

namespace Lumo::Controls::Charts {

class ChartWindowLauncher {
public:
    explicit ChartWindowLauncher(std::shared_ptr<IChartWindowFactory> windows);

    // Creates a window, sets the view model as its data context and shows it modeless, owned by the
    // owner; returns once it shows. From then on the window owns the view model (as its QObject child)
    // and disposes it when it has closed.
    //
    // When any step fails, the view model is disposed and deleted, the half-made window is deleted too
    // (it must not linger holding a disposed chart), and the failure reaches the caller. A missing view
    // model is an ArgumentNullException; a missing, closed or hidden owner fails as OwnedWindows does.
    void Show(std::unique_ptr<ViewModels::ChartViewModelBase> viewModel, QWidget* owner) const;

private:
    std::shared_ptr<IChartWindowFactory> m_windows;
};

} // namespace Lumo::Controls::Charts
