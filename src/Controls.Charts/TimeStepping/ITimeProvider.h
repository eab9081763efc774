#pragma once
// The source of the present time, so that code reading "now" can be tested at a fixed instant.
#include <chrono>

namespace Lumo::Controls::Charts {

class ITimeProvider {
public:
    virtual ~ITimeProvider() = default;
    // The current time in UTC.
    virtual std::chrono::system_clock::time_point GetUtcNow() const = 0;
};

} // namespace Lumo::Controls::Charts
