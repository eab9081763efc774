#pragma once

namespace Orrivel::Services {

// The lock that makes one process the primary instance of the current user.
class ISingleInstanceLock {
public:
    virtual ~ISingleInstanceLock() = default;
    // True when this process is (or has just become) the primary instance.
    virtual bool TryAcquire() = 0;
};

} // namespace Orrivel::Services
