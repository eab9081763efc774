#include "App/Services/OwnedChartWindowsCloseCoordinator.h"

#include "Controls.Charts.Windows/ChartWindowCloseCoordinator.h"

namespace Orrivel::Services {

QCoro::Task<bool> OwnedChartWindowsCloseCoordinator::TryResolveUnsavedChangesAsync(QWidget* mainWindow) {
    // Awaited through a named task: the coroutine's result must outlive the co_await expression.
    auto resolve = Lumo::Controls::Charts::ChartWindowCloseCoordinator::TryResolveUnsavedChangesAsync(mainWindow);
    co_return co_await resolve;
}

} // namespace Orrivel::Services
