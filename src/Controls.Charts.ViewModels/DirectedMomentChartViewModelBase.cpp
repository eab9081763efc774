#include "Controls.Charts.ViewModels/DirectedMomentChartViewModelBase.h"

#include "Controls.Charts/DirectionSolving/ISecondaryProgressionSolver.h"

namespace Lumo::Controls::Charts::ViewModels {

// The two directed-moment kinds share these instantiations.
template class DirectedMomentChartViewModelBase<ISolarArcDirectionSolver>;
template class DirectedMomentChartViewModelBase<ISecondaryProgressionSolver>;

} // namespace Lumo::Controls::Charts::ViewModels
