#pragma once
#include "Common/TaskCompletionSource.h"
#include "Infrastructure/Interfaces/IStartupDataGate.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace Lumo::Infrastructure {

// Opens once, from any thread; any number of waiters on any threads.
class StartupDataGate final : public Interfaces::IStartupDataGate {
public:
    bool IsOpened() const override;
    QCoro::Task<void> Opened(std::stop_token token = {}) override;
    void Open() override;

private:
    mutable std::mutex m_mutex;
    bool m_opened = false;
    std::uint64_t m_nextWaiter = 0;
    std::map<std::uint64_t, TaskCompletionSource<void>> m_waiters;
};

} // namespace Lumo::Infrastructure
