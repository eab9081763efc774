#pragma once
#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

// A body's ephemeris does not cover the requested moment (the centaurs Chiron and Pholus have
// data for a limited span only). Callers tell it apart from other calculation failures by type.
class EphemerisRangeException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "EphemerisRangeException"; }
};

} // namespace Lumo::SwissEphemeris
