#pragma once
// The system clock lives in Common; this name stays for the chart code that already uses it.
#include "Common/SystemTimeProvider.h"
#include "Controls.Charts/TimeStepping/ITimeProvider.h"

namespace Lumo::Controls::Charts {

using SystemTimeProvider = Lumo::SystemTimeProvider;

} // namespace Lumo::Controls::Charts
