/*
 * Supplies a concrete chart window behind the interface, with ownership passing to the caller.
 */
#include "App/Services/ChartWindowFactory.h"

#include "Controls.Charts.Windows/ChartWindow.h"

namespace Orrivel::Services {

std::unique_ptr<Lumo::Controls::Charts::IChartWindow> ChartWindowFactory::CreateWindow() {
    return std::make_unique<Lumo::Controls::Charts::ChartWindow>();
}

} // namespace Orrivel::Services
