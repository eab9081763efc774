#pragma once
#include <qcoro/qcorotask.h>

#include <stop_token>

namespace Lumo::Infrastructure::Interfaces {

// A one-shot signal that opens when the start-up data load has ended, successfully or not.
class IStartupDataGate {
public:
    virtual ~IStartupDataGate() = default;
    // Whether the gate has opened.
    virtual bool IsOpened() const = 0;
    // Completes when the gate opens, at once when it already has. The waiter continues in its own
    // context, never inline on the thread that opens the gate. A fired token ends the wait with
    // OperationCanceledException.
    virtual QCoro::Task<void> Opened(std::stop_token token = {}) = 0;
    // Opens the gate; later calls do nothing.
    virtual void Open() = 0;
};

} // namespace Lumo::Infrastructure::Interfaces
