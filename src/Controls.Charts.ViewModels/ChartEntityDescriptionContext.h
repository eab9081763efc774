#pragma once
// What the wheel's entity describer needs to write a body's position or an aspect's description as
// the chart shows it. The chart view models build the wheel's own record when a context menu opens,
// so the text on the clipboard is exactly the one the wheel library writes.
#include "Controls.Charts/Layout/ChartEntityDescriber.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartEntityDescriptionContext = Layout::ChartEntityDescriptionContext;

} // namespace Lumo::Controls::Charts::ViewModels
