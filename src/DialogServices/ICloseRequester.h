#pragma once
// A view model that asks for its window to be closed. A window with close-on-request enabled
// (CloseOnRequest) closes itself, or runs its close action, when its current data context raises
// CloseRequested.
#include "Common/Event.h"

namespace Lumo::DialogServices {

class ICloseRequester {
public:
    virtual ~ICloseRequester() = default;
    Event<> CloseRequested;
};

} // namespace Lumo::DialogServices
