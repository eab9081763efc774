#pragma once
// The source of the present time, so that code reading "now" can be tested at a fixed instant.
//
// Usage: take an `const ITimeProvider&` (or a shared pointer) in the constructor; production code
// passes SystemTimeProvider::Instance(), tests a TestSupport::FakeClock.
#include <chrono>

namespace Lumo {

class ITimeProvider {
public:
    virtual ~ITimeProvider() = default;
    // The current time in UTC.
    virtual std::chrono::system_clock::time_point GetUtcNow() const = 0;
};

} // namespace Lumo
