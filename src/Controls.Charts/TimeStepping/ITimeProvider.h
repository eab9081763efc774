#pragma once
// The time provider lives in Common so that every layer can take one; this name stays for the
// chart code that already uses it.
#include "Common/ITimeProvider.h"

namespace Lumo::Controls::Charts {

using ITimeProvider = Lumo::ITimeProvider;

} // namespace Lumo::Controls::Charts
