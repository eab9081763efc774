#pragma once
// The present time from the system clock.
#include "Common/ITimeProvider.h"

namespace Lumo {

class SystemTimeProvider final : public ITimeProvider {
public:
    std::chrono::system_clock::time_point GetUtcNow() const override { return std::chrono::system_clock::now(); }

    // One instance serves every caller: it holds no state.
    static const SystemTimeProvider& Instance() noexcept {
        static const SystemTimeProvider instance;
        return instance;
    }
};

} // namespace Lumo
