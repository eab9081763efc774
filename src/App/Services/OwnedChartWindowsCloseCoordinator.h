#pragma once
// The shell's way of resolving unsaved chart windows before the main window closes: every window the
// main window owns is asked in turn by the chart windows' own close coordinator.
#include "App/Services/Interfaces/IChartWindowOpener.h"

namespace Orrivel::Services {

class OwnedChartWindowsCloseCoordinator final : public Interfaces::IChartWindowCloseCoordinator {
public:
    QCoro::Task<bool> TryResolveUnsavedChangesAsync(QWidget* mainWindow) override;
};

} // namespace Orrivel::Services
