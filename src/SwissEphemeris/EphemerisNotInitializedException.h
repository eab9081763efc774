#pragma once
#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

// A calculation was attempted on a thread whose Swiss Ephemeris state has no data path, where the
// library would silently fall back to its built-in Moshier ephemeris.
class EphemerisNotInitializedException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "EphemerisNotInitializedException"; }
};

} // namespace Lumo::SwissEphemeris
