#include "Controls.Charts.Windows/ChartWindowLauncher.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.Windows/OwnedWindows.h"

namespace Lumo::Controls::Charts {

ChartWindowLauncher::ChartWindowLauncher(std::shared_ptr<IChartWindowFactory> windows)
    : m_windows(std::move(windows)) {
    if (!m_windows) throw ArgumentNullException("Value cannot be null. (Parameter 'windows')", "windows");
}

void ChartWindowLauncher::Show(std::unique_ptr<ViewModels::ChartViewModelBase> viewModel, QWidget* owner) const {
    if (!viewModel) throw ArgumentNullException("Value cannot be null. (Parameter 'viewModel')", "viewModel");
    std::unique_ptr<IChartWindow> window;
    try {
        window = m_windows->CreateWindow();
        if (!window || !window->Widget())
            throw InvalidOperationException("The chart window factory made no window.");
        window->SetDataContext(viewModel.get());
        OwnedWindows::ShowOwned(window->Widget(), owner);
    } catch (...) {
        // Dispose first, while the window still exists and may be subscribed to the chart; then the
        // window goes, and only then the chart object itself.
        viewModel->Dispose();
        window.reset();
        viewModel.reset();
        throw;
    }
    // The owner now holds the window as its child; the window holds the chart.
    viewModel.release()->setParent(window.release()->Widget());
}

} // namespace Lumo::Controls::Charts
